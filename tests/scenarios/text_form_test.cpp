// gsedit --dump and --apply: the text of the synthetic images, lines put
// back byte by byte, round trips on every layout and on damaged images, and
// every kind of line that cannot be applied.

#include "flow/text_form.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rom/identify.h"
#include "rom/rom_file.h"
#include "support/property_run.h"
#include "support/scenario.h"
#include "support/synthetic_base_data.h"
#include "support/synthetic_moves.h"
#include "support/synthetic_rom.h"
#include "support/synthetic_trainers.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fixture::Layout;

// Holds a RomFile opened on bytes in memory. The helpers below use it as a temporary, which lives
// until the full expression ends, long enough for DumpText or ApplyText to return its result.
struct Image {
  explicit Image(const Bytes& bytes) { rom.OpenCopy("rom.gbc", bytes); }
  RomFile rom;
};

Bytes Synthetic(Layout layout) { return fixture::BuildSyntheticRom({.layout = layout}); }

std::string Dump(const Bytes& bytes) { return DumpText(Image(bytes).rom); }

// Each call opens its own copy, so the bytes passed in stay as they were and the outcome is in the
// returned errors, diff and changed. Without force, header lines that do not fit the image are
// errors.
TextApplied Apply(const Bytes& bytes, const std::string& text, bool force = false) {
  return ApplyText(Image(bytes).rom, text, force);
}

// A text without what Gold and Crystal do not share: the trainers (Crystal
// has one class more) and Crystal's three tutor attacks, their lines and
// the Pokemon's learning them.
std::string Common(std::string text) {
  // The + 1 keeps the line break before the first class. If the text has no such line, npos + 1
  // wraps round to 0 and the result is empty.
  text = text.substr(0, text.find("\n# class 1:") + 1);
  // Erasing starts after the line break found and runs through the next one, so the whole line
  // goes and no blank line is left. The search starts again each time until no such line remains.
  for (std::size_t at; (at = text.find("\nMT0")) != std::string::npos;)
    text.erase(at + 1, text.find('\n', at + 1) - at);
  // The blank, MT0 and one digit make five characters: " MT01" disappears from a list of what a
  // Pokemon learns, and the entries around it stay.
  for (std::size_t at; (at = text.find(" MT0")) != std::string::npos;) text.erase(at, 5);
  return text;
}

// The text after its header: the tables' lines; without the trainers' for
// images whose trainer classes differ (Crystal has one class more).
std::string Tables(const std::string& text, bool trainers = true) {
  // The first blank line ends the header. The header names the game, the checksum and the tables'
  // places, which differ between images even when the tables say the same.
  std::string tables = text.substr(text.find("\n\n"));
  return trainers ? tables : Common(tables);
}

