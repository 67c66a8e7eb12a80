#include "support/property_run.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "console/console.h"
#include "core/exit.h"
#include "flow/program.h"
#include "support/scenario.h"
#include "support/scripted_host.h"
#include "support/synthetic_rom.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the game data lies (0-based offsets).
constexpr std::size_t kImageSize = 2 * 1024 * 1024;
constexpr std::size_t kNameRecordsFirst =
    fixture::kPokemonNamesOffset;         // Pokemon 1's ten-byte name
constexpr std::size_t kNameRecordsLast =  // last byte of Pokemon 251's name
    fixture::kPokemonNamesOffset + fixture::kPokemonNameLength * fixture::kPokemonCount - 1;
constexpr std::size_t kItemNames =
    fixture::kItemNamesOffset;  // 0x50-ended item names, item 1 first
constexpr int kItemNameCount = fixture::kItemNameCount;
constexpr std::size_t kPokedexScan = fixture::kPokedexOffset;  // the entry scan starts here
constexpr int kPokedexEntries = 251;
constexpr std::array<std::size_t, 3> kStarterSlots = fixture::kStarterOffsets;
constexpr std::size_t kEvolutionLists = fixture::kEvolutionOffset;  // evolution list of Pokemon 1
constexpr int kPokemon = 251;
constexpr int kEditableEvolutionEntries = 15;      // five slots of three bytes
constexpr std::size_t kTrainerPointers = 0x3993E;  // the class pointers, then the parties
constexpr std::size_t kTrainerBankEnd = 0x3C000;
constexpr std::size_t kTownMaps[] = {fixture::kFirstMapOffset, fixture::kSecondMapOffset};
constexpr std::size_t kMapCells = 360;
constexpr std::size_t kTitle = 0x134;
constexpr std::uint8_t kEnd = 0x50;
constexpr std::uint8_t kLineEnd = 0x4E;         // between the lines of a Pokedex page
constexpr std::size_t kMoves = 0x41AFE;         // 251 attack records of 7 bytes
constexpr std::size_t kMovesLast = 0x421DA;     // the last record's last byte
constexpr std::size_t kTmHmList = 0x11A66;      // TM01 to HM07
constexpr std::size_t kTmHmListLast = 0x11A9E;  // HM07

constexpr std::size_t kBaseData = 0x51B0B;  // 251 base data records of 32 bytes

void Allow(std::vector<bool>& mask, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last && i < mask.size(); ++i) mask[i] = true;
}

void AllowItems(std::vector<bool>& mask, const Bytes& image) {
  // The whole list, to the 0x50 of its last name: a shorter name moves the
  // later ones up. Then the 0x50 codes right after it, up to the end of its
  // bank: what shorter names gave up, which a longer one takes back. Nothing
  // after that.
  std::size_t at = kItemNames;
  int ended = 0;
  for (; ended < kItemNameCount && at < image.size(); ++ended) {
    while (at < image.size() && image[at] != kEnd) ++at;
    ++at;
  }
  const std::size_t bank_end = (kItemNames / 0x4000 + 1) * 0x4000;
  if (ended == kItemNameCount && at <= image.size()) {
    while (at < image.size() && at < bank_end && image[at] == kEnd) ++at;
  }
  if (at > kItemNames) Allow(mask, kItemNames, at - 1);
}

// The code that points at a table is the synthetic image's (no damage
// reaches it, but an all-0x00 image or random bytes lack it).
bool CodeIntact(const Bytes& image, std::size_t code, std::size_t length) {
  static const Bytes synthetic = fixture::BuildSyntheticRom();
  return image.size() >= code + length &&
         std::equal(synthetic.begin() + code, synthetic.begin() + code + length,
                    image.begin() + code);
}

// A two-byte address, low byte first.
std::size_t Word(const Bytes& image, std::size_t at) { return image[at] | image[at + 1] << 8; }

// The program finds the entries through PokedexDataPointerTable where the
// code that finds it is the synthetic image's, its 251 addresses lie in the
// switchable banks and the file holds the four banks whole; else it counts
// them from the first.
bool PokedexThroughPointers(const Bytes& image) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts();
  constexpr std::size_t kCodeBytes = 24;  // the pointer code and the bank rule
  if (!CodeIntact(image, facts.code.pokedex_pointers, kCodeBytes)) return false;
  if (image.size() < facts.pokedex_pointers + 2 * kPokedexEntries) return false;
  for (std::size_t bank : facts.pokedex_banks) {
    if (image.size() < (bank + 1) * 0x4000) return false;
  }
  for (int k = 0; k < kPokedexEntries; ++k) {
    const std::size_t address = Word(image, facts.pokedex_pointers + 2 * k);
    if (address < 0x4000 || address > 0x7FFF) return false;
  }
  return true;
}

// Where entry n's head starts through the table: entries 1-64, 65-128,
// 129-192 and 193-251 each group in its bank.
std::size_t PokedexEntryPlace(const Bytes& image, int n) {
  const fixture::RomFacts& facts = fixture::SyntheticRomFacts();
  const std::size_t bank = facts.pokedex_banks[static_cast<std::size_t>(n - 1) / 64];
  return bank * 0x4000 + Word(image, facts.pokedex_pointers + 2 * static_cast<std::size_t>(n - 1)) -
         0x4000;
}

