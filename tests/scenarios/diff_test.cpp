// gsedit --diff on synthetic images: one change in each table told in the
// game's terms, bytes outside every table as runs, and the troubles.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/exit.h"
#include "flow/command_line.h"
#include "flow/rom_diff.h"
#include "rom/checksum.h"
#include "rom/tables/copyright_gfx.h"
#include "support/scenario.h"
#include "support/synthetic_base_data.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::GameText;
using fixture::Layout;

// Overwrites in place and does not grow the image: at plus the length of bytes must stay within
// it.
void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(at));
}

// Goes through real files because DiffImages takes opened RomFiles. The two file names are fixed,
// so a further call with the same directory replaces the earlier pair.
std::vector<std::string> Diff(const TempDir& dir, const Bytes& old_image, const Bytes& new_image) {
  WriteFileBytes(dir.File("old.gbc"), old_image);
  WriteFileBytes(dir.File("new.gbc"), new_image);
  RomFile old_rom, new_rom;
  old_rom.Open(dir.File("old.gbc"), RomAccess::kReadOnly);
  new_rom.Open(dir.File("new.gbc"), RomAccess::kReadOnly);
  return DiffImages(old_rom, new_rom);
}

// One change in every table the program knows, and one byte outside them.
Bytes EditEveryTable(Layout layout, Bytes image) {
  // The image came in by value, so the edits below leave the caller's copy as the old side of the
  // comparison.
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts(layout);
  Bytes name = GameText("SPARKY");
  // A name fills a field of fixed length, so the rest is padded with 0x50. The fields count from
  // zero: Pokémon 25 is at index 24.
  name.resize(fixture::kPokemonNameLength, 0x50);
  Put(image, facts.pokemon_names_offset + 24 * fixture::kPokemonNameLength, name);
  // The item editor's form: the new name, the old length filled with 0x4E.
  Bytes item = GameText("ROPE");
  // Keeping the old length makes Put cover exactly the old name's bytes, so the data behind it
  // stays where it was.
  item.resize(facts.item_name_bytes[19].size(), 0x4E);
  Put(image, facts.item_names[19], item);
  const fixture::PokedexEntry& dex = facts.pokedex[1];
  // The 1 steps over the byte between the two lines. The first letter of "its" becomes Z, which
  // the diff shows as "Zts".
  image[dex.text + dex.lines[0].size() + 1] = GameText("Z")[0];  // line 2's first letter
  // The gift byte holds a Pokémon number. The diff names it from the new image, hence "25 SPARKY"
  // and not FENDER.
  image[facts.starter_balls[0].gift] = 25;
  image[facts.species[1].learnset] = 2;            // Pokemon 1's first level
  // An evolution record starts with its type, so the level is the second byte; here it goes from
  // 16 to 20.
  image[facts.species[1].evolution + 1] = 20;      // its first evolution's level
  // The map has 20 tiles to a row. Row index 2 and column index 4 are told counting from one,
  // column first: (5, 3).
  image[facts.first_map_offset + 2 * 20 + 4] = 3;  // Johto (5, 3)
  // Base data records are 32 bytes long and count from zero, so Pokémon 25 has 24 records before
  // it.
  const std::size_t pikachu = fixture::SyntheticBaseDataFacts(layout).table + 32 * 24;
  image[pikachu + 4] = 100;     // speed 90
  // The TM bits start at byte 24 of the record, lowest bit first: TM24 has index 23, which is byte
  // 24 + 2, bit 7. Setting the bit gives "no -> yes".
  image[pikachu + 26] |= 0x80;  // TM24
  // This byte and the next belong to no table. Being neighbours, they must be told as one run of
  // two bytes.
  image[0x1FF000] ^= 0xFF;
  image[0x1FF001] ^= 0xFF;
  // The credit differs by game, so the patch has to match the layout: the diff expects 272 bytes
  // for Gold and 288 for Crystal.
  for (const PatchByte& write :
       layout == Layout::kCrystal ? BuildCreditPatch(CrystalCredit()) : CreditPatch()) {
    image[static_cast<std::size_t>(write.offset)] = write.value;
  }
  // Has to come last: the sums cover the bytes written above, and the expected checksum lines are
  // those of the finished image.
  RecomputeChecksums(image);
  return image;
}