TEST(TextFormTest, TheDumpOfTheSyntheticImagesReadsAsWrittenOut) {
  const std::string gold = Dump(Synthetic(Layout::kGold));
  // Each block must occur as it stands somewhere in the dump. A line break at its start ties it to
  // the beginning of a line and one at its end to the end of a line, so a number or name that
  // merely begins alike does not match. The blocks that span several lines also fix the order of
  // the keys.
  for (const char* block : {
           "# gsedit text form: one KEY: VALUE a line; gsedit --apply puts it back (gsedit(1))\n"
           "game: Gold\nlanguage: E\nrevision: 0\nsha1: ",
           "place PokemonNames: 0x1B0B74 found\nplace ItemNames: 0x1B0000 found\n"
           "place MoveNames: 0x1B1574 found\n",
           "place CopyrightGFX: 0xE4000 found\nplace StarterGifts: 0x1800F6 found\n"
           "place TrainerGroups: 0x3993E found\nplace TypeNames: 0x509AE found\n"
           "place TMHMMoves: 0x11A66 found\nplace Moves: 0x41AFE found\n"
           "place BaseData: 0x51B0B found\nplace PokemonPicPointers: 0x48000 found\n"
           "place UnownPicPointers: 0x7C000 found\nplace FixPicBankTable: 0x51878 found\n"
           "place EggPic: 0x48E00 found\nplace PokemonPalettes: 0xAD3D found\n"
           "place JohtoGrassWildMons: 0x2AB35 found\n",
           "place SwarmWaterWildMons: 0x2BED9 found\n\n"
           "pokemon 1 name: \"BRAMBLIN\"\npokemon 2 name: \"CINBLIN\"\n",
           "\npokemon 25 name: \"FENDER\"\n",
           "\nitem 1 name: \"MARBLE\"\n",
           "\nitem 5 name: \"{POK\u00E9} ORB\"\n",
           "\nitem 82 name: \"MOLE'S CLAW\"\n",
           "\nitem 256 name: \"HM07\"\n\nattack 1 name: \"QUICK JAB\"\n",
           "\nattack 251 name: \"BEAT UP\"\n\npokedex 1 kind: \"BIRD\"\npokedex 1 height: 10\n"
           "pokedex 1 weight: 57\npokedex 1 line 1: \"And sleeps by day.\"\n",
           "\npokedex 157 line 3: \"often rests it\"\npokedex 157 line 4: \"\"\n"
           "pokedex 157 line 5: \"Lives in deep\"\n",
           "\nstarter 1: 155 \"KELSLOT\"\nstarter 2: 158 \"NIXSLOT\"\nstarter 3: 152 "
           "\"GLIMSLOT\"\n\n"
           "evolve 1 count: 1\nevolve 1 1: Level 16 -> 2 \"CINBLIN\"\nlearn 1 count: 11\n"
           "learn 1 1: level 1 -> 33 \"TACKLE\"\nlearn 1 2: level 3 -> 49 \"BONE SLAM\"\n",
           "\nevolve 44 count: 3\nevolve 44 1: Level 21 -> 45 \"GRUMBLEPAW\"\n"
           "evolve 44 2: Item 27 \"SUN HERB\" -> 182 \"QUILTUFF\"\n"
           "evolve 44 3: Trade none -> 46 \"FENLUX\"\n",
           "\nevolve 133 4: Happy by day -> 196 \"JUNVOLT\"\n"
           "evolve 133 5: Happy at night -> 197 \"KELVOLT\"\n",
           "\nevolve 236 1: Stats 20 attack > defence -> 106 \"BRAMPIP\"\n",
           "\ntownmap johto row 0:  0  0  0  1  0  0  0  0  0  0  1  0  0  0  0  0  0  1  0  0\n",
           "\ntownmap tile 0 row 0: 22222222\n",
           "\npokemon 1 HP: 45\npokemon 1 attack: 49\npokemon 1 defence: 49\npokemon 1 speed: 45\n"
           "pokemon 1 special attack: 65\npokemon 1 special defence: 65\n"
           "pokemon 1 type 1: 22 \"GRASS\"\npokemon 1 type 2: 3 \"POISON\"\n"
           "pokemon 1 catch rate: 45\npokemon 1 base experience: 64\npokemon 1 item 1: none\n"
           "pokemon 1 item 2: none\npokemon 1 gender ratio: 12.5 % female\n"
           "pokemon 1 egg steps: 20\npokemon 1 growth rate: medium slow\n"
           "pokemon 1 egg group 1: Monster\npokemon 1 egg group 2: Grass\n"
           "pokemon 1 learns: TM02 TM03 TM06 TM10 TM11 TM12 TM13 TM17 TM19 TM20 TM21 TM22 TM27 "
           "TM31 TM32 TM34 TM35 TM40 TM44 TM45 TM49 HM01 HM05\npokemon 2 HP: ",
           "\npokemon 25 type 1: 23 \"ELECTRIC\"\npokemon 25 type 2: 23 \"ELECTRIC\"\n"
           "pokemon 25 catch rate: 75\npokemon 25 base experience: 55\npokemon 25 item 1: none\n"
           "pokemon 25 item 2: 76 \"MOSS FANG\"\npokemon 25 gender ratio: 75 % female\n",
           "\nattack 1 animation: 1\nattack 1 effect: NORMAL_HIT\nattack 1 power: 40\n"
           "attack 1 type: 0 \"NORMAL\"\nattack 1 accuracy: 255\nattack 1 PP: 35\n"
           "attack 1 effect chance: 0\n",
           "\nattack 33 accuracy: 242\n",
           "\n# wild johto grass 1: map 24 3\nwild johto grass 1 rate morning: 0\n"
           "wild johto grass 1 rate day: 255\nwild johto grass 1 rate night: 20\n"
           "wild johto grass 1 morning 1: level 1 -> 1 \"BRAMBLIN\"\n",
           "\nTM01: 13 \"DOUBLE JAB\"\n",
           "\nHM07: 154 \"WAVE DANCE\"\n\ntownmap johto row 0:",
           "\n# class 1: \"LEADER\"\ntrainer 1 1 name: \"FALKNER\"\ntrainer 1 1 type: level, "
           "species\n"
           "trainer 1 1 count: 2\ntrainer 1 1 pokemon 1: level 7 -> 16 \"SKOBLIN\"\n"
           "trainer 1 1 pokemon 2: level 9 -> 17 \"TAVBLIN\"\n# class 2: \"LEADER\"\n",
           "\ntrainer 3 1 type: attacks\ntrainer 3 1 count: 2\n"
           "trainer 3 1 pokemon 1: level 14 -> 11 \"NIXBLIN\"\n"
           "trainer 3 1 pokemon 1 attack 1: 33 \"TACKLE\"\n"
           "trainer 3 1 pokemon 1 attack 2: 81 \"FIRE BLAST\"\ntrainer 3 1 pokemon 1 attack 3: -\n",
       }) {
    EXPECT_NE(gold.find(block), std::string::npos) << block;
  }
  const std::string crystal = Dump(Synthetic(Layout::kCrystal));
  // These lines differ from Gold's or exist only in Crystal: the other places, the tutor attacks
  // MT01 to MT03, and a Pokemon that has MT01 after the TMs and HMs among what it learns.
  for (const char* block :
       {"\ngame: Crystal\n", "\nplace PokemonNames: 0x53384 found\n",
        "\nplace StarterGifts: 0x78CA3 found\n",
        "\nevolve 2 count: 1\nevolve 2 1: Level 32 -> 3 \"DROBLIN\"\n",
        "\nMT01: 53 \"QUICK FANG\"\nMT02: 85 \"STAR BLAST\"\n"
        "MT03: 58 \"LEAF FANG\"\n",
        "\npokemon 20 HP: 160\npokemon 20 attack: 213\npokemon 20 defence: 66\n"
        "pokemon 20 speed: 119\npokemon 20 special attack: 172\n"
        "pokemon 20 special defence: 25\npokemon 20 type 1: 3 \"POISON\"\n"
        "pokemon 20 type 2: 8 \"GHOST\"\npokemon 20 catch rate: 10\n"
        "pokemon 20 base experience: 140\npokemon 20 item 1: 21 \"RED HERB\"\n"
        "pokemon 20 item 2: 61 \"RED CHARM\"\npokemon 20 gender ratio: no gender\n"
        "pokemon 20 egg steps: 25\npokemon 20 growth rate: slightly slow\n"
        "pokemon 20 egg group 1: Fairy\npokemon 20 egg group 2: Fairy\n"
        "pokemon 20 learns: TM02 TM05 TM07 TM09 TM12 TM14 TM16 TM19 TM21 TM23 "
        "TM26 TM28 TM30 TM33 TM35 TM37 TM40 TM42 TM44 TM47 TM49 HM01 HM04 HM06 "
        "MT01\n"}) {
    EXPECT_NE(crystal.find(block), std::string::npos) << block;
  }
}

