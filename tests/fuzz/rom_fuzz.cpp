// libFuzzer target: the fuzz input describes a ROM image (a base image, a
// length, patches over the regions the editors read) and which editor to
// run; one whole scripted run of the program goes through that editor on it,
// saving what it can, and every property of the random runs is checked: the
// run ends, nothing crashes, and only the editor's own bytes change.
//
// Input layout:
//   byte 0   base image (bits 0-1: synthetic, all 0x00, all 0x50, all 0xFF),
//            bit 2: cut the image to the length in bytes 3 to 5,
//            bit 3: apply a text (below) instead of running an editor
//   byte 1   the editor (1 + byte % 12: 8 the trainers, menu key C; 9 the attack
//            data, 9; 10 the TM/HM list, A; 11 the wild Pokemon, B) and a variant
//            of its keys (byte / 12); 12 the base stats, 8)
//   byte 2   a number the keys use (a Pokemon, an entry, a count)
//   bytes 3-5 the length, big-endian, modulo 2 MiB + 1
//   then patches: region, offset (two bytes, little-endian), length, bytes;
//   for a text, the bytes from 6 on are its lines, each line's first byte
//   choosing the key it goes on with. A text applied without errors must
//   leave an image whose own dump applied to it changes nothing; one with
//   errors changes nothing.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "flow/text_form.h"
#include "rom/rom_file.h"
#include "support/property_run.h"
#include "support/scripted_host.h"
#include "support/synthetic_rom.h"

