#pragma once
// gsedit --export-pictures FILE DIR: every front and back picture of the
// image (Unown by letter, and the egg) as a PNG file named as the
// disassembly names it (DIR/bulbasaur/front.png, DIR/unown_a/back.png,
// DIR/egg/front.png): 2 bits a pixel, a palette of four entries, the
// species' normal colours (white, colour 1, colour 2, black). Crystal's
// fronts: the first frame, without the animation tiles. Reads the image
// only.

#include <cstdint>
#include <string>
#include <vector>

#include "rom/tables/pokemon_palettes.h"

namespace gsedit {

// Writes a square picture of pixel values 0 to 3 as a 2-bit palette PNG;
// false (errno set where the system failed) when the file could not be
// written.
bool WritePicturePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int side,
                     const PicturePalette& palette);

// The whole run: the files written, a line on stdout saying how many and
// where, a line on stderr for each picture that could not be read or
// written (the others are written). Returns the exit status: 0 when every
// picture was written, 1 otherwise or when FILE cannot be opened.
int ExportPictures(const std::string& file, const std::string& dir);

}  // namespace gsedit