TEST(TextFormTest, ADumpAppliedToItsOwnImageChangesNoByte) {
  for (const Layout layout :
       {Layout::kGold, Layout::kSilver, Layout::kCrystal, Layout::kShiftedGold}) {
    const Bytes image = Synthetic(layout);
    // No force is given, so the header's game and place lines must also agree with the image they
    // were taken from.
    const TextApplied applied = Apply(image, Dump(image));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(applied.errors.empty())
        << static_cast<int>(layout) << ": " << applied.errors.front();
    // Two separate checks: the diff tells what was reported as changed, the bytes below what
    // really changed.
    EXPECT_TRUE(applied.diff.empty());
    EXPECT_TRUE(applied.changed == image) << static_cast<int>(layout);
  }
}

TEST(TextFormTest, ADumpOfADamagedImageAppliedToItChangesNoByte) {
  for (int kind = 0; kind < kImageKinds; ++kind) {
    // Kind and seed alone decide the image, and both are in the name printed on failure, so a
    // failing case can be made again.
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      std::mt19937_64 rng = RunRandom(seed, kind);
      const Bytes image = MakeImage(static_cast<ImageKind>(kind), rng);
      const auto name = std::string(ImageKindName(static_cast<ImageKind>(kind))) + " seed " +
                        std::to_string(seed);
      // The header bytes 0x134 to 0x14F, 28 of them, and the image's size are what the
      // identification needs.
      const Identity identity = IdentifyImage(Bytes(image.begin() + 0x134, image.begin() + 0x150),
                                              static_cast<long long>(image.size()));
      // Damage can reach the title. An image of no known game has no dump at all: DumpText throws,
      // and there is nothing to apply.
      if (identity.version == GameVersion::kUnknown) {
        EXPECT_THROW(Dump(image), RomError) << name;
        continue;
      }
      const TextApplied applied = Apply(image, Dump(image));
      // ASSERT and not EXPECT, as the bytes say nothing useful once a line was refused.
      ASSERT_TRUE(applied.errors.empty()) << name << ": " << applied.errors.front();
      EXPECT_TRUE(applied.changed == image) << name;
    }
  }
}

TEST(TextFormTest, OneImagesDumpAppliedToAnotherGivesTheSameDump) {
  // The moved hack's item 20 is one letter longer than Gold's and its first
  // level-up list one pair longer: Gold's names fit in the hack, and each of
  // Gold and Crystal has the room for the other's lists. Gold's and
  // Crystal's trainers are other classes, and Gold has no tutor: those lines
  // are left out.
  for (const auto& [from, to] : {std::pair{Layout::kGold, Layout::kShiftedGold},
                                 {Layout::kGold, Layout::kSilver},
                                 {Layout::kGold, Layout::kCrystal},
                                 {Layout::kCrystal, Layout::kGold}}) {
    // True when both images are Crystal or neither is: Gold to Silver keeps the trainers' lines,
    // Gold to Crystal leaves them out.
    const bool trainers = (from == Layout::kCrystal) == (to == Layout::kCrystal);
    const std::string whole = Dump(Synthetic(from));
    const std::string text = trainers ? whole : Common(whole);
    // Common leaves the header in place, so the text still names the other image's game or places
    // and is refused unless forced.
    const TextApplied refused = Apply(Synthetic(to), text);
    EXPECT_FALSE(refused.errors.empty());
    const TextApplied applied = Apply(Synthetic(to), text, true);
    ASSERT_TRUE(applied.errors.empty()) << applied.errors.front();
    // The headers differ, so only the tables are compared. The text on the right has already lost
    // its trainers where needed, while the new dump still has the target's and must lose them
    // here.
    EXPECT_EQ(Tables(Dump(applied.changed), trainers), Tables(text));
  }
}