void AllowPokedex(std::vector<bool>& mask, const Bytes& image) {
  // The scan as the game data is laid out: head up to a 0x50, four bytes,
  // page 1 and page 2 each ended by 0x50. An entry's text is the lines of
  // its two pages; a longer block would run into the next entry. Where the
  // pointer table is found, each entry starts at its pointer instead.
  const bool through_pointers = PokedexThroughPointers(image);
  std::size_t next = kPokedexScan;
  for (int entry = 1; entry <= kPokedexEntries; ++entry) {
    if (through_pointers) next = PokedexEntryPlace(image, entry);
    while (next < image.size() && image[next] != kEnd) ++next;
    if (next >= image.size()) return;
    std::size_t at = next + 5;
    for (int page = 0; page < 2; ++page) {
      // The line ends stay where they are: lines keep their lengths.
      for (; at < image.size() && image[at] != kEnd; ++at) mask[at] = image[at] != kLineEnd;
      if (page == 0) ++at;
    }
    next = at + 2;
  }
}

// The walk over the lists from `start`: for Pokemon 1 to 251 an evolution
// list and a level-up list, each ended by a zero byte, no further than the
// lists' bank. Calls allow(offset) for the bytes the editor may change.
void AllowWalk(std::vector<bool>& mask, const Bytes& image, std::size_t start, bool evolution) {
  int pokemon = 1;
  bool in_evolution_list = true;
  int entry = 0;
  const std::size_t end = std::min(image.size(), fixture::kEvolutionBankEnd);
  for (std::size_t at = start; at < end && pokemon <= kPokemon; ++at) {
    const std::uint8_t b = image[at];
    if (b == 0) {
      if (!in_evolution_list) {
        ++pokemon;
        entry = 0;
      }
      in_evolution_list = !in_evolution_list;
      continue;
    }
    if (evolution && in_evolution_list && ++entry <= kEditableEvolutionEntries) mask[at] = true;
    if (!evolution && !in_evolution_list) mask[at] = true;
  }
}

bool IsKnownTitle(const Bytes& image) {
  if (image.size() < kTitle + 12) return false;
  const std::string title(image.begin() + kTitle, image.begin() + kTitle + 12);
  return title == "POKEMON_GLDA" || title == "POKEMON_SLVA";
}

bool StartsWith(const std::string& text, std::string_view lead) {
  return text.compare(0, lead.size(), lead) == 0;
}

std::string Hex(std::size_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%zX", value);
  return buffer;
}

// The level-up editor packs the lists again when one grew or shrank: the
// pointer table, the lists and the zeros after them up to the bank's end
// change, and nothing else may.
const std::size_t kEvolutionPointers =
    fixture::SyntheticRomFacts().evolution_pointers;  // bank 0x10
constexpr std::size_t kPointerBytes = 2 * kPokemon;
constexpr std::size_t kListsBankEnd = fixture::kEvolutionBankEnd;
constexpr std::size_t kListsBankBase =
    kListsBankEnd - 0x8000;  // offset of address 0x0000 in bank 0x10

std::size_t ListPlace(const Bytes& image, int n) {
  return kListsBankBase + Word(image, kEvolutionPointers + 2 * static_cast<std::size_t>(n - 1));
}

// The program finds the lists through EvosAttacksPointers, as the game does,
// where the code that points at the table is the synthetic image's and each
// of the table's 251 addresses lies in the bank and leads to two lists ended
// by a zero before the bank's end, in whatever order; else it walks from
// Pokemon 1's list, counting zeros.
bool ListsThroughPointers(const Bytes& image) {
  constexpr std::size_t kCodeBytes = 12;  // 0E 00 21 LO HI 06 00 09 09 2A 66 6F
  if (!CodeIntact(image, fixture::SyntheticRomFacts().code.evolution_pointers, kCodeBytes))
    return false;
  if (image.size() < kEvolutionPointers + kPointerBytes) return false;
  const std::size_t end = std::min(image.size(), kListsBankEnd);
  for (std::size_t entry = kEvolutionPointers; entry < kEvolutionPointers + kPointerBytes;
       entry += 2) {
    const std::size_t address = Word(image, entry);
    if (address < 0x4000 || address > 0x7FFF) return false;
    std::size_t at = kListsBankBase + address;
    for (int list = 0; list < 2; ++list, ++at) {
      while (at < end && image[at] != 0) ++at;
      if (at >= end) return false;
    }
  }
  return true;
}

// Each Pokemon's lists from its pointer: the bytes the editor may change.
void AllowListsAtPointers(std::vector<bool>& mask, const Bytes& image, bool evolution) {
  for (int n = 1; n <= kPokemon; ++n) {
    std::size_t at = ListPlace(image, n);
    for (int entry = 1; at < image.size() && image[at] != 0; ++at, ++entry) {
      if (evolution && entry <= kEditableEvolutionEntries) mask[at] = true;
    }
    for (++at; at < image.size() && image[at] != 0; ++at) {
      if (!evolution) mask[at] = true;
    }
  }
}

// The pointers changed, or a zero of the lists' bank appeared or went (the
// last list grew or shrank).
bool ListsMoved(const Bytes& before, const Bytes& after) {
  if (before.size() < kListsBankEnd || after.size() < before.size()) return false;
  if (!std::equal(before.begin() + kEvolutionPointers,
                  before.begin() + kEvolutionPointers + kPointerBytes,
                  after.begin() + kEvolutionPointers))
    return true;
  for (std::size_t at = std::min(ListPlace(before, 1), kListsBankEnd); at < kListsBankEnd; ++at) {
    if ((before[at] == 0) != (after[at] == 0)) return true;
  }
  return false;
}