namespace {

using namespace gsedit::keys;
using gsedit::testing::Join;
using gsedit::testing::Typed;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = 2 * 1024 * 1024;

struct Region {
  std::size_t first;
  std::size_t length;
};
// Where the editors read (0-based offsets).
constexpr Region kRegions[] = {
    {gsedit::fixture::kTitleOffset, 12},            // header title
    {gsedit::fixture::kEvolutionOffset, 0x14A5},    // evolution and level-up lists
    {gsedit::fixture::kPokedexOffset, 0x10000},     // Pokedex entries
    {gsedit::fixture::kItemNamesOffset, 0x956},     // item names
    {gsedit::fixture::kPokemonNamesOffset, 0x9CE},  // Pokemon names
    {gsedit::fixture::kAttackNamesOffset, 0x96E},   // attack names
    {gsedit::fixture::kTownMapTilesOffset, 0x330},  // town map tiles
    {gsedit::fixture::kFirstMapOffset, 0x2D3},      // the two town maps
    {0x180000, 0x200},                              // the starter script
    {0x3993E, 0xC20},                               // the class pointers and the parties
    {0x41AFE, 0x6DD},                               // attack data
    {0x11A66, 0x3A},                                // the TM/HM list
    {0x509AE, 0xD2},                                // the type names
    {0x51B0B, 0x1F60},                              // base data
    {0x2AB35, 0x13AE},                              // the wild Pokemon lists
    {0x28100, 0x100},                               // the code that points at them
};

const Bytes& Synthetic() {
  static const Bytes image = gsedit::fixture::BuildSyntheticRom();
  return image;
}

Bytes BuildImage(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kFills[] = {0x00, 0x50, 0xFF};
  const int base = data[0] & 3;
  Bytes image = base == 0 ? Synthetic() : Bytes(kImageSize, kFills[base - 1]);
  std::size_t at = 6;
  while (at + 4 <= size) {
    const Region& region = kRegions[data[at] % std::size(kRegions)];
    const std::size_t offset = (data[at + 1] | data[at + 2] << 8) % region.length;
    std::size_t length = data[at + 3];
    at += 4;
    for (std::size_t i = 0; i < length && at < size; ++i, ++at) {
      const std::size_t where = region.first + offset + i;
      if (where < image.size()) image[where] = data[at];
    }
  }
  if (data[0] & 4) {
    const std::size_t length =
        (std::size_t{data[3]} << 16 | std::size_t{data[4]} << 8 | data[5]) % (kImageSize + 1);
    image.resize(length);
  }
  return image;
}

std::vector<std::string> Script(int editor, int variant, int number) {
  // Past the unknown-title warning (at the menu both keys do nothing).
  std::vector<std::string> keys{
      "Y", kSpace,
      std::string(1, gsedit::testing::EditorKey(static_cast<gsedit::testing::Editor>(editor)))};
  const std::string pokemon = std::to_string(1 + number % 251);
  const bool yes = variant % 2 == 0;
  switch (editor) {
    case 1:
      keys = Join({keys, Typed(pokemon)});
      keys.insert(keys.end(), {kEnter, "Y", "A", kBackspace, "B", kEnter, yes ? "Y" : "N", kSpace});
      break;
    case 2:
      keys = Join({keys, Typed(pokemon)});
      keys.insert(keys.end(), {kEnter, kRight, kDown, "A", kEnter, yes ? "Y" : "N"});
      keys.insert(keys.end(), {kBackspace, kBackspace, kBackspace, kEnter});
      break;
    case 3:
      keys.insert(keys.end(), static_cast<std::size_t>(number % 192), kRight);
      keys.insert(keys.end(), {kSpace, kBackspace, "A", kEnter, yes ? "Y" : "N"});
      break;
    case 4:
      keys.push_back("Y");
      for (int slot = 0; slot < 3; ++slot) {
        keys = Join({keys, Typed(std::to_string(1 + (number + 83 * slot) % 251))});
        keys.push_back(kEnter);
      }
      keys.push_back(yes ? "Y" : "N");
      break;
    case 5:
      keys.insert(keys.end(), static_cast<std::size_t>(number % 8), kLeft);
      keys.insert(keys.end(), {kDown, kRight, kUp, kUp, kLeft, kEsc});
      break;
    case 6:
      keys.insert(keys.end(), {kTab, kSpace, "C", kRight, kDown, kSpace, kTab, kUp, kSpace, kTab});
      keys.insert(keys.end(), static_cast<std::size_t>(number % 24), kRight);
      keys.insert(keys.end(), {kSpace, kEsc});
      break;
    case 7:
      keys.insert(keys.end(), static_cast<std::size_t>(number % 16), kRight);
      // A dialog, if the Pokemon has an editable evolution: slot 1, the next
      // type, the next target, then a level line or Enter or a time of day.
      keys.insert(keys.end(),
                  {kEnter, "1", kEnter, kRight, kEnter, kRight, kEnter, "5", kEnter, "2", kEsc});
      break;
    case 8:
      // A class, a trainer, a level stepped, a Pokemon put in or taken out,
      // the type changed, saved.
      keys.insert(keys.end(), static_cast<std::size_t>(number % 20), kDown);
      keys.insert(keys.end(), {kEnter, kEnter, kDown, kDown, kRight, yes ? kInsert : kDelete, kUp,
                               kRight, kEsc, kEsc, kEsc});
      break;
    case 9:
      // An attack and a field, a step, a typed value; saved or left.
      keys.insert(keys.end(), static_cast<std::size_t>(number % 8), kLeft);
      keys.insert(keys.end(), static_cast<std::size_t>(1 + number % 7), kDown);
      keys = Join({keys, {kRight, kPageUp, kEnter}, Typed(pokemon), {kEnter}});
      if (yes) {
        keys.push_back(kEsc);
      } else {
        keys.insert(keys.end(), {"Q", "Y"});
      }
      break;
    case 10:
      keys.insert(keys.end(), static_cast<std::size_t>(number % 61), kDown);
      keys = Join({keys, {kRight, kEnter}, Typed(pokemon), {kEnter, kPageDown}});
      if (yes) {
        keys.push_back(kEsc);
      } else {
        keys.insert(keys.end(), {"Q", "Y"});
      }
      break;
    case 11:
      // The list, a record, then a field stepped and a value typed into the next.
      keys.insert(keys.end(), static_cast<std::size_t>(variant % 6), kRight);
      keys.insert(keys.end(), {kDown, kRight});
      keys.insert(keys.end(), static_cast<std::size_t>(number % 24), kDown);
      keys = Join({keys, {kLeft, kDown, kEnter}, Typed(pokemon), {kEnter}});
      keys.insert(keys.end(), {yes ? kEsc : "Q", "Y"});
      break;
    case 12:
      // A Pokemon and a field, a step and a typed value, then a TM/HM bit.
      keys.insert(keys.end(), static_cast<std::size_t>(number % 8), kLeft);
      keys.insert(keys.end(), static_cast<std::size_t>(1 + number % 17), kDown);
      keys = Join({keys, {kRight, kPageUp, kEnter}, Typed(pokemon), {kEnter, kTab}});
      keys.insert(keys.end(), static_cast<std::size_t>(1 + number % 60), kDown);
      keys.push_back(kSpace);
      keys.insert(keys.end(), {yes ? kEsc : "Q", "Y"});
      break;
  }
  keys.push_back("Q");
  return keys;
}

// Keys of every table, so that random values reach each table's parser.
constexpr const char* kTextKeys[] = {
    "pokemon 1 name: ",
    "item 20 name: ",
    "item 256 name: ",
    "attack 1 name: ",
    "pokedex 1 kind: ",
    "pokedex 2 height: ",
    "pokedex 3 line 2: ",
    "starter 1: ",
    "evolve 1 count: ",
    "evolve 133 2: ",
    "evolve 2 1: ",
    "learn 1 count: ",
    "learn 1 3: ",
    "learn 251 12: ",
    "townmap johto row 3: ",
    "townmap tile 5 row 7: ",
    "game: ",
    "place JohtoMap: ",
    "trainer 1 1 count: ",
    "trainer 1 1 name: ",
    "trainer 3 1 type: ",
    "trainer 3 1 pokemon 1 attack 2: ",
    "trainer 1 1 pokemon 3: ",
    "attack 1 type: ",
    "attack 2 effect: ",
    "TM01: ",
    "MT01: ",
    "wild johto grass 1 day 2: ",
    "wild kanto water 1 rate: ",
    "",
};

std::string TextOf(const std::uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t at = 6; at < size;) {
    text += kTextKeys[data[at++] % std::size(kTextKeys)];
    while (at < size && data[at] != '\n') text += static_cast<char>(data[at++]);
    text += '\n';
    ++at;
  }
  return text;
}

