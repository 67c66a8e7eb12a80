/*
 * Writes the pictures found in a ROM image as palette PNG files. ExportPictures opens the image
 * for reading, works out its version and layout, and passes each decoded picture to the put step,
 * which makes the folder and calls WritePicturePng; that packs the pixels and leaves the encoding
 * to libpng. A picture that fails is reported and counted and the run goes on, while an image that
 * cannot be opened or a target folder that cannot be made ends it.
 */
#include "flow/export_pictures.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "console/file_name_display.h"
#include "core/exit.h"
#include "rom/identify.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/pokemon_pictures.h"

namespace gsedit {
namespace {

// A folder made where none is (mode 0777 less the umask).
bool MakeFolder(const std::string& path) {
  // mkdir makes just the last part of a path, so the parent has to exist; ExportPictures therefore
  // makes dir before the folders inside it.
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat st {};
  // EEXIST is also the answer when a plain file has the name, hence the look at the type. A link
  // to a folder passes, as stat follows it.
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// libpng's errors end the write through a long jump; nothing of ours with a
// destructor lives across it.
bool WritePng(std::FILE* file, const std::vector<std::uint8_t>& packed, int side,
              const PicturePalette& palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in one of the libpng calls below jumps back to this setjmp, which then returns
  // nonzero; both structs are freed and the caller gets false.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 2,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[4];
  for (int i = 0; i < 4; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  png_set_PLTE(png, info, colours, 4);
  png_write_info(png, info);
  // Must be the same rounding as in WritePicturePng, or the rows would be read from the wrong
  // places in packed.
  const std::size_t row_bytes = static_cast<std::size_t>((side + 3) / 4);
  for (int y = 0; y < side; ++y)
    png_write_row(png, packed.data() + static_cast<std::size_t>(y) * row_bytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePicturePng(const std::string& path, const std::vector<std::uint8_t>& pixels, int side,
                     const PicturePalette& palette) {
  // Four pixels a byte, the leftmost in the top bits.
  const std::size_t row_bytes = static_cast<std::size_t>((side + 3) / 4);
  // Each row starts on a new byte, so a side of 56 takes 14 bytes a row. The buffer starts at zero
  // because the pixels are put in with OR.
  std::vector<std::uint8_t> packed(row_bytes * static_cast<std::size_t>(side));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // The mask keeps a larger value from spilling into its neighbours. Pixel x = 5 goes into
      // byte 1 of its row, shifted by 6 - 2 * 1 = 4.
      const int v = pixels[static_cast<std::size_t>(y * side + x)] & 3;
      packed[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 4)] |=
          static_cast<std::uint8_t>(v << (6 - 2 * (x % 4)));
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = WritePng(file, packed, side, palette);
  // Kept now because fclose may set errno itself and hide why the write failed.
  const int error = errno;
  // Buffered data may reach the disk only at the close, so a full disk can show up here. A partly
  // written file is removed.
  if (std::fclose(file) != 0 || !written) {
    std::remove(path.c_str());
    errno = written ? errno : error;
    return false;
  }
  return true;
}

int ExportPictures(const std::string& file, const std::string& dir) {
  RomFile rom;
  try {
    rom.Open(file, RomAccess::kReadOnly);
  } catch (const RomError& error) {
    std::fprintf(stderr, "gsedit: %s\n", error.what());
    return kExitFailure;
  }
  const std::vector<std::uint8_t> header = rom.ReadAt(kTitleOffset, kHeaderLength);
  const GameVersion version = IdentifyImage(header, rom.size()).version;
  const RomLayout layout = LocateLayout(rom.bytes(), version);
  // Done after the image has been opened, so a FILE that cannot be opened leaves no new folder
  // behind.
  if (!MakeFolder(dir)) {
    std::fprintf(stderr, "gsedit: %s: %s\n", FileNameForMessage(dir).c_str(), std::strerror(errno));
    return kExitFailure;
  }
  int written = 0, failed = 0;
  const auto put = [&](const std::string& folder, const char* side, const Picture& picture,
                       int palette_species) {
    const std::string name = folder + "/" + side + ".png";
    // Tested before MakeFolder, so an unreadable picture does not cause a folder to be made.
    if (!picture.ok()) {
      std::fprintf(stderr, "gsedit: %s: %s\n", name.c_str(), picture.error.c_str());
      ++failed;
      return;
    }
    const std::string path = dir + "/" + name;
    const bool ok = MakeFolder(dir + "/" + folder) &&
                    WritePicturePng(path, picture.pixels, picture.side(),
                                    ReadPokemonPalette(rom, layout, palette_species, false));
    if (!ok) {
      std::fprintf(stderr, "gsedit: %s: %s\n", FileNameForMessage(path).c_str(),
                   std::strerror(errno));
      ++failed;
      return;
    }
    ++written;
  };
  for (int species = 1; species <= kPokemonCount; ++species) {
    const int letters = species == kUnownSpecies ? kUnownLetterCount : 1;
    for (int letter = 1; letter <= letters; ++letter) {
      // The folder name gets letter 0 for species other than Unown, while the picture readers get
      // letter 1 for them.
      const std::string folder = PictureFolderName(species, species == kUnownSpecies ? letter : 0);
      put(folder, "front", ReadFrontPicture(rom, layout, version, species, letter), species);
      put(folder, "back", ReadBackPicture(rom, layout, version, species, letter), species);
    }
  }
  put(PictureFolderName(kEggSpecies), "front", ReadEggPicture(rom, layout, version), kEggSpecies);
  std::printf("%d pictures written to %s\n", written, FileNameForMessage(dir).c_str());
  // Output to stdout is buffered, and the flush brings a failed write to light while the exit
  // status can still tell of it.
  if (std::fflush(stdout) != 0) return kExitFailure;
  return failed == 0 ? kExitOk : kExitFailure;
}

}  // namespace gsedit