// The bytes from `at` up to the next zero; `at` passes the zero.
Bytes UpToZero(const Bytes& image, std::size_t& at) {
  Bytes out;
  while (at < image.size() && image[at] != 0) out.push_back(image[at++]);
  ++at;
  return out;
}

// One past Pokemon 251's closing 0x00, through its pointer.
std::size_t ListsEnd(const Bytes& image) {
  std::size_t at = ListPlace(image, kPokemon);
  UpToZero(image, at);
  UpToZero(image, at);
  return at;
}

// How far the packed lists may reach: the bank's end where only zeros follow
// them, else their own end (a hack's other data after them stays).
std::size_t ListsRoomEnd(const Bytes& before) {
  const std::size_t end = ListsEnd(before);
  for (std::size_t at = end; at < kListsBankEnd; ++at) {
    if (before[at] != 0) return end;
  }
  return kListsBankEnd;
}

std::vector<bool> MovedListsMask(const Bytes& before) {
  std::vector<bool> mask(std::max(before.size(), kImageSize), false);
  AllowListsAtPointers(mask, before, false);
  Allow(mask, kEvolutionPointers, kEvolutionPointers + kPointerBytes - 1);
  Allow(mask, ListPlace(before, 1), ListsRoomEnd(before) - 1);
  return mask;
}

// After the lists moved: every evolution list reached through the new
// pointers is the one the old pointers reached, the lists follow one another
// from the first list's place, and zeros fill the room after the last one.
void CheckMovedLists(const std::string& what, const Bytes& before, const Bytes& after,
                     std::vector<std::string>& failures) {
  std::size_t next = ListPlace(before, 1);
  for (int n = 1; n <= kPokemon; ++n) {
    std::size_t old_at = ListPlace(before, n);
    std::size_t at = ListPlace(after, n);
    if (at != next) {
      failures.push_back(what + ": Pokemon " + std::to_string(n) + "'s lists at " + Hex(at) +
                         ", not right after the lists before them (" + Hex(next) + ")");
      return;
    }
    if (UpToZero(after, at) != UpToZero(before, old_at)) {
      failures.push_back(what + ": Pokemon " + std::to_string(n) +
                         "'s evolution list changed as the lists moved");
    }
    UpToZero(after, at);
    next = at;
  }
  const std::size_t room_end = ListsRoomEnd(before);
  for (std::size_t at = next; at < room_end && at < after.size(); ++at) {
    if (after[at] != 0) {
      failures.push_back(what + ": " + Hex(at) + " after the last list is not zero");
      return;
    }
  }
}

// The scripted frontend, watching which main menu key the program consumes
// and how each editor visit ended.
// The editor a menu key opens, by its number in Editor; 0 for none.
int EditorOfKey(char key) {
  for (int e = static_cast<int>(Editor::kNames); e <= static_cast<int>(Editor::kBaseStats); ++e) {
    if (EditorKey(static_cast<Editor>(e)) == key) return e;
  }
  return 0;
}

class WatchedHost : public ScriptedHost {
 public:
  std::function<void()> on_menu_entry;
  std::function<void(Editor)> on_editor;

  void Present(const Console& console) override {
    ScriptedHost::Present(console);
    if (console.mode() != ScreenMode::kText) return;
    if (StartsWith(console.RowText(1), "That is not a valid Pokemon Gold or Silver rom.")) {
      warned = true;
    }
    const bool menu = StartsWith(console.RowText(5), "What would you like to edit?") &&
                      StartsWith(console.RowText(15), "Please make a selection");
    if (menu && !in_menu_) {
      in_menu_ = true;
      on_menu_entry();
    }
  }

  std::string NextKey() override {
    std::string key = ScriptedHost::NextKey();
    if (key.empty()) return key;
    if (in_menu_) {
      const char c = key.size() == 1 ? static_cast<char>(std::toupper(key[0])) : '\0';
      const int editor = EditorOfKey(c);
      if (editor != 0) {
        in_menu_ = false;
        on_editor(static_cast<Editor>(editor));
      } else if (c == 'Q') {
        in_menu_ = false;
      }
      return key;
    }
    last_key = key;
    // The name editor's closing key wait takes any key, N included. (A name
    // decoded with line ends moves that text down from row 8.)
    after_change = false;
    for (int row = 1; row <= kTextRows && console() != nullptr; ++row) {
      after_change =
          after_change || StartsWith(console()->RowText(row), "The name has been changed");
    }
    return key;
  }

  bool warned = false;
  std::string last_key;
  bool after_change = false;

 private:
  bool in_menu_ = false;
};

struct Checker {
  const Bytes& original;
  std::vector<std::string>& failures;

  // The file keeps its size, and every changed offset must be allowed by the
  // mask (or be the credit patch). The mask is made only when something
  // changed outside the credit patch.
  void Check(const std::string& what, const Bytes& before, const Bytes& after,
             const std::function<std::vector<bool>()>& make_mask) {
    if (after.size() < before.size()) {
      failures.push_back(what + ": the file shrank from " + std::to_string(before.size()) + " to " +
                         std::to_string(after.size()) + " bytes");
    }
    if (after.size() > before.size()) {
      failures.push_back(what + ": the file grew from " + std::to_string(before.size()) + " to " +
                         std::to_string(after.size()) + " bytes");
    }
    const std::vector<std::size_t> changed = Changed(before, after);
    if (changed.empty()) return;
    std::vector<bool> mask;
    if (make_mask) mask = make_mask();
    std::vector<std::string> bad;
    int count = 0;
    for (std::size_t i : changed) {
      const bool beyond = i >= before.size();
      const bool allowed = (i < mask.size() && mask[i]) ||
                           (i >= kCreditPatchRange.first && i <= kCreditPatchRange.last);
      if (allowed) continue;
      if (++count <= 6) {
        bad.push_back(Hex(i) + " " + (beyond ? std::string("(new)") : Hex(before[i])) + "->" +
                      Hex(after[i]));
      }
    }
    if (count > 0) {
      std::string line =
          what + ": " + std::to_string(count) + " byte(s) changed outside its regions:";
      for (const std::string& b : bad) line += " " + b;
      failures.push_back(line);
    }
  }

