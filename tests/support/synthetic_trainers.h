#pragma once
// The trainer parties of the synthetic images: the class pointers in bank
// 0x0E, the code that points at them (at 0x38100), the class names at the
// names pointers' entry 6, and parties laid out as the games lay them: each
// class's parties right where the next class's begin, a class without
// trainers sharing the next class's pointer, the rival's parties naming the
// starters, trainers of every party type, zeros from the last party to the
// bank's end. Made-up data, fewer trainers than the games hold.

#include <cstddef>
#include <utility>
#include <vector>

#include "support/synthetic_rom.h"

namespace gsedit::fixture {

struct SyntheticParty {
  std::size_t offset = 0;  // the name's first byte
  Bytes bytes;             // name, 0x50, type, Pokemon, 0xFF
  Bytes name;              // before the 0x50
  int type = 0;
  int count = 0;  // Pokemon
};

struct TrainerFacts {
  std::size_t pointers = 0;               // the class pointers, class 1 first
  std::size_t code = 0;                   // first byte of 3D 4F 06 00 21 LO HI 09 09 2A 66 6F FA
  std::size_t class_names = 0;            // the first class name (entry 6 of the names pointers)
  std::vector<Bytes> class_names_bytes;   // [class - 1], before each 0x50
  std::vector<std::size_t> class_starts;  // [class - 1]: where its pointer leads
  std::vector<std::vector<SyntheticParty>> parties;  // [class - 1], in order
  std::size_t first_party = 0;
  std::size_t parties_end = 0;                   // one past the last party's 0xFF
  std::size_t bank_end = 0x3C000;                // zeros from parties_end to here
  int rival_class = 0;                           // 0-based
  std::vector<int> empty_classes;                // 0-based; each shares the next class's pointer
  std::vector<std::size_t> rival_starter_bytes;  // the rival's species bytes that name a starter
};

// The image's parties; the layout's image is built first.
const TrainerFacts& SyntheticTrainerFacts(Layout layout = Layout::kGold);

// Called once by the builder: the parties, their pointers, the class names
// at `class_names_at` and the pointing code (added to `code`).
void WriteSyntheticTrainers(Bytes& image, Layout layout, std::size_t class_names_at,
                            std::vector<std::pair<std::size_t, std::size_t>>& code);

// The layout's image with parties added to the last class until exactly
// `zeros` zero bytes are left before the bank's end (at least 8 fewer than
// the image has); `added` gets how many parties were added. Checksums stale.
Bytes WithTrainerZeroRun(Layout layout, std::size_t zeros, int* added = nullptr);

// The offsets the game's walk finds trainer n (from 1) of a class at: from
// the class pointer, n - 1 0xFF bytes skipped, every byte tested.
std::size_t GameWalk(const Bytes& image, std::size_t pointers, int class_index, int n);

}  // namespace gsedit::fixture