TEST(TextFormTest, ATextThatRenamesAPokemonAppliesAgainAsItDidOnce) {
  // The dump with Pokemon 1 renamed: the lines that give its number still
  // give its old name beside it (a trainer's party), before and after.
  std::string text = Dump(Synthetic(Layout::kGold));
  // The search ends at the closing quote, so the match is the whole line of Pokemon 1.
  const std::size_t name = text.find("pokemon 1 name: \"BRAMBLIN\"");
  ASSERT_NE(name, std::string::npos);
  // The old line has 26 characters: 16 up to the opening quote and 10 for the quoted name.
  text.replace(name, 26, "pokemon 1 name: \"SPROUTLE\"");
  // Makes sure that the text still has a line with number 1 and the old name; without one the test
  // would prove nothing.
  ASSERT_NE(text.find(" 1 \"BRAMBLIN\"\n"), std::string::npos);
  // Such a line now disagrees with the text's own first line. The number decides, and the old name
  // beside it is accepted because it is the name the image still has.
  const TextApplied once = Apply(Synthetic(Layout::kGold), text);
  ASSERT_TRUE(once.errors.empty()) << once.errors.front();
  // One difference and no more: the lines with the old name beside the number 1 change nothing.
  EXPECT_EQ(once.diff, (std::vector<std::string>{"Pok\u00E9mon 1 name: BRAMBLIN -> SPROUTLE"}));
  // Now the image holds the new name and the old one stands only in the text, yet the same lines
  // must be accepted again.
  const TextApplied twice = Apply(once.changed, text);
  ASSERT_TRUE(twice.errors.empty()) << twice.errors.front();
  EXPECT_TRUE(twice.diff.empty());
  EXPECT_TRUE(twice.changed == once.changed);
}

// A line to apply and the bytes it must leave behind. The bytes may include some that keep their
// value, such as the 0x00 that ends a list, but none outside them may change.
struct FieldCase {
  const char* line;
  std::size_t at;  // where the bytes below lie
  Bytes bytes;     // every byte that changes lies among them
};