  // Offsets whose byte differs; past the old end, the non-zero bytes only
  // (zeros there are the gap a write past the end leaves).
  static std::vector<std::size_t> Changed(const Bytes& before, const Bytes& after) {
    std::vector<std::size_t> changed;
    constexpr std::size_t kChunk = 4096;
    const std::size_t common = std::min(before.size(), after.size());
    for (std::size_t at = 0; at < common; at += kChunk) {
      const std::size_t n = std::min(kChunk, common - at);
      if (std::memcmp(before.data() + at, after.data() + at, n) == 0) continue;
      for (std::size_t i = at; i < at + n; ++i) {
        if (before[i] != after[i]) changed.push_back(i);
      }
    }
    for (std::size_t i = common; i < after.size(); ++i) {
      if (after[i] != 0) changed.push_back(i);
    }
    return changed;
  }
};

// The wild Pokemon records at Gold's places in bank 0x0A (where the images
// keep them and their code points): from each list's start, record by record
// up to a record starting 0xFF or the bank's end. The closing 0xFF is no
// record's byte.
void AllowWildRecords(std::vector<bool>& mask, const Bytes& image) {
  constexpr std::size_t kWildBankEnd = 0x2C000;
  constexpr std::pair<std::size_t, std::size_t> kLists[] = {
      {0x2AB35, 47}, {0x2B669, 9}, {0x2B7C0, 47}, {0x2BD43, 9}, {0x2BE1C, 47}, {0x2BED9, 9}};
  for (const auto& [first, size] : kLists) {
    for (std::size_t at = first; at + size <= kWildBankEnd && at < image.size(); at += size) {
      if (image[at] == 0xFF) break;
      Allow(mask, at, at + size - 1);
    }
  }
}

const char* EditorName(Editor editor) {
  switch (editor) {
    case Editor::kNames:
      return "names";
    case Editor::kPokedex:
      return "Pokedex";
    case Editor::kItems:
      return "items";
    case Editor::kStarters:
      return "starters";
    case Editor::kLearnset:
      return "level-up attacks";
    case Editor::kTownMap:
      return "town map";
    case Editor::kEvolution:
      return "evolutions";
    case Editor::kTrainers:
      return "trainers";
    case Editor::kAttackData:
      return "attack data";
    case Editor::kTmHm:
      return "TMs and HMs";
    case Editor::kWildMons:
      return "wild Pokemon";
    case Editor::kBaseStats:
      return "base stats";
  }
  return "?";
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  Bytes bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  bytes.resize(static_cast<std::size_t>(std::max(size, 0L)));
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  bytes.resize(got);
  std::fclose(file);
  return bytes;
}

std::vector<bool> EditorMask(Editor editor, const std::vector<std::uint8_t>& image) {
  std::vector<bool> mask(std::max(image.size(), kImageSize), false);
  switch (editor) {
    case Editor::kNames:
      Allow(mask, kNameRecordsFirst, kNameRecordsLast);
      break;
    case Editor::kPokedex:
      AllowPokedex(mask, image);
      break;
    case Editor::kItems:
      AllowItems(mask, image);
      break;
    case Editor::kStarters:
      for (std::size_t slot : kStarterSlots) Allow(mask, slot, slot);
      // The synthetic balls' picture, cry and name follow the gift.
      for (const fixture::StarterBall& ball : fixture::SyntheticRomFacts().starter_balls) {
        for (std::size_t at : {ball.picture, ball.cry, ball.name}) Allow(mask, at, at);
      }
      break;
    case Editor::kLearnset:
      if (ListsThroughPointers(image)) {
        AllowListsAtPointers(mask, image, false);
      } else {
        AllowWalk(mask, image, kEvolutionLists, false);
      }
      break;
    case Editor::kTownMap:
      for (std::size_t map : kTownMaps) Allow(mask, map, map + kMapCells - 1);
      break;
    case Editor::kEvolution:
      if (ListsThroughPointers(image)) {
        AllowListsAtPointers(mask, image, true);
      } else {
        AllowWalk(mask, image, kEvolutionLists, true);
      }
      break;
    case Editor::kTrainers:
      // The class pointers and the parties, to the end of their bank.
      Allow(mask, kTrainerPointers, kTrainerBankEnd - 1);
      break;
    case Editor::kAttackData:
      Allow(mask, kMoves, kMovesLast);
      break;
    case Editor::kTmHm:
      Allow(mask, kTmHmList, kTmHmListLast);
      break;
    case Editor::kWildMons:
      AllowWildRecords(mask, image);
      break;
    case Editor::kBaseStats:
      // Every record's fields and TM/HM bits: never its species byte, bytes
      // 14 and 16, the picture size or the unused bytes 18 to 21.
      for (std::size_t record = kBaseData; record < kBaseData + 251 * 32; record += 32) {
        Allow(mask, record + 1, record + 13);
        Allow(mask, record + 15, record + 15);
        Allow(mask, record + 22, record + 31);
      }
      break;
  }
  return mask;
}

