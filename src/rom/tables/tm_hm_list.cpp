/*
 * Reads, checks, writes and compares the list of attacks that TMs, HMs and Crystal's tutor teach.
 * The tutor's three attacks live in two places, the list and the immediates of a code routine, so
 * a write changes both together and a diff compares both. FindTutorCode locates that routine by
 * its bytes; the other functions take its place from the layout, where a negative value means it
 * is not known. Entries are numbered from 1 while list indexes start at 0, so entry e sits at
 * index e - 1.
 */
#include "rom/tables/tm_hm_list.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "rom/changed_bytes.h"

namespace gsedit {
namespace {

// Negative, so that it equals no image byte; this is why the pattern below holds ints.
constexpr int kAnyAttack = -1;
// The first jump at index 2 ends at 4 and skips 7 to reach 11, whose immediate is at 12. The
// second ends at 8 and skips 6 to reach 14, with its immediate at 15. Falling through loads the
// one at 9. This gives the order 12, 15, 9 of kTutorImmediates.
constexpr std::array<int, kTutorCodeLength> kTutorCode{
    0xFE,       0x01, 0x28, 0x07,       0xFE, 0x02, 0x28,       0x06, 0x3E,
    kAnyAttack, 0xC9, 0x3E, kAnyAttack, 0xC9, 0x3E, kAnyAttack, 0xC9};

bool TutorCodeAt(std::span<const std::uint8_t> image, std::size_t at) {
  if (at + kTutorCode.size() > image.size()) return false;
  for (std::size_t i = 0; i < kTutorCode.size(); ++i) {
    if (kTutorCode[i] != kAnyAttack && image[at + i] != kTutorCode[i]) return false;
  }
  return true;
}

// Image offset of one immediate, for tutor 0 to 2. The caller must have checked that tutor_code is
// not negative.
long long TutorByte(const RomLayout& layout, int tutor) {
  return layout.tutor_code + kTutorImmediates[static_cast<std::size_t>(tutor)];
}

}  // namespace

int TmHmCount(GameVersion version) {
  return kTmCount + kHmCount + (version == GameVersion::kCrystal ? kTutorCount : 0);
}

// Each kind counts from 1 again: entry 51 is HM01 and entry 58 is 58 - 50 - 7 = 1, so MT01. The
// range of the entry is not checked.
std::string TmHmEntryName(int entry) {
  const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (entry <= kTmCount) return "TM" + two(entry);
  if (entry <= kTmCount + kHmCount) return "HM" + two(entry - kTmCount);
  return "MT" + two(entry - kTmCount - kHmCount);
}

// Searches for the pattern's third byte and steps back two to test the whole pattern. Starting at
// begin + 2 keeps that step inside the image. The pattern's second 0x28, at index 6, is tried too
// but fails, as the bytes before it are 0xFE 0x02 and not 0xFE 0x01.
std::optional<long long> FindTutorCode(std::span<const std::uint8_t> image) {
  std::optional<long long> found;
  const std::uint8_t* const begin = image.data();
  const std::uint8_t* const end = begin + image.size();
  // 0x28 0x07: rarer than the code's first byte.
  for (const std::uint8_t* p = begin + 2; p < end; ++p) {
    p = static_cast<const std::uint8_t*>(std::memchr(p, 0x28, static_cast<std::size_t>(end - p)));
    if (p == nullptr) break;
    const auto at = static_cast<std::size_t>(p - begin) - 2;
    if (!TutorCodeAt(image, at)) continue;
    if (found) return std::nullopt;  // twice: neither is known to be the tutor's
    found = static_cast<long long>(at);
  }
  return found;
}

std::vector<std::uint8_t> ReadTmHmList(const RomFile& rom, const RomLayout& layout,
                                       GameVersion version) {
  const TablePlace& place = layout[Table::kTmHmMoves];
  if (!place.available() || place.offset < 0) return {};
  std::vector<std::uint8_t> list;
  for (int e = 0; e < TmHmCount(version); ++e)
    list.push_back(static_cast<std::uint8_t>(rom.ByteAt(place.offset + e)));
  return list;
}

std::optional<std::array<std::uint8_t, kTutorCount>> ReadTutorCode(const RomFile& rom,
                                                                   const RomLayout& layout) {
  if (layout.tutor_code < 0) return std::nullopt;
  std::array<std::uint8_t, kTutorCount> attacks{};
  for (int t = 0; t < kTutorCount; ++t)
    attacks[static_cast<std::size_t>(t)] =
        static_cast<std::uint8_t>(rom.ByteAt(TutorByte(layout, t)));
  return attacks;
}

// The first reason that applies is returned, range before duplicates. The entry's own place is
// skipped, so giving it the attack it already has is no duplicate.
TmHmRefusal CheckTmHmEntry(std::span<const std::uint8_t> list, int entry, int attack,
                           bool tutor_code_found) {
  if (attack < kTmHmField.min || attack > kTmHmField.max) return TmHmRefusal::kOutOfRange;
  for (std::size_t e = 0; e < list.size(); ++e) {
    if (static_cast<int>(e) + 1 != entry && list[e] == attack) return TmHmRefusal::kTwice;
  }
  // Without the code a tutor entry may still keep its present attack. The entry must lie within
  // the list, as it is used as an index here.
  if (IsTutorEntry(entry) && !tutor_code_found &&
      list[static_cast<std::size_t>(entry - 1)] != attack)
    return TmHmRefusal::kNoTutorCode;
  return TmHmRefusal::kNone;
}

std::string_view TmHmRefusalText(TmHmRefusal refusal) {
  switch (refusal) {
    case TmHmRefusal::kNone:
      return {};
    case TmHmRefusal::kOutOfRange:
      return "Attacks are 1 to 251: 0 would end the list.";
    case TmHmRefusal::kTwice:
      return "That attack is in the list already: the game finds only the first.";
    case TmHmRefusal::kNoTutorCode:
      return "The move tutor's code was not found: its attacks cannot change.";
  }
  return {};
}

void WriteTmHmList(RomFile& rom, const RomLayout& layout, GameVersion version,
                   std::span<const std::uint8_t> list) {
  const std::vector<std::uint8_t> old = ReadTmHmList(rom, layout, version);
  if (old.empty() || list.size() != old.size())
    throw std::invalid_argument("the TM/HM list is not there or has another length");
  // Changes are gathered first and written at the end, so a throw inside the loop leaves the image
  // untouched.
  ByteChanges changes;
  for (std::size_t e = 0; e < list.size(); ++e) {
    if (list[e] == old[e]) continue;
    const int entry = static_cast<int>(e) + 1;
    // Checks the new list against itself, and just for changed entries: a duplicate between two
    // unchanged entries does not block other edits. Passing true leaves the missing tutor code to
    // the test below.
    if (CheckTmHmEntry(list, entry, list[e], true) != TmHmRefusal::kNone)
      throw std::invalid_argument("the TM/HM list would be read wrongly");
    changes.emplace_back(layout.Offset(Table::kTmHmMoves) + static_cast<long long>(e), list[e]);
    if (!IsTutorEntry(entry)) continue;
    if (layout.tutor_code < 0) throw std::invalid_argument("the move tutor's code was not found");
    // Entry 58 gives tutor 0, whose immediate is at offset 12 of the code.
    changes.emplace_back(TutorByte(layout, entry - kTmCount - kHmCount - 1), list[e]);
  }
  WriteChangedBytes(rom, std::move(changes));
}

OwnedBytes TmHmListBytes(const RomLayout& layout, GameVersion version) {
  const long long at = layout.Offset(Table::kTmHmMoves);
  OwnedBytes runs;
  // One byte more than the entries, for the 0x00 that ends the list.
  if (at >= 0) runs.push_back({at, TmHmCount(version) + 1LL});
  if (layout.tutor_code >= 0 && version == GameVersion::kCrystal) {
    for (int t = 0; t < kTutorCount; ++t) runs.push_back({TutorByte(layout, t), 1});
  }
  return runs;
}

void DiffTmHmList(const DiffSide& old_side, const DiffSide& new_side, DiffReport& report) {
  const RomLayout& old_layout = old_side.layout();
  const RomLayout& new_layout = new_side.layout();
  report.Claim(TmHmListBytes(old_layout, old_side.version()));
  report.Claim(TmHmListBytes(new_layout, new_side.version()));
  const std::vector<std::uint8_t> old_list =
      ReadTmHmList(old_side.rom(), old_layout, old_side.version());
  const std::vector<std::uint8_t> new_list =
      ReadTmHmList(new_side.rom(), new_layout, new_side.version());
  // Gold against Crystal compares the 57 entries both have.
  const std::size_t both = std::min(old_list.size(), new_list.size());
  for (std::size_t e = 0; e < both; ++e) {
    if (old_list[e] == new_list[e]) continue;
    report.Line(TmHmEntryName(static_cast<int>(e) + 1) + ": " + old_side.MoveName(old_list[e]) +
                " -> " + new_side.MoveName(new_list[e]));
  }
  if (old_side.version() != GameVersion::kCrystal || new_side.version() != GameVersion::kCrystal)
    return;
  const auto old_code = ReadTutorCode(old_side.rom(), old_layout);
  const auto new_code = ReadTutorCode(new_side.rom(), new_layout);
  if (!old_code || !new_code) return;
  for (int t = 0; t < kTutorCount; ++t) {
    const auto i = static_cast<std::size_t>(t);
    const std::size_t e = static_cast<std::size_t>(kTmCount + kHmCount + t);
    // True when the code agreed with the list on both sides, so the entry's own line has already
    // told this change. A line follows when the code changed but differs from the list on either
    // side.
    const bool follows = e < both && (*old_code)[i] == old_list[e] && (*new_code)[i] == new_list[e];
    if ((*old_code)[i] == (*new_code)[i] || follows) continue;
    report.Line(TmHmEntryName(static_cast<int>(e) + 1) + " in the tutor's code: " +
                old_side.MoveName((*old_code)[i]) + " -> " + new_side.MoveName((*new_code)[i]));
  }
}

}  // namespace gsedit
