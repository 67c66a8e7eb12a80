// gsedit --export-pictures FILE DIR: the PNG files read back with libpng give
// the pictures' pixels and the normal palette, 2 bits a pixel; a picture that
// cannot be read is left out and named; FILE is never written.

#include "flow/export_pictures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/synthetic_rom.h"

namespace gsedit {
namespace {

using fixture::Bytes;
using fixture::Layout;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// What ReadPng hands back. A default value, with read false and the lists empty, stands for a file
// that could not be opened or decoded, so the tests assert read before they look at pixels.
struct Png {
  bool read = false;
  int width = 0, height = 0, bit_depth = 0, colour_type = 0;
  std::vector<std::array<int, 3>> palette;
  std::vector<std::string> rows;  // palette indices, '0' to '3'
};

// Decodes the whole file into palette indices without turning them into colours, so a wrong index
// and a wrong palette entry fail separate checks.
Png ReadPng(const std::string& path) {
  Png out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler given above, libpng reports an error in the calls below by jumping back
  // here. A fresh Png is returned so that rows read before the error are not taken for a picture.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return Png{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  png_get_IHDR(png, info, &width, &height, &out.bit_depth, &out.colour_type, nullptr, nullptr,
               nullptr);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  png_colorp colours = nullptr;
  int count = 0;
  // A file without a palette leaves the list empty, which then fails the comparison with four
  // colours.
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    for (int i = 0; i < count; ++i)
      out.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  }
  // Must come before png_read_update_info, which makes png_get_rowbytes count unpacked pixels. A
  // 40-pixel row at 2 bits takes 10 bytes packed and 40 unpacked; without this, row[x] would run
  // past the buffer.
  png_set_packing(png);  // one byte a pixel
  png_read_update_info(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    std::string text;
    // Index 2 becomes the character '2', so a row compares as one readable string.
    for (png_uint_32 x = 0; x < width; ++x) text.push_back(static_cast<char>('0' + row[x]));
    out.rows.push_back(text);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  out.read = true;
  return out;
}

// True for a folder as well as a file; the tests ask about both.
bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The number of PNG files under DIR's folders.
int CountFiles(const std::string& dir, const std::vector<std::string>& folders) {
  int n = 0;
  for (const std::string& f : folders)
    n += Exists(dir + "/" + f + "/front.png") + Exists(dir + "/" + f + "/back.png");
  return n;
}

TEST(ExportPictures, PngFilesReadBackAsThePictures) {
  TempDir dir;
  const std::string rom = dir.File("gold.gbc");
  const Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kGold});
  WriteFileBytes(rom, image);
  const std::string out = dir.File("pics");
  ::testing::internal::CaptureStdout();
  // The count expected below is (250 + 26) * 2 + 1 = 553.
  ASSERT_EQ(ExportPictures(rom, out), 0);
  // 250 species and 26 letters, front and back, and the egg's front.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "553 pictures written to " + out + "\n");
  EXPECT_EQ(ReadFileBytes(rom), image);

  const Png front = ReadPng(out + "/bulbasaur/front.png");
  ASSERT_TRUE(front.read);
  EXPECT_EQ(front.width, 40);
  EXPECT_EQ(front.height, 40);
  EXPECT_EQ(front.bit_depth, 2);
  // The colours below are 15-bit words, low byte first, red in the lowest five bits. 61 14 is
  // 0x1461: red 1, green 3, blue 5. Each widens to eight bits as v << 3 | v >> 2, giving 08 18 29.
  EXPECT_EQ(front.colour_type, PNG_COLOR_TYPE_PALETTE);
  // Bulbasaur's normal colours: white, 61 14, C8 49, black.
  EXPECT_EQ(front.palette,
            (std::vector<std::array<int, 3>>{
                {0xFF, 0xFF, 0xFF}, {0x08, 0x18, 0x29}, {0x42, 0x73, 0x94}, {0, 0, 0}}));
  // Stops the test here if rows are lacking, since the plain indexing below has no bounds check.
  ASSERT_EQ(front.rows.size(), 40u);
  EXPECT_EQ(front.rows[2], "0000000000000000333333330000000000000000");
  EXPECT_EQ(front.rows[13], "0003311111333311111111111111111111133000");
  EXPECT_EQ(front.rows[20], "0033222222222222222222222222222222223300");
  EXPECT_EQ(front.rows[39], "0000000000000000000000000000000000000000");

  const Png back = ReadPng(out + "/bulbasaur/back.png");
  ASSERT_TRUE(back.read);
  EXPECT_EQ(back.width, 48);
  EXPECT_EQ(back.rows.at(21), "000033000000000000000000000000000000000000330000");

  // Unown by letter, as the disassembly names them; the egg.
  EXPECT_FALSE(Exists(out + "/unown"));
  const Png b = ReadPng(out + "/unown_b/front.png");
  ASSERT_TRUE(b.read);
  EXPECT_EQ(b.rows.at(20), "0000000000000033000000003300000000000000");
  EXPECT_TRUE(Exists(out + "/unown_z/back.png"));
  const Png egg = ReadPng(out + "/egg/front.png");
  ASSERT_TRUE(egg.read);
  EXPECT_EQ(egg.rows.at(13), "0000000000333311111111111111330000000000");
  EXPECT_FALSE(Exists(out + "/egg/back.png"));
  // Seven folders with a front and a back each make 14.
  EXPECT_EQ(CountFiles(out, {"mr__mime", "farfetch_d", "nidoran_f", "nidoran_m", "ho_oh", "celebi",
                             "porygon2"}),
            14);
}