char EditorKey(Editor editor) {
  constexpr char kKeys[] = "?1234567C9AB8";
  const auto n = static_cast<std::size_t>(editor);
  return n < sizeof kKeys - 1 ? kKeys[n] : '?';
}

RunReport RunChecked(const std::vector<std::uint8_t>& image, const std::vector<std::string>& keys,
                     long poll_limit, const std::string& file_name) {
  RunReport report;
  TempDir dir;
  const std::string path = dir.File(file_name);
  WriteFileBytes(path, image);

  WatchedHost host;
  for (const std::string& key : keys) host.Key(key);
  host.set_poll_limit(poll_limit);
  host.set_idle_after_script(20);
  Console console{host};

  Checker checker{image, report.failures};
  Bytes before = image;
  std::optional<VisitRecord> visit;
  auto close_visit = [&](const Bytes& now) {
    if (!visit) return;
    const std::string what = "visit " + std::to_string(report.visits.size() + 1) + " (" +
                             EditorName(visit->editor) + ")";
    visit->answered_no =
        visit->returned && (host.last_key == "N" || host.last_key == "n") && !host.after_change;
    visit->wrote = before != now;
    if (visit->answered_no) {
      checker.Check(what + ", left with N", before, now, {});
    } else {
      const Editor editor = visit->editor;
      if (editor == Editor::kLearnset && ListsMoved(before, now)) {
        checker.Check(what + ", the lists moved", before, now,
                      [&] { return MovedListsMask(before); });
        CheckMovedLists(what, before, now, report.failures);
      } else {
        checker.Check(what, before, now, [&] { return EditorMask(editor, before); });
      }
    }
    report.visits.push_back(*visit);
    visit.reset();
  };

  host.on_menu_entry = [&] {
    Bytes now = ReadWholeFile(path);
    if (!report.reached_menu) {
      report.reached_menu = true;
      checker.Check("before the first main menu", before, now, {});
    } else if (visit) {
      visit->returned = true;
      close_visit(now);
    }
    before = std::move(now);
  };
  host.on_editor = [&](Editor editor) {
    visit = VisitRecord{editor};
    host.last_key.clear();
    host.after_change = false;
  };

  try {
    report.status = RunProgram(console, ProgramOptions{path});
  } catch (const ProgramExit& exit) {
    report.status = exit.status;
    report.exit_message = exit.message;
  } catch (const ScriptEnded& ended) {
    report.runaway = ended.poll_limit;
  } catch (const std::exception& e) {
    report.crashed = true;
    report.failures.push_back(std::string("an exception escaped the program: ") + e.what());
  }
  report.polls = host.polls();
  report.warned = host.warned;

  const Bytes final_bytes = ReadWholeFile(path);
  if (report.runaway) {
    report.failures.push_back("the run polled more than " + std::to_string(poll_limit) +
                              " times: a runaway loop");
  }
  // On an image cut short (which gets the warning) an editor's write past its
  // end is refused whole, and ends the run.
  const bool refused_past_end =
      report.warned && report.status == kExitFailure &&
      report.exit_message.ends_with(" reaches past the end of the file (" +
                                    std::to_string(image.size()) + " bytes); nothing was written");
  if (report.status != -1 && report.status != kExitOk && !refused_past_end) {
    report.failures.push_back("the program ended with status " + std::to_string(report.status) +
                              ": " + report.exit_message);
  }
  if (!report.reached_menu) {
    checker.Check("without reaching the main menu", image, final_bytes, {});
  } else {
    close_visit(final_bytes);
  }
  if (!IsKnownTitle(image) && report.reached_menu && !report.warned) {
    report.failures.push_back(
        "an image with an unknown title reached the menu without the warning");
  }
  return report;
}

void DropKnownFailures(RunReport& report, const char* known) {
  if (known == nullptr || *known == '\0') return;
  std::vector<std::string> texts;
  std::stringstream list(known);
  for (std::string text; std::getline(list, text, ',');) {
    if (!text.empty()) texts.push_back(text);
  }
  std::erase_if(report.failures, [&](const std::string& failure) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return failure.find(t) != std::string::npos; });
  });
}

// ---- Key scripts ------------------------------------------------------------

namespace {

class ScriptMaker {
 public:
  explicit ScriptMaker(std::mt19937_64& rng) : rng_(rng) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }

  void Key(const std::string& key) { keys_.push_back(key); }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) Key(key);
  }
  void Repeat(const std::string& key, int times) {
    for (int i = 0; i < times; ++i) Key(key);
  }
  void Line(const std::string& text) {
    for (char c : text) Key(std::string(1, c));
    Key(keys::kEnter);
  }

  // A typed number: mostly one in range, sometimes one of the awkward lines.
  std::string Number(int lo, int hi) {
    static const std::vector<std::string> kAwkward{
        "0",    "252", "-3",    "abc", "2.5", "1.5", "1e39", "1D400", " 7", "12abc", "999999999999",
        "&H10", ".5",  "100.5", "0.6", "1E2", "-0",  "3,4",  "\x82",  "%",  "1 6"};
    if (Chance(0.75)) return std::to_string(Int(lo, hi));
    return Pick(kAwkward);
  }

  // Any key at all, now and then.
  void Noise(int most) {
    static const std::vector<std::string> kAny{keys::kUp,
                                               keys::kDown,
                                               keys::kLeft,
                                               keys::kRight,
                                               keys::kEnter,
                                               keys::kEsc,
                                               keys::kTab,
                                               keys::kSpace,
                                               keys::kBackspace,
                                               "Y",
                                               "N",
                                               "y",
                                               "n",
                                               "A",
                                               "z",
                                               "Q",
                                               "q",
                                               "C",
                                               "0",
                                               "5",
                                               "9",
                                               ".",
                                               ",",
                                               "-",
                                               "#",
                                               "*",
                                               "?",
                                               "'",
                                               std::string{'\0', ';'},
                                               std::string{'\0', 'G'},
                                               std::string{'\0', 'S'},
                                               std::string{'\0', 'I'},
                                               "\x01",
                                               "\x7f",
                                               "\x82",
                                               "\xdb",
                                               "\xff",
                                               "\x1b[A",
                                               "\n"};
    const int n = Int(0, most);
    for (int i = 0; i < n; ++i) Key(Pick(kAny));
  }

  void TextKeys(int most) {
    static const std::vector<std::string> kText{"A", "B", "M", "E", "W", "Z", "a", "q",   "z",
                                                " ", ".", ",", "-", "#", "1", "?", "\x82"};
    const int n = Int(0, most);
    for (int i = 0; i < n; ++i) Key(Chance(0.15) ? keys::kBackspace : Pick(kText));
  }

  std::string YesNo(double yes) {
    if (Chance(0.15)) return Chance(0.5) ? "y" : "n";
    return Chance(yes) ? "Y" : "N";
  }

  void Arrows(int most, const std::vector<std::string>& weighted) {
    const int n = Int(0, most);
    for (int i = 0; i < n; ++i) Key(Pick(weighted));
  }

  void Names() {
    for (int i = Int(0, 1); i > 0; --i) Line(Number(1, 251));
    Line(std::to_string(Int(1, 251)));
    Noise(1);
    Key(YesNo(0.8));
    TextKeys(14);
    Key(keys::kEnter);
    Noise(1);
    Key(YesNo(0.7));
    Key(Chance(0.5) ? "n" : keys::kSpace);  // the closing key wait
    if (Chance(0.8)) {                      // back from wherever the keys left it
      Repeat(keys::kBackspace, 12);
      Keys({keys::kEnter, "N", keys::kBackspace, keys::kEnter});
    }
  }

  void Pokedex() {
    const std::vector<std::string> moves{keys::kUp,    keys::kDown, keys::kLeft,     keys::kRight,
                                         keys::kRight, keys::kDown, keys::kBackspace};
    for (int round = Int(1, 2); round > 0; --round) {
      Line(Number(1, 251));
      Arrows(10, moves);
      TextKeys(10);
      Noise(1);
      Key(keys::kEnter);
      Key(YesNo(0.6));
    }
    if (Chance(0.8)) {
      Repeat(keys::kBackspace, 8);
      Keys({keys::kEnter, keys::kEnter, "N"});
      Repeat(keys::kBackspace, 8);
      Key(keys::kEnter);
    }
  }

  void Items() {
    const std::vector<std::string> moves{keys::kRight, keys::kRight, keys::kRight, keys::kLeft,
                                         keys::kRight};
    Arrows(25, moves);
    Noise(1);
    Key(keys::kSpace);
    Repeat(keys::kBackspace, Int(0, 6));
    TextKeys(8);
    Key(keys::kEnter);
    Key(YesNo(0.7));
    if (Chance(0.8)) Keys({keys::kSpace, keys::kEnter, "N"});
  }

  void Starters() {
    Key(YesNo(0.8));
    for (int slot = 0; slot < 3; ++slot) {
      if (Chance(0.2)) Line(Number(1, 251));
      Line(std::to_string(Int(1, 251)) + (Chance(0.15) ? ".5" : ""));
    }
    Key(YesNo(0.7));
    if (Chance(0.8)) {
      Key("N");
      Repeat(keys::kBackspace, 4);
      Keys({"1", keys::kEnter, "1", keys::kEnter, "1", keys::kEnter, "N"});
    }
  }

  void Learnset() {
    const std::vector<std::string> moves{keys::kUp,    keys::kDown,   keys::kDown,
                                         keys::kLeft,  keys::kRight,  keys::kRight,
                                         keys::kRight, keys::kInsert, keys::kDelete};
    Arrows(40, moves);
    Noise(2);
    Key(keys::kEsc);
  }

  void TownMap() {
    const std::vector<std::string> moves{keys::kUp,    keys::kDown, keys::kLeft,
                                         keys::kRight, keys::kTab,  keys::kSpace,
                                         keys::kSpace, "C",         "c"};
    Arrows(40, moves);
    Noise(2);
    Key(keys::kEsc);
  }

  void Trainers() {
    const std::vector<std::string> moves{keys::kUp,     keys::kDown,  keys::kDown,  keys::kLeft,
                                         keys::kRight,  keys::kRight, keys::kEnter, keys::kInsert,
                                         keys::kDelete, keys::kEsc};
    Arrows(12, {keys::kDown, keys::kDown, keys::kUp});
    Key(keys::kEnter);
    Key(keys::kEnter);
    Arrows(30, moves);
    if (Chance(0.3)) Line(Number(0, 255));
    Noise(2);
    Keys({keys::kEsc, keys::kEsc, keys::kEsc});
  }

  void WildMons() {
    const std::vector<std::string> moves{keys::kUp,   keys::kDown,  keys::kDown, keys::kDown,
                                         keys::kLeft, keys::kRight, keys::kRight};
    for (int round = Int(1, 3); round > 0; --round) {
      Arrows(20, moves);
      if (Chance(0.5)) {
        Key(keys::kEnter);
        Line(Chance(0.7) ? Number(0, 255)
                         : Pick(std::vector<std::string>{"ROUTE_29", "3 44", "x"}));
      }
      Noise(1);
    }
    if (Chance(0.3)) {
      Keys({"Q", "Y"});  // without changes Q leaves at once: the menu passes over Y
    } else {
      Key(keys::kEsc);
    }
  }

  void Evolution() {
    const std::vector<std::string> turns{keys::kRight, keys::kRight, keys::kLeft};
    const std::vector<std::string> choices{keys::kLeft, keys::kRight, keys::kRight};
    for (int round = Int(0, 2); round > 0; --round) {
      Arrows(8, turns);
      Key(keys::kEnter);
      if (Chance(0.5)) Line(Number(1, 3));  // which slot, when there are several
      Arrows(4, choices);                   // the type
      Key(keys::kEnter);
      Arrows(6, choices);  // the target
      Key(keys::kEnter);
      // The parameter: a level line, Enter on an item, or a time of day key.
      Line(Number(1, 100));
      Key(std::to_string(Int(1, 3)));
      Noise(1);
    }
    if (Chance(0.3)) {
      // The picture view: other Pokemon, Unown's letters, back.
      Key("P");
      Arrows(6, {keys::kLeft, keys::kRight, keys::kUp, keys::kDown});
      Key(keys::kEsc);
    }
    Key(keys::kEsc);
  }

  void AttackData() {
    const std::vector<std::string> moves{keys::kUp,     keys::kDown,     keys::kDown,
                                         keys::kLeft,   keys::kRight,    keys::kRight,
                                         keys::kPageUp, keys::kPageDown, keys::kEnter};
    static const std::vector<std::string> kNames{"tackle", "fire", "leech hit", "x", ""};
    for (int round = Int(1, 3); round > 0; --round) {
      Arrows(12, moves);
      if (keys_.back() == keys::kEnter) Line(Chance(0.5) ? Number(0, 255) : Pick(kNames));
    }
    Noise(2);
    if (Chance(0.3)) Keys({"q", YesNo(0.5)});
    Key(keys::kEsc);
  }

  void TmHm() {
    const std::vector<std::string> moves{keys::kUp,     keys::kDown,     keys::kLeft, keys::kRight,
                                         keys::kPageUp, keys::kPageDown, keys::kEnter};
    static const std::vector<std::string> kNames{"tackle", "star kick", "beat up", "0", ""};
    for (int round = Int(1, 3); round > 0; --round) {
      Arrows(12, moves);
      if (keys_.back() == keys::kEnter) Line(Chance(0.5) ? Number(1, 251) : Pick(kNames));
    }
    Noise(2);
    if (Chance(0.3)) Keys({"q", YesNo(0.5)});
    Key(keys::kEsc);
  }

  void BaseStats() {
    const std::vector<std::string> moves{keys::kUp,    keys::kDown,  keys::kDown,   keys::kLeft,
                                         keys::kRight, keys::kRight, keys::kPageUp, keys::kPageDown,
                                         keys::kTab,   keys::kSpace, keys::kEnter};
    static const std::vector<std::string> kNames{"fire", "marble", "slow", "dragon", "x", ""};
    Key(keys::kDown);  // off the Pokemon's number, onto the first field
    for (int round = Int(1, 3); round > 0; --round) {
      Arrows(14, moves);
      if (keys_.back() == keys::kEnter) Line(Chance(0.5) ? Number(0, 300) : Pick(kNames));
    }
    Noise(2);
    if (Chance(0.3)) Keys({"q", YesNo(0.5)});
    Key(keys::kEsc);
  }

  std::vector<std::string> Make() {
    Key("Y");           // continue past the unknown-title warning
    Key(keys::kSpace);  // its "press any key"
    for (int visits = Int(1, 4); visits > 0; --visits) {
      if (Chance(0.1)) Noise(2);
      const int editor = Int(1, 12);
      Key(std::string(1, EditorKey(static_cast<Editor>(editor))));
      switch (editor) {
        case 1:
          Names();
          break;
        case 2:
          Pokedex();
          break;
        case 3:
          Items();
          break;
        case 4:
          Starters();
          break;
        case 5:
          Learnset();
          break;
        case 6:
          TownMap();
          break;
        case 7:
          Evolution();
          break;
        case 8:
          Trainers();
          break;
        case 9:
          AttackData();
          break;
        case 10:
          TmHm();
          break;
        case 11:
          WildMons();
          break;
        case 12:
          BaseStats();
          break;
      }
      if (Chance(0.1)) Noise(4);
    }
    if (Chance(0.5)) Key("Q");
    return std::move(keys_);
  }

 private:
  std::mt19937_64& rng_;
  std::vector<std::string> keys_;
};