// Compares the whole list, so the order of the lines counts too: tables first, then checksums,
// then bytes outside the tables. An extra or missing line fails the case.
TEST(RomDiff, OneLinePerChangeInTheGamesTerms) {
  struct Case {
    Layout layout;
    std::vector<std::string> lines;
  };
  // The half-bank values are plain byte sums, so they can be checked against the edits. In Gold,
  // half-bank 33 rises by 5 (level 1 to 2 and level 16 to 20), half-bank 40 by 138 (10 for speed,
  // 128 for the TM bit), and half-bank 192 falls by 130 (starter 155 to 25). A new edit in
  // EditEveryTable changes these numbers as well as adding its own line.
  const std::vector<Case> cases = {
      {Layout::kGold,
       {
           "Pokémon 25 name: FENDER -> SPARKY",
           "item 19 name: ESCAPE ROPE -> ROPE",
           "Pokédex 1, line 2: its tail glows. -> Zts tail glows.",
           "starter 1: 155 KELSLOT -> 25 SPARKY",
           "BRAMBLIN level-up 1: 1 TACKLE -> 2 TACKLE",
           "BRAMBLIN evolution 1: level 16 CINBLIN -> level 20 CINBLIN",
           "Johto map (5, 3): tile 17 -> 3",
           "copyright tiles: 272 bytes (the gsedit credit)",
           "SPARKY speed: 90 -> 100",
           "SPARKY learns TM24 MUD WALL: no -> yes",
           "checksums: global 0xF22E -> 0xBC20",
           "checksums: Stadium CRC 0xC8A8 -> 0x6E79",
           "checksums: Stadium half-bank 33 0x3FD7 -> 0x3FDC",
           "checksums: Stadium half-bank 40 0xC2DC -> 0xC366",
           "checksums: Stadium half-bank 72 0x0CF3 -> 0x0CE5",
           "checksums: Stadium half-bank 114 0xAB7A -> 0x74E6",
           "checksums: Stadium half-bank 192 0x1914 -> 0x1892",
           "checksums: Stadium half-bank 208 0x9D58 -> 0x9D49",
           "checksums: Stadium half-bank 216 0x77AC -> 0x764A",
           "checksums: Stadium half-bank 255 0xDD2F -> 0xDEEF",
           "other bytes: 0x1FF000-0x1FF001 (2 bytes)",
       }},
      {Layout::kCrystal,
       {
           "Pokémon 25 name: FENDER -> SPARKY",
           "item 19 name: ESCAPE ROPE -> ROPE",
           "Pokédex 1, line 2: its tail glows. -> Zts tail glows.",
           "starter 1: 155 KELSLOT -> 25 SPARKY",
           "BRAMBLIN level-up 1: 1 TACKLE -> 2 TACKLE",
           "BRAMBLIN evolution 1: level 16 CINBLIN -> level 20 CINBLIN",
           "Johto map (5, 3): tile 17 -> 3",
           "copyright tiles: 288 bytes (the gsedit credit)",
           "SPARKY speed: 90 -> 100",
           "SPARKY learns TM24 MUD WALL: no -> yes",
           "checksums: global 0xA2A2 -> 0x5E0D",
           "checksums: Stadium CRC 0x62DE -> 0x88B1",
           "checksums: Stadium half-bank 33 0xF284 -> 0xF289",
           "checksums: Stadium half-bank 40 0xBDAF -> 0xBE39",
           "checksums: Stadium half-bank 41 0xAE9C -> 0xAEC2",
           "checksums: Stadium half-bank 60 0x191A -> 0x1898",
           "checksums: Stadium half-bank 73 0x1713 -> 0x1705",
           "checksums: Stadium half-bank 114 0xABF6 -> 0x6812",
           "checksums: Stadium half-bank 192 0xAFFB -> 0xAFEC",
           "checksums: Stadium half-bank 228 0x130E -> 0x1186",
           "checksums: Stadium half-bank 255 0xD4FD -> 0xD660",
           "other bytes: 0x1FF000-0x1FF001 (2 bytes)",
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const Bytes image = fixture::BuildSyntheticRom({.layout = c.layout});
    const std::vector<std::string> lines = Diff(dir, image, EditEveryTable(c.layout, image));
    EXPECT_EQ(lines, c.lines);
  }
}

// Names and texts as the games print them: the signs, digits, the
// apostrophe, POKe and the contractions, in UTF-8.
TEST(RomDiff, NamesAndTextsShowTheGamesCharacters) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts();
  const Bytes image = fixture::BuildSyntheticRom();
  Bytes edited = image;
  const std::size_t names = facts.pokemon_names_offset;
  // Index 28 is Pokémon 29, and offset 6 is the byte after the six letters of NIBLIN.
  edited[names + 10 * 28 + 6] = 0xEF;       // NIBLIN and the female sign: the male sign
  edited[names + 10 * 232 + 6] = 0xF9;      // COGLET2: 3
  // The apostrophe and the S take a byte each in this name: four letters, apostrophe, S and space
  // put the C at offset 7.
  edited[facts.item_names[82] + 7] = 0x8A;  // MOLE'S CLAW: K
  // POKé is a single byte here, so the space is at offset 1 and the O of ORB at offset 2.
  edited[facts.item_names[5] + 2] = 0x80;   // POKe ORB: A
  // Digits run from 0xF6 for 0 to 0xFF for 9. PASS and the space take offsets 0 to 4, so the last
  // digit is at 8.
  edited[facts.item_names[57] + 8] = 0xFF;  // PASS 0134: 9
  const fixture::PokedexEntry& ten = facts.pokedex[10];
  edited[ten.text + ten.lines[0].size() + 1] = 0xFE;  // 0123 seeds far,: 8
  const fixture::PokedexEntry& thirty_one = facts.pokedex[31];
  edited[thirty_one.text + thirty_one.lines[0].size() + 1 + 2] = 0xD5;  // It's: It't
  TempDir dir;
  EXPECT_EQ(Diff(dir, image, edited),
            (std::vector<std::string>{
                "Pokémon 29 name: NIBLIN♀ -> NIBLIN♂",
                "Pokémon 233 name: COGLET2 -> COGLET3",
                "item 5 name: POKé ORB -> POKé ARB",
                "item 57 name: PASS 0134 -> PASS 0139",
                "item 82 name: MOLE'S CLAW -> MOLE'S KLAW",
                "Pokédex 10, line 2: 0123 seeds far, -> 8123 seeds far,",
                "Pokédex 31, line 2: It's the wind bears -> It't the wind bears",
            }));
}

// A table's bytes that no line of its own tells (the maps' end bytes, the tile
// block's header and closing byte) still count: as other bytes.
TEST(RomDiff, EveryDifferingByteIsTold) {
  TempDir dir;
  const Bytes image = fixture::BuildSyntheticRom({.layout = Layout::kGold});
  Bytes changed = image;
  // Flipping a bit makes sure that the byte differs whatever it held. The four offsets are not
  // adjacent, so each gets a line of its own.
  for (const std::size_t at : {0x920BAu, 0x92223u, 0xF8C92u, 0xF8F94u}) changed[at] ^= 0x01;
  EXPECT_EQ(Diff(dir, image, changed), (std::vector<std::string>{
                                           "other bytes: 0x920BA (1 byte)",
                                           "other bytes: 0x92223 (1 byte)",
                                           "other bytes: 0xF8C92 (1 byte)",
                                           "other bytes: 0xF8F94 (1 byte)",
                                       }));
}

// Walks bounded by their tables: two 16 MiB images of zeros behind Gold's
// header are compared at once (every walk used to run to the file's end,
// 251 times for the Pokédex alone: half a minute).
TEST(RomDiff, LargeImagesOfZerosAreComparedAtOnce) {
  TempDir dir;
  const Bytes gold = fixture::BuildSyntheticRom({.layout = Layout::kGold});
  // 16 MiB is 0x1000000 bytes, so the byte changed at 0xC00000 lies well inside the image.
  Bytes image(16 * 1024 * 1024, 0x00);
  // The first 0x150 bytes take in the cartridge header, which ends at 0x14F; the rest stays zero,
  // so the tables hold no usable data or end marks.
  std::copy_n(gold.begin(), 0x150, image.begin());
  Bytes changed = image;
  changed[0xC00000] = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Diff(dir, image, changed),
            (std::vector<std::string>{"other bytes: 0xC00000 (1 byte)"}));
  // The time includes writing and opening both files in Diff, so the bound is kept wide; it is
  // there to catch runaway walks, not to measure speed.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}

// Drives the program through its menu to make Pokémon 1, 2 and 3 the starters, then compares the
// image it was given with the file it left. The three starters and the credit must account for all
// the differences.
TEST(RomDiff, ARunOfTheProgramIsToldAsItsEditAndTheCredit) {
  // The run leaves the checksums as they were: no checksum line, no other bytes.
  struct Case {
    Layout layout;
    const char* credit;
  };
  for (const Case& c : {Case{Layout::kGold, "copyright tiles: 272 bytes (the gsedit credit)"},
                        Case{Layout::kCrystal, "copyright tiles: 288 bytes (the gsedit credit)"}}) {
    Scenario s(fixture::BuildSyntheticRom({.layout = c.layout}));
    s.host.Key("4").Key("Y").Line("1").Line("2").Line("3").Key("y").Key("Q");
    ASSERT_EQ(s.Run(), kExitOk) << s.exit_message();
    TempDir dir;
    EXPECT_EQ(Diff(dir, s.original(), s.Bytes()), (std::vector<std::string>{
                                                      "starter 1: 155 KELSLOT -> 1 BRAMBLIN",
                                                      "starter 2: 158 NIXSLOT -> 2 CINBLIN",
                                                      "starter 3: 152 GLIMSLOT -> 3 DROBLIN",
                                                      c.credit,
                                                  }));
  }
}

// Walks the evolution records of the Pokémon in number order and alters the first record found of
// types 1 to 5. The stored sums are left alone, so the five expected lines are the whole diff.
TEST(RomDiff, EveryEvolutionRecordTypeReadsInWords) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts();
  const Bytes gold = fixture::BuildSyntheticRom();
  Bytes changed = gold;
  // The first record of each type gets Pokemon 1 as its target; the trade
  // one an item to hold, the happiness one the night, the stats one attack
  // below defence.
  std::array<bool, 6> seen{};
  for (int n = 1; n <= fixture::kPokemonCount; ++n) {
    const fixture::SpeciesLists& lists = facts.species[static_cast<std::size_t>(n)];
    // There is no step in the loop head because records differ in length; the body moves i on by
    // the record it has just read.
    for (std::size_t i = 0; i < lists.evolutions.size();) {
      const int type = lists.evolutions[i];
      // A record is its type, its parameter and its target. Type 5 has a second parameter between
      // them, hence four bytes.
      const std::size_t length = type == 5 ? 4 : 3;
      // The range test comes before the lookup and keeps the index inside seen, which is indexed
      // by type directly and leaves slot 0 unused.
      if (type >= 1 && type <= 5 && !seen[static_cast<std::size_t>(type)]) {
        seen[static_cast<std::size_t>(type)] = true;
        // The target is the record's last byte whatever its length: the first record 1, 16, 2
        // (level 16, CINBLIN) becomes 1, 16, 1 (BRAMBLIN).
        changed[lists.evolution + i + length - 1] = 1;
        if (type == 3) changed[lists.evolution + i + 1] = 7;
        if (type == 4) changed[lists.evolution + i + 1] = 3;
        // Byte 1 of a type 5 record is the level, which stays 20; byte 2 is the comparison, and 2
        // reads as attack < defence.
        if (type == 5) changed[lists.evolution + i + 2] = 2;
      }
      // Runs for altered and unaltered records alike, so that i lands on the next type byte. The
      // trade record told as CINLUX evolution 3 is reached by stepping over two others.
      i += length;
    }
  }
  TempDir dir;
  // Only the record bytes changed: no checksum, no other bytes.
  EXPECT_EQ(Diff(dir, gold, changed),
            (std::vector<std::string>{
                "BRAMBLIN evolution 1: level 16 CINBLIN -> level 16 BRAMBLIN",
                "FENDER evolution 1: item IRON HERB GLIMDER -> item IRON HERB BRAMBLIN",
                "ZEPDER evolution 1: happiness BRAMTUFF -> happiness at night BRAMBLIN",
                "CINLUX evolution 3: trade FENLUX -> trade holding SUN STONE BRAMBLIN",
                "GLIMZAR evolution 1: level 20 attack > defence BRAMPIP -> level 20 attack < "
                "defence BRAMBLIN",
            }));
}