TEST(ExportPictures, ADamagedPictureIsLeftOutAndNamed) {
  TempDir dir;
  const std::string rom = dir.File("gold.gbc");
  Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kGold});
  // Ivysaur's front points at a stream cut short by the file's end.
  image[0x48006] = 0x7F;
  // The pointer is a bank byte, then the address 0x7FFD, low byte first. A 0x4000-byte bank seen
  // from 0x4000 holds that address three bytes before its end, which is where the stream byte is
  // put below.
  image[0x48007] = 0xFD;
  image[0x48008] = 0x7F;
  image[image.size() - 3] = 0x05;
  WriteFileBytes(rom, image);
  const std::string out = dir.File("pics");
  ::testing::internal::CaptureStderr();
  // One unreadable picture makes the status 1, yet the run goes on: the checks below find the same
  // species' back and the next species' front.
  EXPECT_EQ(ExportPictures(rom, out), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "gsedit: ivysaur/front.png: the compressed picture runs past the end of the file\n");
  EXPECT_FALSE(Exists(out + "/ivysaur/front.png"));
  EXPECT_TRUE(Exists(out + "/ivysaur/back.png"));
  EXPECT_TRUE(Exists(out + "/venusaur/front.png"));
  EXPECT_EQ(ReadFileBytes(rom), image);
}

TEST(ExportPictures, AFolderThatCannotBeMadeEndsTheRun) {
  TempDir dir;
  const std::string rom = dir.File("gold.gbc");
  WriteFileBytes(rom, fixture::BuildSyntheticRom({}));
  ::testing::internal::CaptureStderr();
  // The parent of this path is the ROM, a regular file, so no folder can be made under it. Exactly
  // one message is expected, not one for each picture.
  EXPECT_EQ(ExportPictures(rom, dir.File("gold.gbc/pics")), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "gsedit: " + dir.File("gold.gbc/pics") + ": Not a directory\n");
  ::testing::internal::CaptureStderr();
  // A missing ROM must fail before the output folder is made. Only the presence of a message is
  // checked, not its wording.
  EXPECT_EQ(ExportPictures(dir.File("none.gbc"), dir.File("pics")), 1);
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  EXPECT_FALSE(Exists(dir.File("pics")));
}

}  // namespace
}  // namespace gsedit
