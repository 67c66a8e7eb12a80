// Identification by the cartridge header and the image's size.

#include "rom/identify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 28 header bytes from 0x134: title and game code, then the version byte.
Bytes Header(const std::string& title_and_code, std::uint8_t version = 0) {
  Bytes header(kHeaderLength, 0);
  std::copy(title_and_code.begin(), title_and_code.end(), header.begin());
  // Offset 24 of the header. Fifteen characters of title and code fill offsets 0 to 14, so the
  // version byte does not overlap them.
  header[0x14C - 0x134] = version;
  return header;
}

// The explicit length keeps the zero after the title; without it the string would end at
// "PM_CRYSTAL".
const std::string kCrystal("PM_CRYSTAL\0BYTE", 15);

// The size is given apart from the header, so no case needs a full image in memory.
struct Case {
  std::string what;
  Bytes header;
  long long size;
  GameVersion version;
  char language;
};

// The language is expected even when the version is unknown, since it is read from offset 14 by
// itself. "POKEMON_GLDA" is 12 characters, so that byte is zero and the language is '\0'.
TEST(IdentifyImage, TheEnglishGamesAndEverythingElseUnknown) {
  // 2 MiB is a minimum, not an exact size: one byte more still identifies Gold, one byte less does
  // not.
  const long long kFull = 0x200000;
  std::vector<Case> cases = {
      {"Gold", Header("POKEMON_GLDAAUE"), kFull, GameVersion::kGold, 'E'},
      {"Silver", Header("POKEMON_SLVAAXE"), kFull, GameVersion::kSilver, 'E'},
      {"Crystal 1.0", Header(kCrystal, 0), kFull, GameVersion::kCrystal, 'E'},
      {"Crystal 1.1", Header(kCrystal, 1), kFull, GameVersion::kCrystal, 'E'},
      {"Crystal, version byte 2", Header(kCrystal, 2), kFull, GameVersion::kUnknown, 'E'},
      {"Gold padded past 2 MiB", Header("POKEMON_GLDAAUE"), kFull + 1, GameVersion::kGold, 'E'},
      {"Gold cut short", Header("POKEMON_GLDAAUE"), kFull - 1, GameVersion::kUnknown, 'E'},
      {"Crystal cut short", Header(kCrystal), 0x100000, GameVersion::kUnknown, 'E'},
      {"Gold without a game code", Header("POKEMON_GLDA"), kFull, GameVersion::kUnknown, '\0'},
      {"Crystal title with Gold's code", Header(std::string("PM_CRYSTAL\0AAUE", 15)), kFull,
       GameVersion::kUnknown, 'E'},
      {"Crystal without the zero after its title", Header("PM_CRYSTAL BYTE"), kFull,
       GameVersion::kUnknown, 'E'},
      {"another title", Header("POKEMON_REDAAUE"), kFull, GameVersion::kUnknown, 'E'},
      {"lower-case title", Header("pokemon_gldaAUE"), kFull, GameVersion::kUnknown, 'E'},
  };
  // Only the last letter of the code differs from the English games, so these cases show that it
  // alone makes the version unknown while still being reported.
  for (char letter : std::string("DFISJK")) {
    cases.push_back({std::string("Gold, language ") + letter,
                     Header(std::string("POKEMON_GLDAAU") + letter), kFull, GameVersion::kUnknown,
                     letter});
    cases.push_back({std::string("Silver, language ") + letter,
                     Header(std::string("POKEMON_SLVAAX") + letter), kFull, GameVersion::kUnknown,
                     letter});
    cases.push_back({std::string("Crystal, language ") + letter,
                     Header(std::string("PM_CRYSTAL\0BYT", 14) + letter), kFull,
                     GameVersion::kUnknown, letter});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Identity identity = IdentifyImage(c.header, c.size);
    EXPECT_EQ(identity.version, c.version);
    EXPECT_EQ(identity.language, c.language);
  }
}

TEST(IdentifyImage, AHeaderCutShortIsUnknown) {
  const Bytes header = Header("POKEMON_GLDAAUE");
  // Twenty bytes hold the whole title and code but not the version byte at offset 24, and the size
  // is full, so the short header alone must cause the rejection.
  EXPECT_EQ(IdentifyImage(std::span(header).first(20), 0x200000).version, GameVersion::kUnknown);
  EXPECT_EQ(IdentifyImage({}, 0).version, GameVersion::kUnknown);
}

}  // namespace
}  // namespace gsedit