TEST(TextFormTest, EachFieldsLineWritesItsBytesAndNoOther) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts(Layout::kGold);
  // The facts are indexed by the Pokemon's number, so 1 and not 0 is the first entry.
  const fixture::PokedexEntry& entry = facts.pokedex[1];
  // Numbers of two bytes go low byte first: 258 is 0x0102 and becomes 02 01. The Pokedex line is
  // filled with blanks, 0x7F, to the 18 codes of the old one, so the text after it stays in place.
  // Kanto's row 17, column 19 is 17 * 20 + 19 = 359. A row of pixels is stored as two bit planes:
  // 01230123 has the low bits 01010101, 0x55, and the high bits 00110011, 0x33.
  std::vector<FieldCase> cases = {
      {"pokemon 1 name: \"AB\"",
       facts.pokemon_names_offset,
       {0x80, 0x81, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50}},
      // Same length: only its bytes; shorter: the freed byte becomes 0x50.
      {"item 1 name: \"PEBBLE\"", facts.item_names[1], {0x8F, 0x84, 0x81, 0x81, 0x8B, 0x84, 0x50}},
      {"item 256 name: \"HM7\"", facts.item_names[256], {0x87, 0x8C, 0xFD, 0x50, 0x50}},
      {"attack 251 name: \"BEAT IT\"",
       facts.attack_names[251],
       {0x81, 0x84, 0x80, 0x93, 0x7F, 0x88, 0x93, 0x50}},
      {"pokedex 1 kind: \"FISH\"", entry.start, {0x85, 0x88, 0x92, 0x87, 0x50}},
      {"pokedex 1 height: 258", entry.head_end + 1, {0x02, 0x01}},
      {"pokedex 1 weight: 513", entry.head_end + 3, {0x01, 0x02}},
      {"pokedex 1 line 1: \"Hi\"",
       entry.text,
       {0x87, 0xA8, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F,
        0x7F, 0x7F, 0x7F, 0x4E}},
      {"evolve 1 1: Level 20 -> 3", facts.species[1].evolution, {0x01, 0x14, 0x03, 0x00}},
      {"evolve 1 1: Item 27 \"SUN HERB\" -> \"DROBLIN\"",
       facts.species[1].evolution,
       {0x02, 0x1B, 0x03, 0x00}},
      {"learn 1 1: level 2 -> 34", facts.species[1].learnset, {0x02, 0x22}},
      {"learn 1 2: level 3 -> \"TACKLE\"", facts.species[1].learnset + 2, {0x03, 0x21}},
      {"townmap johto row 0: 5 0 0 1 0 0 0 0 0 0 1 0 0 0 0 0 0 1 0 0",
       facts.first_map_offset,
       {0x05}},
      {"townmap kanto row 17: 0 0 0 0 0 1 0 0 0 0 0 0 1 0 0 0 0 0 0 7",
       facts.second_map_offset + 359,
       {0x07}},
      {"townmap tile 0 row 0: 01230123", facts.town_map_tiles, {0x55, 0x33}},
  };
  // The text counts classes and parties from 1, the facts from 0: trainer 1 1 is [0][0] and
  // trainer 3 1 is [2][0].
  const std::size_t falkner = fixture::SyntheticTrainerFacts(Layout::kGold).parties[0][0].offset;
  const std::size_t bugsy = fixture::SyntheticTrainerFacts(Layout::kGold).parties[2][0].offset;
  // FALKNER and its end byte take 8 bytes and the party's type one, so the first level is at +9.
  // HAWKEYE has as many letters, so nothing after it moves. In the other party the four attacks
  // start at +9, which puts the third at +11; a dash is written as 0.
  const std::vector<FieldCase> trainer_cases = {
      {"trainer 1 1 name: \"HAWKEYE\"", falkner, {0x87, 0x80, 0x96, 0x8A, 0x84, 0x98, 0x84, 0x50}},
      {"trainer 1 1 pokemon 1: level 8 -> \"JUNBLIN\"", falkner + 9, {0x08, 0x07}},
      {"trainer 3 1 pokemon 1 attack 3: 34", bugsy + 11, {0x22}},
      {"trainer 3 1 pokemon 1 attack 1: -", bugsy + 9, {0x00}},
  };
  cases.insert(cases.end(), trainer_cases.begin(), trainer_cases.end());
  const fixture::MovesFacts& moves = fixture::SyntheticMovesFacts(Layout::kGold);
  // An attack's record has 7 bytes in the order of the dump: animation, effect, power, type,
  // accuracy, PP, effect chance. Attack 2 therefore starts at +7. In the TM/HM list the 50 TMs
  // come first, so HM07 is entry 57, at index 56.
  const std::vector<FieldCase> attack_cases = {
      {"attack 1 power: 90", moves.moves + 2, {0x5A}},
      {"attack 1 type: \"FIRE\"", moves.moves + 3, {0x14}},
      {"attack 2 effect: BURN_HIT", moves.moves + 7 + 1, {0x04}},
      {"attack 2 accuracy: 216", moves.moves + 7 + 4, {0xD8}},
      {"TM01: 33 \"TACKLE\"", moves.tm_hm_list, {0x21}},
      {"HM07: \"QUICK JAB\"", moves.tm_hm_list + 56, {0x01}},
  };
  cases.insert(cases.end(), attack_cases.begin(), attack_cases.end());
  // Bulbasaur's record; the fixed bytes have no line.
  const std::size_t base = fixture::SyntheticBaseDataFacts(Layout::kGold).table;
  // The two egg groups share the byte at +23, the first in its high half: 0x17 becomes 0xE7 when
  // only the first is set and 0x11 when only the second is, the other half being kept. What a
  // Pokemon learns is one bit for each entry, lowest bit first: TM50 has index 49, so byte 6, bit
  // 1, and HM07 has index 56, so byte 7, bit 0. The line replaces the whole set.
  const std::vector<FieldCase> base_cases = {
      {"pokemon 1 HP: 100", base + 1, {0x64}},
      {"pokemon 1 attack: 255", base + 2, {0xFF}},
      {"pokemon 1 defence: 1", base + 3, {0x01}},
      {"pokemon 1 speed: 46", base + 4, {0x2E}},
      {"pokemon 1 special attack: 130", base + 5, {0x82}},
      {"pokemon 1 special defence: 64", base + 6, {0x40}},
      {"pokemon 1 type 1: \"FIRE\"", base + 7, {0x14}},
      {"pokemon 1 type 2: 0 \"NORMAL\"", base + 8, {0x00}},
      {"pokemon 1 catch rate: 255", base + 9, {0xFF}},
      {"pokemon 1 base experience: 0", base + 10, {0x00}},
      {"pokemon 1 item 1: 21 \"RED HERB\"", base + 11, {0x15}},
      {"pokemon 1 item 2: \"RED CHARM\"", base + 12, {0x3D}},
      {"pokemon 1 gender ratio: all female", base + 13, {0xFE}},
      {"pokemon 1 gender ratio: 255", base + 13, {0xFF}},
      {"pokemon 1 egg steps: 40", base + 15, {0x28}},
      {"pokemon 1 growth rate: slow", base + 22, {0x05}},
      {"pokemon 1 egg group 1: Dragon", base + 23, {0xE7}},
      {"pokemon 1 egg group 2: 1", base + 23, {0x11}},
      {"pokemon 1 learns: TM01", base + 24, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"pokemon 1 learns: HM07 tm50", base + 24, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01}},
      {"pokemon 1 learns: none", base + 24, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  cases.insert(cases.end(), base_cases.begin(), base_cases.end());
  const Bytes image = Synthetic(Layout::kGold);
  for (const FieldCase& c : cases) {
    // Each case starts from the same untouched image, so no case depends on the one before it.
    const TextApplied applied = Apply(image, std::string(c.line) + "\n");
    ASSERT_TRUE(applied.errors.empty()) << c.line << ": " << applied.errors.front();
    // The window is as long as the expected bytes, which makes the comparison cover the fill bytes
    // too.
    const Bytes got(applied.changed.begin() + static_cast<std::ptrdiff_t>(c.at),
                    applied.changed.begin() + static_cast<std::ptrdiff_t>(c.at + c.bytes.size()));
    EXPECT_EQ(got, c.bytes) << c.line;
    // The range's end is its last byte, hence the - 1. A byte changed anywhere else in the image
    // fails here.
    EXPECT_TRUE(
        OutsideRanges(DiffOffsets(image, applied.changed), {{c.at, c.at + c.bytes.size() - 1}})
            .empty())
        << c.line;
    // Every case must be a real change: a line that set the value already there would pass the
    // checks above without proving a write.
    EXPECT_FALSE(applied.diff.empty()) << c.line;
  }
}