void Damage(Bytes& image, std::mt19937_64& rng) {
  auto pick = [&](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
  };
  // Regions the editors walk, where damage hurts most.
  const std::vector<std::pair<std::size_t, std::size_t>> regions{
      {0x429B3, 0x43E57},   {0x1B0000, 0x1B0955}, {0x1B0B74, 0x1B1541}, {0x1B1574, 0x1B1EE1},
      {0x1A0000, 0x1AFFFF}, {0xF8C94, 0xF8FC3},   {0x91F52, 0x92224},   {0x134, 0x13F},
      {0x1800F6, 0x180174}, {0x3993E, 0x3A55C},   {0x41AFE, 0x421DA},   {0x11A66, 0x11AA0},
      {0x509AE, 0x50A80},   {0x2AB35, 0x2BEE2},   {0x51B0B, 0x53A6A}};
  for (int hits = static_cast<int>(pick(1, 6)); hits > 0; --hits) {
    const auto& region = regions[pick(0, regions.size() - 1)];
    const std::size_t first = pick(region.first, region.second);
    const int how = static_cast<int>(pick(0, 3));
    const std::size_t length = how == 0 ? pick(1, 4) : pick(1, 600);
    static constexpr std::uint8_t kFills[] = {0x00, 0x50, 0xFF, 0x4E};
    for (std::size_t i = first; i < first + length && i < image.size(); ++i) {
      image[i] = how == 3 ? static_cast<std::uint8_t>(pick(0, 255)) : kFills[pick(0, 3)];
      if (how == 1) image[i] = kFills[(first / 7) % 4];  // one long run of one value
    }
  }
}

}  // namespace