void ApplyRandomText(const std::uint8_t* data, std::size_t size) {
  const Bytes image = BuildImage(data, 6);  // the base, cut where asked
  gsedit::RomFile rom;
  rom.OpenCopy("fuzz.gbc", image);
  try {
    const gsedit::TextApplied applied = gsedit::ApplyText(rom, TextOf(data, size), data[1] & 1);
    if (!applied.errors.empty()) {
      if (!applied.diff.empty() || !applied.changed.empty()) std::abort();
      return;
    }
    gsedit::RomFile changed;
    changed.OpenCopy("changed.gbc", applied.changed);
    const gsedit::TextApplied again = gsedit::ApplyText(changed, gsedit::DumpText(changed), false);
    if (!again.errors.empty() || again.changed != applied.changed) {
      std::fprintf(stderr, "the dump of the image a text left does not apply back unchanged\n");
      std::abort();
    }
  } catch (const gsedit::RomError&) {
    // Not an image of the games: refused.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  if (data[0] & 8) {
    ApplyRandomText(data, size);
    return 0;
  }
  const Bytes image = BuildImage(data, size);
  const int editor = 1 + data[1] % 12;
  const std::vector<std::string> keys = Script(editor, data[1] / 12, data[2]);
  gsedit::testing::RunReport report = gsedit::testing::RunChecked(image, keys, 200'000);
  gsedit::testing::DropKnownFailures(report, std::getenv("GSEDIT_FUZZ_IGNORE"));
  if (!report.failures.empty()) {
    std::fprintf(stderr, "editor %d on a %zu-byte image, keys %s\n", editor, image.size(),
                 gsedit::testing::ScriptSource(keys).c_str());
    for (const std::string& failure : report.failures)
      std::fprintf(stderr, "  %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