TEST(TextFormTest, AStarterBallsPictureCryAndNameFollowTheGift) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts(Layout::kGold);
  const fixture::StarterBall& ball = facts.starter_balls[0];
  const Bytes image = Synthetic(Layout::kGold);
  // The number alone, the name alone and both together must have the same effect.
  for (const char* line :
       {"starter 1: 7\n", "starter 1: \"JUNBLIN\"\n", "starter 1: 7 \"JUNBLIN\"\n"}) {
    const TextApplied applied = Apply(image, line);
    ASSERT_TRUE(applied.errors.empty());
    for (const std::size_t at : {ball.picture, ball.cry, ball.name, ball.gift})
      EXPECT_EQ(applied.changed[at], 7) << line;
    // All four bytes held 155 before, so four differences mean that these changed and nothing else
    // did, the other two balls included.
    EXPECT_EQ(DiffOffsets(image, applied.changed).size(), 4U) << line;
  }
}

TEST(TextFormTest, AListThatGrowsIsPackedAgainWithItsPointers) {
  // Pokemon 2 has no evolution: one record of three bytes moves every later
  // list by three and their pointers with them.
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts(Layout::kGold);
  const Bytes image = Synthetic(Layout::kGold);
  const TextApplied applied =
      Apply(image, "evolve 2 count: 1\nevolve 2 1: Level 30 -> 3 \"DROBLIN\"\n");
  ASSERT_TRUE(applied.errors.empty()) << applied.errors.front();
  const std::size_t list = facts.species[2].evolution;
  // The record takes four bytes with the list's end: method 1, level 30 as 0x1E, species 3, then
  // 0x00. The fifth byte is the first of the Pokemon's attack list, which must follow at once.
  EXPECT_EQ(Bytes(applied.changed.begin() + list, applied.changed.begin() + list + 5),
            (Bytes{0x01, 0x1E, 0x03, 0x00, facts.species[2].learnset_bytes[0]}));
  // Reads the pointer of Pokemon n, low byte first. The table starts with Pokemon 1, so its index
  // is n - 1.
  const auto pointer = [&](const Bytes& bytes, int n) {
    const std::size_t at = facts.evolution_pointers + 2 * (n - 1);
    return bytes[at] | bytes[at + 1] << 8;
  };
  // The list grows at its own start, so this pointer stays. Those of Pokemon 3 and of 251, the
  // last, move by the record's three bytes.
  EXPECT_EQ(pointer(applied.changed, 2), pointer(image, 2));
  EXPECT_EQ(pointer(applied.changed, 3), pointer(image, 3) + 3);
  EXPECT_EQ(pointer(applied.changed, 251), pointer(image, 251) + 3);
  // 251 pointers of two bytes end at +501. The lists now reach three bytes further; region_end is
  // the first byte after the old ones, so the last byte written is at region_end + 2.
  EXPECT_TRUE(OutsideRanges(DiffOffsets(image, applied.changed),
                            {{facts.evolution_pointers, facts.evolution_pointers + 501},
                             {list, facts.evolution_region_end + 2}})
                  .empty());
}

TEST(TextFormTest, APartyThatGrowsMovesEveryLaterPartyAndItsClassPointers) {
  const fixture::TrainerFacts& facts = fixture::SyntheticTrainerFacts(Layout::kGold);
  const Bytes image = Synthetic(Layout::kGold);
  const TextApplied applied =
      Apply(image, "trainer 1 1 count: 3\ntrainer 1 1 pokemon 3: level 10 -> 1 \"BRAMBLIN\"\n");
  ASSERT_TRUE(applied.errors.empty()) << applied.errors.front();
  const std::size_t at = facts.parties[0][0].offset;
  // The name with its end byte, the type 0x00, three pairs of level and species, and the 0xFF that
  // ends the party. The third pair is level 10 as 0x0A and species 1.
  EXPECT_EQ(Bytes(applied.changed.begin() + at, applied.changed.begin() + at + 16),
            (Bytes{0x85, 0x80, 0x8B, 0x8A, 0x8D, 0x84, 0x91, 0x50, 0x00, 0x07, 0x10, 0x09, 0x11,
                   0x0A, 0x01, 0xFF}));
  // Reads the pointer of a class, low byte first. Classes count from 0 here, so c = 1 is the
  // text's class 2.
  const auto pointer = [&](const Bytes& bytes, int c) {
    const std::size_t p = facts.pointers + 2 * static_cast<std::size_t>(c);
    return bytes[p] | bytes[p + 1] << 8;
  };
  // The first class begins where it did, since its party grew behind the pointer. The next class
  // starts two bytes later, one more pair of level and species.
  EXPECT_EQ(pointer(applied.changed, 0), pointer(image, 0));
  EXPECT_EQ(pointer(applied.changed, 1), pointer(image, 1) + 2);
  // The parties end two bytes further on than before, and parties_end is the first byte after the
  // old ones, so parties_end + 1 is the last byte that may change.
  EXPECT_TRUE(OutsideRanges(DiffOffsets(image, applied.changed),
                            {{facts.pointers, facts.pointers + 2 * facts.parties.size() - 1},
                             {at, facts.parties_end + 1}})
                  .empty());
}