// Compares Gold with a layout whose tables lie elsewhere. If both images were read at the same
// addresses, unchanged names and lists would turn up as differences.
TEST(RomDiff, TablesAreComparedWhereEachImageKeepsThem) {
  TempDir dir;
  const Bytes gold = fixture::BuildSyntheticRom();
  EXPECT_EQ(Diff(dir, gold, gold), std::vector<std::string>{});
  // The hack's names and lists moved: only what the game sees differently is told.
  const std::vector<std::string> lines =
      Diff(dir, gold, fixture::BuildSyntheticRom({.layout = Layout::kShiftedGold}));
  // Stops the test here when there are fewer lines, since the range below reads three of them.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{
                "item 20 name: DUSK SEED -> DUSK SEEDS",
                "BRAMBLIN level-up 2: (none) -> 2 QUICK JAB",
                "evolution and level-up pointers: 250 of 251 addresses",
            }));
  // FENDER's name and the third level-up entries are the same in both images, so a line about them
  // would mean that moved data was taken for changed data.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("name: FENDER"), std::string::npos) << line;
    EXPECT_EQ(line.find("level-up 3"), std::string::npos) << line;
  }
}

// The status follows the usual diff rule: 0 for the same, 1 for differences, 2 for trouble.
// Differences go to standard output and troubles to standard error, and the other stream must stay
// empty.
TEST(RomDiff, ExitStatusAndTroubles) {
  TempDir dir;
  const Bytes gold = fixture::BuildSyntheticRom();
  Bytes changed = gold;
  changed[0x1FF000] ^= 1;
  WriteFileBytes(dir.File("gold.gbc"), gold);
  WriteFileBytes(dir.File("changed.gbc"), changed);
  WriteFileBytes(dir.File("silver.gbc"), fixture::BuildSyntheticRom({.layout = Layout::kSilver}));
  // Only the title sets this image apart from the default one, which is enough for it to be
  // refused as a different game.
  WriteFileBytes(dir.File("blue.gbc"), fixture::BuildSyntheticRom({.title = "POKEMON_BLUE"}));
  struct Case {
    std::string old_name, new_name;
    int status;
    std::string out, err;
  };
  const std::vector<Case> cases = {
      {"gold.gbc", "gold.gbc", 0, "", ""},
      {"gold.gbc", "changed.gbc", 1, "other bytes: 0x1FF000 (1 byte)\n", ""},
      {"missing.gbc", "gold.gbc", 2, "",
       "gsedit: missing.gbc: cannot open for reading: No such file or directory\n"},
      {"gold.gbc", ".", 2, "", "gsedit: .: not a regular file\n"},
      {"gold.gbc", "silver.gbc", 2, "",
       "gsedit: images of different games: gold.gbc holds Pok\u00E9mon Gold, silver.gbc "
       "Pok\u00E9mon Silver\n"},
      {"blue.gbc", "gold.gbc", 2, "",
       "gsedit: blue.gbc: not an image of Pok\u00E9mon Gold, Silver or Crystal\n"},
  };
  // The messages repeat the names as given, so the cases use bare file names and the test moves
  // into the directory. The old path is kept because the working directory belongs to the whole
  // process.
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_name + " " + c.new_name);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = PrintRomDiff(c.old_name, c.new_name);
    // Pushes out what stdio still holds, so that it is in the capture before the capture is read.
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
  // The checks in the loop are EXPECT, not ASSERT, so a failed case still gets here and later
  // tests start from the directory they expect.
  std::filesystem::current_path(here);
  // Nothing was written.
  EXPECT_EQ(ReadFileBytes(dir.File("gold.gbc")), gold);
  EXPECT_EQ(ReadFileBytes(dir.File("changed.gbc")), changed);
  // Failing to open the missing image must not have created it.
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.gbc")));
}