std::vector<std::string> RandomScript(std::mt19937_64& rng) { return ScriptMaker(rng).Make(); }

std::string Describe(const RunReport& report) {
  std::string out;
  for (const std::string& failure : report.failures) out += "  " + failure + "\n";
  out += "  visits:";
  for (const VisitRecord& visit : report.visits) {
    out += " " + std::string(1, EditorKey(visit.editor)) + (visit.returned ? "" : "(open)") +
           (visit.answered_no ? "(N)" : "");
  }
  out += "\n  polls: " + std::to_string(report.polls) + ", status " + std::to_string(report.status);
  return out;
}

std::mt19937_64 RunRandom(std::uint64_t seed, int run) {
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                    static_cast<std::uint32_t>(run)};
  return std::mt19937_64(seq);
}

const char* ImageKindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::kRandomBytes:
      return "random bytes";
    case ImageKind::kDamagedSynthetic:
      return "damaged synthetic";
    case ImageKind::kTruncated:
      return "truncated synthetic";
    case ImageKind::kAllZero:
      return "all 0x00";
    case ImageKind::kAll50:
      return "all 0x50";
    case ImageKind::kAllFF:
      return "all 0xFF";
  }
  return "?";
}

std::vector<std::uint8_t> MakeImage(ImageKind kind, std::mt19937_64& rng) {
  switch (kind) {
    case ImageKind::kRandomBytes: {
      Bytes image(kImageSize);
      for (std::size_t i = 0; i < image.size(); i += 8) {
        const std::uint64_t word = rng();
        for (int b = 0; b < 8; ++b) image[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
      }
      return image;
    }
    case ImageKind::kDamagedSynthetic: {
      Bytes image = fixture::BuildSyntheticRom();
      Damage(image, rng);
      return image;
    }
    case ImageKind::kTruncated: {
      Bytes image = fixture::BuildSyntheticRom();
      // Half of the cuts fall near the places where the data lies.
      static constexpr std::size_t kEdges[] = {0,        0x134,    0x140,    0x429B5,  0x43000,
                                               0x91F52,  0x920BB,  0xE4000,  0xE41CB,  0xF8C94,
                                               0x1800F6, 0x1A0000, 0x1A4000, 0x1B0000, 0x1B0B74,
                                               0x1B1000, 0x1B1574, 0x1FFFFF, 0x51B0B,  0x53A6B};
      std::size_t cut = std::uniform_int_distribution<std::size_t>(0, kImageSize)(rng);
      if (std::bernoulli_distribution(0.5)(rng)) {
        cut = kEdges[std::uniform_int_distribution<std::size_t>(0, std::size(kEdges) - 1)(rng)] +
              std::uniform_int_distribution<std::size_t>(0, 16)(rng);
      }
      image.resize(std::min(cut, kImageSize));
      return image;
    }
    case ImageKind::kAllZero:
      return Bytes(kImageSize, 0x00);
    case ImageKind::kAll50:
      return Bytes(kImageSize, 0x50);
    case ImageKind::kAllFF:
      return Bytes(kImageSize, 0xFF);
  }
  return {};
}

std::string ScriptSource(const std::vector<std::string>& keys) {
  std::ostringstream out;
  out << "{";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out << ", ";
    const std::string& key = keys[i];
    if (key == keys::kUp)
      out << "kUp";
    else if (key == keys::kDown)
      out << "kDown";
    else if (key == keys::kLeft)
      out << "kLeft";
    else if (key == keys::kRight)
      out << "kRight";
    else if (key == keys::kEnter)
      out << "kEnter";
    else if (key == keys::kEsc)
      out << "kEsc";
    else if (key == keys::kTab)
      out << "kTab";
    else if (key == keys::kBackspace)
      out << "kBackspace";
    else {
      out << "std::string(\"";
      for (unsigned char c : key) {
        if (c == '"' || c == '\\')
          out << '\\' << c;
        else if (c >= 0x20 && c < 0x7F)
          out << c;
        else {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\x%02x\" \"", c);
          out << buffer;
        }
      }
      out << "\", " << key.size() << ")";
    }
  }
  out << "}";
  return out.str();
}

}  // namespace gsedit::testing