TEST(TextFormTest, EveryLineThatCannotBeAppliedIsToldWithItsLineAndColumn) {
  // Pokemon 1 has 11 entries in the image, so the text must give numbers 12 to 8000. These 7989
  // entries of two bytes each add 15978 bytes, far more than the bank can take.
  std::string lists_too_long = "learn 1 count: 8000\n";
  for (int k = 12; k <= 8000; ++k)
    lists_too_long += "learn 1 " + std::to_string(k) + ": level 50 -> 1\n";
  // Each message begins with line and column, both counted from 1. In the first case the byte
  // order mark is skipped, while the comment and the empty line still count, so the key after two
  // blanks is at 3:3. A value is checked against the whole text and the image together: a record
  // past the list's count is reported at the record's own line, a missing one at the count.
  const struct {
    std::string text;
    std::vector<std::string> errors;
  } cases[] = {
      {"\xEF\xBB\xBF# a comment\n\n  foo bar: 1\r\n", {"3:3: unknown key 'foo bar'"}},
      {"pokemon 1 name \"A\"\n", {"1:1: no ':' after the key"}},
      {"pokemon 252 name: \"A\"\n", {"1:9: 252 is out of range (1 to 251)"}},
      {"pokemon 1 name: \"ABCDEFGHIJK\"\n", {"1:17: longer than the name's 10 codes"}},
      {"pokemon 1 name: ABC\n", {"1:17: expected a text in quotes"}},
      {"pokemon 1 name: \"AB\n", {"1:17: the text has no closing quote"}},
      {"pokemon 1 name: \"A~B\"\n", {"1:19: '~' is no character of the games"}},
      {"pokemon 1 name: \"A{ZZZ}\"\n", {"1:19: no code of the games is written {ZZZ}"}},
      {"pokemon 1 name: \"A{50}B\"\n", {"1:17: a name cannot hold {50}, its end"}},
      {"pokemon 1 name: \"A\" \"B\"\n", {"1:21: more than the value: '\"B\"'"}},
      {"item 20 name: \"ABCDEFGHIJKLM\"\n", {"1:15: longer than 12 codes"}},
      {"attack 1 name: \"QUICK JABS\"\n", {"1:16: longer than the 9 codes the list has room for"}},
      {"pokedex 1 kind: \"BIRDS\"\n", {"1:17: longer than its 4 codes"}},
      {"pokedex 1 line 9: \"A\"\n", {"1:16: 9 is out of range (1 to 6)"}},
      {"pokedex 1 height: 65536\n", {"1:19: 65536 is out of range for the height (0 to 65535)"}},
      {"starter 4: 1\n", {"1:9: 4 is out of range (1 to 3)"}},
      {"starter 1: 0\n", {"1:12: 0 is out of range for the species (1 to 251)"}},
      {"starter 1: 1 \"CINBLIN\"\n",
       {"1:14: Pok\u00E9mon 1 is \"BRAMBLIN\", and \"CINBLIN\" is 2"}},
      {"starter 1: \"NOBODY\"\n", {"1:12: no Pok\u00E9mon is named \"NOBODY\""}},
      {"pokemon 1 name: \"TWIN\"\npokemon 2 name: \"TWIN\"\nstarter 1: \"TWIN\"\n",
       {"3:12: 2 Pok\u00E9mons are named \"TWIN\": give the number"}},
      {"starter 1: first\n", {"1:12: expected a number or a name in quotes"}},
      {"evolve 1 1: Level 101 -> 2\n", {"1:19: 101 is out of range for the level (1 to 100)"}},
      {"evolve 1 1: Level 16 2\n", {"1:22: expected '->'"}},
      {"evolve 1 1: Walk 16 -> 2\n",
       {"1:13: expected a number, 'Level', 'Item', 'Trade', 'Happy', 'Stats'"}},
      {"evolve 1 1: Happy at noon -> 2\n",
       {"1:19: expected a number, 'at any time', 'by day', 'at night'"}},
      {"evolve 1 1: bytes 0x01 0x00 0x02\n", {"1:19: a record cannot hold 0x00, the list's end"}},
      {"evolve 1 count: 1\nevolve 1 3: Level 5 -> 2\n",
       {"2:13: record 3 is past the list's count of 1"}},
      {"evolve 1 count: 3\n", {"1:17: record 2 is not given"}},
      {"learn 1 1: level 5\n", {"1:12: only the list's last level may go without its attack"}},
      {"learn 1 1: level 5 -> 252\n", {"1:23: 252 is out of range for the attack (1 to 251)"}},
      {lists_too_long, {"1:16: the lists need 20846 bytes, and their bank has room for 5709"}},
      {"townmap johto row 18: 0\n", {"1:19: 18 is out of range (0 to 17)"}},
      {"townmap johto row 0: 0 0 0\n", {"1:27: expected 20 tile numbers"}},
      {"townmap johto row 0: 48 0 0 1 0 0 0 0 0 0 1 0 0 0 0 0 0 1 0 0\n",
       {"1:22: 48 is out of range for the tile (0 to 47)"}},
      {"townmap tile 0 row 0: 0123012\n", {"1:23: expected 8 pixels of 0 to 3"}},
      {"townmap tile 0 row 0: 01240123\n", {"1:26: expected a digit from 0 to 3"}},
      {"townmap tile 48 row 0: 00000000\n", {"1:14: 48 is out of range (0 to 47)"}},
      {"attack 1 PP: 41\n", {"1:14: 41 is out of range for the PP (1 to 40)"}},
      {"attack 1 type: \"WOOD\"\n", {"1:16: no type is named \"WOOD\""}},
      {"attack 1 effect: FLY_HIT\n",
       {"1:18: expected a number or one of the 157 names of the effect"}},
      {"TM02: 13\n", {"1:7: That attack is in the list already: the game finds only the first."}},
      {"MT01: 1\n", {"1:1: unknown key 'MT01'"}},
      {"wild johto grass 1 noon 1: level 5 -> 1\n",
       {"1:1: unknown key 'wild johto grass 1 noon 1'"}},
      {"wild johto grass 1 day 8: level 5 -> 1\n", {"1:24: 8 is out of range (1 to 7)"}},
      {"wild johto water 1 rate: 256\n", {"1:26: 256 is out of range for the rate (0 to 255)"}},
      {"trainer 1 1 pokemon 1 item: 255\n", {"1:29: 255 is out of range for the item (0 to 254)"}},
      {"trainer 1 1 pokemon 1 item: 5\n",
       {"1:29: a party of type 'level, species' holds no items"}},
      {"trainer 1 1 name: \"A9\"\n", {"1:19: a name cannot hold \"9\" (0xFF, a party's end)"}},
      {"trainer 1 9 name: \"A\"\n", {"1:11: 9 is out of range (1 to 1)"}},
      {"trainer 1 1 count: 7\n", {"1:20: 7 is out of range for the count (1 to 6)"}},
      {"trainer 1 1 count: 3\n", {"1:20: Pok\u00E9mon 3 of the party is not given"}},
      {"trainer 1 1 pokemon 2: level 5 -> 1\ntrainer 1 1 count: 1\n",
       {"1:24: the party holds 1 Pok\u00E9mon"}},
      {"pokemon 1 HP: 0\n", {"1:15: 0 is out of range for the HP (1 to 255)"}},
      {"pokemon 1 egg group 2: 16\n", {"1:24: 16 is out of range for the egg group 2 (1 to 15)"}},
      {"pokemon 1 gender ratio: 100\n", {"1:25: 100 is not a value of the gender ratio"}},
      {"pokemon 1 type 1: 28\n", {"1:19: 28 is out of range for the type 1 (0 to 27)"}},
      {"pokemon 1 learns: TM02 MT01\n",
       {"1:24: expected an entry of the TM/HM list (TM01 to HM07)"}},
      {"pokemon 1 learns:\n", {"1:18: expected TM/HM entries or 'none'"}},
      {"pokemon 252 HP: 1\n", {"1:9: 252 is out of range (1 to 251)"}},
      {"pokemon 1 species: 1\n", {"1:1: unknown key 'pokemon 1 species'"}},
      {"pokemon 1 picture size: 0x66\n", {"1:1: unknown key 'pokemon 1 picture size'"}},
      {"game: Silver\n", {"1:6: the text is of Silver, the image of Gold (--force takes it)"}},
      {"place JohtoMap: 0x91F53 found\n",
       {"1:16: JohtoMap lies at 0x91F52 found in this image, not 0x91F53 found (--force takes "
        "it)"}},
      {"place Nothing: 0x1\n", {"1:1: no table is named Nothing"}},
      // Every error is told, in line order.
      {"starter 1: 0\nfoo: 1\npokemon 0 name: \"A\"\n",
       {"1:12: 0 is out of range for the species (1 to 251)", "2:1: unknown key 'foo'",
        "3:9: 0 is out of range (1 to 251)"}},
  };
  const Bytes image = Synthetic(Layout::kGold);
  for (const auto& c : cases) {
    const TextApplied applied = Apply(image, c.text);
    // The whole list is compared, so an additional message fails as well as a missing one. The
    // text is cut to 80 characters on failure because one case has thousands of lines.
    EXPECT_EQ(applied.errors, c.errors) << c.text.substr(0, 80);
    // One bad line stops everything: the case with two Pokemon named TWIN has two good lines
    // before the bad one, and still nothing is reported as changed.
    EXPECT_TRUE(applied.diff.empty());
  }
}

TEST(TextFormTest, ALineOfATableTheImageLacksIsRefused) {
  // No code points at the tables, and the Johto map's first row holds the
  // end byte: the map fails its check at the known offset.
  Bytes image = fixture::BuildSyntheticRom({.pointing_code = false});
  // Both ways to the table are now closed: there is no code to follow to it, and the known offset
  // does not hold a valid map.
  image[fixture::kFirstMapOffset] = 0xFF;
  const std::string text = Dump(image);
  // A table that was not found has no lines in the dump. Its place line stays and gives the offset
  // together with the words "not found".
  EXPECT_EQ(text.find("townmap johto"), std::string::npos);
  EXPECT_NE(text.find("place JohtoMap: 0x91F52 not found\n"), std::string::npos);
  // The key itself is a known one, so the message names the missing table and points at column 1,
  // not at the value.
  EXPECT_EQ(Apply(image, "townmap johto row 0: 0\n").errors,
            (std::vector<std::string>{"1:1: JohtoMap was not found in this image"}));
  // The dump's own "not found" line agrees with the image, so the text still applies, and no byte
  // changes.
  EXPECT_TRUE(Apply(image, text).changed == image);
}

}  // namespace
}  // namespace gsedit::testing