// The names may stand on either side of --diff, but there must be exactly two, and the other
// options tried here turn the line into a usage error.
TEST(RomDiff, CommandLine) {
  struct Case {
    std::vector<const char*> argv;
    CommandLine::Action action;
  };
  const std::vector<Case> cases = {
      {{"gsedit", "--diff", "a.gbc", "b.gbc"}, CommandLine::Action::kDiff},
      {{"gsedit", "a.gbc", "--diff", "b.gbc"}, CommandLine::Action::kDiff},
      {{"gsedit", "--diff", "a.gbc"}, CommandLine::Action::kUsageError},
      {{"gsedit", "--diff", "a.gbc", "b.gbc", "c.gbc"}, CommandLine::Action::kUsageError},
      {{"gsedit", "--diff", "a.gbc", "b.gbc", "--backup"}, CommandLine::Action::kUsageError},
      {{"gsedit", "--diff", "a.gbc", "b.gbc", "--patch", "p.bps"},
       CommandLine::Action::kUsageError},
      {{"gsedit", "--info", "--diff", "a.gbc", "b.gbc"}, CommandLine::Action::kUsageError},
      {{"gsedit", "--diff", "a.gbc", "b.gbc", "--no-credit"}, CommandLine::Action::kUsageError},
  };
  for (const Case& c : cases) {
    // The argument vectors carry no closing null pointer, so the count passed here is what bounds
    // the parser.
    const CommandLine line = ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(line.action, c.action) << c.argv.size() << " " << c.argv.back();
    // The two names are checked just for accepted lines; their order must be old, then new, even
    // with the option between them.
    if (c.action == CommandLine::Action::kDiff) {
      EXPECT_EQ(line.diff_old, "a.gbc");
      EXPECT_EQ(line.diff_new, "b.gbc");
    }
  }
}

}  // namespace
}  // namespace gsedit::testing
