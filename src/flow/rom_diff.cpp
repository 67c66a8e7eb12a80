#include "flow/rom_diff.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>

#include "console/file_name_display.h"
#include "core/hex.h"
#include "rom/checksum.h"
#include "rom/identify.h"
#include "rom/layout.h"
#include "rom/tables.h"
#include "rom/tables/copyright_gfx.h"
#include "rom/tables/diff.h"
#include "rom/tables/town_map.h"
#include "text/encode.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kNoTradeItem = 0xFF;

std::string GameName(GameVersion version) {
  if (version == GameVersion::kUnknown) return "unknown";
  return "Pok\u00E9mon " + std::string(GameVersionName(version));
}

using Side = DiffSide;

// An evolution list cut into its records: type 5 takes four bytes, types 1
// to 4 three; an unknown type takes the rest of the list.
std::vector<Bytes> Records(const Bytes& list) {
  std::vector<Bytes> records;
  std::size_t i = 0;
  while (i < list.size()) {
    const int type = list[i];
    std::size_t length = type == 5 ? 4 : (type >= 1 && type <= 4 ? 3 : list.size() - i);
    length = std::min(length, list.size() - i);
    records.emplace_back(list.begin() + static_cast<long>(i),
                         list.begin() + static_cast<long>(i + length));
    i += length;
  }
  return records;
}

std::string RecordText(const Side& side, const Bytes& record) {
  const int type = record[0];
  const bool whole = record.size() == (type == 5 ? 4u : 3u);
  if (!whole || type < 1 || type > 5) return RawBytes(record);
  const std::string target = side.PokemonName(record.back());
  switch (type) {
    case 1:
      return "level " + std::to_string(record[1]) + " " + target;
    case 2:
      return "item " + side.ItemName(record[1]) + " " + target;
    case 3:
      if (record[1] == kNoTradeItem) return "trade " + target;
      return "trade holding " + side.ItemName(record[1]) + " " + target;
    case 4: {
      static constexpr std::array<const char*, 4> kTimes = {"", "", " by day", " at night"};
      if (record[1] < 1 || record[1] > 3) return RawBytes(record);
      return std::string("happiness") + kTimes[record[1]] + " " + target;
    }
    default: {
      static constexpr std::array<const char*, 4> kStats = {"", "attack > defence",
                                                            "attack < defence", "attack = defence"};
      if (record[2] < 1 || record[2] > 3) return RawBytes(record);
      return "level " + std::to_string(record[1]) + " " + kStats[record[2]] + " " + target;
    }
  }
}

// A level-up list as its (level, attack) pairs; an odd last byte is a pair
// of its own.
std::vector<Bytes> Pairs(const Bytes& list) {
  std::vector<Bytes> pairs;
  for (std::size_t i = 0; i < list.size(); i += 2) {
    pairs.emplace_back(list.begin() + static_cast<long>(i),
                       list.begin() + static_cast<long>(std::min(i + 2, list.size())));
  }
  return pairs;
}

class Differ {
 public:
  Differ(const Side& old_side, const Side& new_side)
      : a_(old_side),
        b_(new_side),
        report_(static_cast<std::size_t>(std::max(old_side.rom().size(), new_side.rom().size()))) {}

  std::vector<std::string> Run() {
    DiffPokemonNames(a_, b_, report_);
    DiffItemNames(a_, b_, report_);
    DiffMoveNames(a_, b_, report_);
    DiffPokedexEntries(a_, b_, report_);
    DiffStarters(a_, b_, report_);
    Lists();
    DiffPokedexPointers(a_, b_, report_);
    Pointers("evolution and level-up pointers", Table::kEvosAttacksPointers);
    DiffTownMaps(a_, b_, report_);
    DiffCopyright(a_, b_, report_);
    Checksums();
    OtherBytes();
    return report_.TakeLines();
  }

 private:
  void Line(std::string text) { report_.Line(std::move(text)); }
  void Claim(long long offset, std::size_t count) {
    report_.Claim(offset, static_cast<long long>(count));
  }
  void Claim(const EndedText& text) { report_.Claim({TextBytes(text)}); }

  void Lists() {
    const std::vector<EvosAttacksLists> old_lists = ReadEvosAttacks(a_.rom(), a_.layout());
    const std::vector<EvosAttacksLists> new_lists = ReadEvosAttacks(b_.rom(), b_.layout());
    std::vector<std::string> evolution_lines;
    for (int n = 1; n <= kPokemonCount; ++n) {
      const EvosAttacksLists& old_list = old_lists[static_cast<std::size_t>(n)];
      const EvosAttacksLists& new_list = new_lists[static_cast<std::size_t>(n)];
      Claim(old_list.evolutions);
      Claim(old_list.attacks);
      Claim(new_list.evolutions);
      Claim(new_list.attacks);
      const std::string subject = b_.PokemonName(n);

      LevelUpLines(subject, Pairs(old_list.attacks.bytes), Pairs(new_list.attacks.bytes));

      std::vector<Bytes> old_records = Records(old_list.evolutions.bytes);
      std::vector<Bytes> new_records = Records(new_list.evolutions.bytes);
      const std::size_t count = std::max(old_records.size(), new_records.size());
      for (std::size_t r = 0; r < count; ++r) {
        const bool in_old = r < old_records.size();
        const bool in_new = r < new_records.size();
        if (in_old && in_new && old_records[r] == new_records[r]) continue;
        evolution_lines.push_back(subject + " evolution " + std::to_string(r + 1) + ": " +
                                  (in_old ? RecordText(a_, old_records[r]) : "(none)") + " -> " +
                                  (in_new ? RecordText(b_, new_records[r]) : "(none)"));
      }
    }
    for (std::string& line : evolution_lines) Line(std::move(line));
  }

  std::string PairText(const Side& side, const Bytes& pair) const {
    std::string text = std::to_string(pair[0]);
    if (pair.size() > 1) text += " " + side.MoveName(pair[1]);
    return text;
  }

  // The pairs matched by a longest common run of pairs; between two matches
  // the removed pairs meet the added ones one by one, so a pair put in or
  // taken out is one line and does not shift every later one.
  void LevelUpLines(const std::string& subject, const std::vector<Bytes>& old_pairs,
                    const std::vector<Bytes>& new_pairs) {
    const std::size_t m = old_pairs.size();
    const std::size_t n = new_pairs.size();
    std::vector<std::vector<int>> common(m + 1, std::vector<int>(n + 1, 0));
    for (std::size_t i = m; i-- > 0;) {
      for (std::size_t j = n; j-- > 0;) {
        common[i][j] = old_pairs[i] == new_pairs[j] ? common[i + 1][j + 1] + 1
                                                    : std::max(common[i + 1][j], common[i][j + 1]);
      }
    }
    std::size_t i = 0, j = 0;
    while (i < m || j < n) {
      if (i < m && j < n && old_pairs[i] == new_pairs[j]) {
        ++i;
        ++j;
        continue;
      }
      std::size_t removed_end = i, added_end = j;
      while (removed_end < m || added_end < n) {
        if (removed_end < m && added_end < n && old_pairs[removed_end] == new_pairs[added_end] &&
            common[removed_end][added_end] == common[i][j]) {
          break;
        }
        if (added_end < n && (removed_end == m || common[removed_end][added_end + 1] >=
                                                      common[removed_end + 1][added_end])) {
          ++added_end;
        } else {
          ++removed_end;
        }
      }
      for (; i < removed_end || j < added_end;) {
        const bool from_old = i < removed_end;
        const bool to_new = j < added_end;
        Line(subject + " level-up " + std::to_string((to_new ? j : i) + 1) + ": " +
             (from_old ? PairText(a_, old_pairs[i]) : "(none)") + " -> " +
             (to_new ? PairText(b_, new_pairs[j]) : "(none)"));
        if (from_old) ++i;
        if (to_new) ++j;
      }
    }
  }

  // A pointer table: how many of its 251 addresses changed, on one line.
  void Pointers(const std::string& what, Table table) {
    const long long old_at = a_.layout().Offset(table);
    const long long new_at = b_.layout().Offset(table);
    if (old_at < 0 || new_at < 0) return;
    Claim(old_at, 2 * kPokemonCount);
    Claim(new_at, 2 * kPokemonCount);
    int changed = 0;
    for (int k = 0; k < 2 * kPokemonCount; k += 2) {
      changed += a_.Byte(old_at + k) != b_.Byte(new_at + k) ||
                 a_.Byte(old_at + k + 1) != b_.Byte(new_at + k + 1);
    }
    if (changed > 0) {
      Line(what + ": " + std::to_string(changed) + " of " + std::to_string(kPokemonCount) +
           " addresses");
    }
  }

  void Checksums() {
    const std::span<const std::uint8_t> a = a_.rom().bytes();
    const std::span<const std::uint8_t> b = b_.rom().bytes();
    if (a.size() < kHeaderEnd || b.size() < kHeaderEnd) return;
    Claim(kHeaderChecksumOffset, 3);
    if (StoredHeaderChecksum(a) != StoredHeaderChecksum(b)) {
      Line("checksums: header " + Hex(StoredHeaderChecksum(a), 2) + " -> " +
           Hex(StoredHeaderChecksum(b), 2));
    }
    if (StoredGlobalChecksum(a) != StoredGlobalChecksum(b)) {
      Line("checksums: global " + Hex(StoredGlobalChecksum(a), 4) + " -> " +
           Hex(StoredGlobalChecksum(b), 4));
    }
    if (!HasStadiumBlock(a) || !HasStadiumBlock(b)) return;
    Claim(kStadiumCrcOffset, kStadiumBlockSize - kStadiumMagic.size());
    const StadiumBlock old_block = StoredStadiumBlock(a);
    const StadiumBlock new_block = StoredStadiumBlock(b);
    if (old_block.crc != new_block.crc) {
      Line("checksums: Stadium CRC " + Hex(old_block.crc, 4) + " -> " + Hex(new_block.crc, 4));
    }
    for (int h = 0; h < kHalfBankCount; ++h) {
      const auto i = static_cast<std::size_t>(h);
      if (old_block.sums[i] == new_block.sums[i]) continue;
      Line("checksums: Stadium half-bank " + std::to_string(h) + " " + Hex(old_block.sums[i], 4) +
           " -> " + Hex(new_block.sums[i], 4));
    }
  }

  void OtherBytes() {
    const std::span<const std::uint8_t> a = a_.rom().bytes();
    const std::span<const std::uint8_t> b = b_.rom().bytes();
    if (a.size() != b.size()) {
      Line("size: " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + " bytes");
    }
    const std::size_t end = report_.size();
    const auto differs = [&](std::size_t i) {
      return !report_.Claimed(i) && (i >= a.size() || i >= b.size() || a[i] != b[i]);
    };
    for (std::size_t i = 0; i < end;) {
      if (!differs(i)) {
        ++i;
        continue;
      }
      std::size_t last = i;
      while (last + 1 < end && differs(last + 1)) ++last;
      const std::size_t count = last - i + 1;
      Line("other bytes: " + Hex(i) + (count == 1 ? "" : "-" + Hex(last)) + " (" +
           std::to_string(count) + (count == 1 ? " byte)" : " bytes)"));
      i = last + 1;
    }
  }

  const Side& a_;
  const Side& b_;
  DiffReport report_;
};

GameVersion GameOf(const RomFile& rom) {
  const Bytes header = rom.ReadAt(kTitleOffset, kHeaderLength);
  const GameVersion version = IdentifyImage(header, rom.size()).version;
  if (version == GameVersion::kUnknown) {
    throw DiffTrouble(FileNameForMessage(rom.name()) +
                      ": not an image of Pok\u00E9mon Gold, Silver or Crystal");
  }
  return version;
}

}  // namespace

std::vector<std::string> DiffImages(const RomFile& old_rom, const RomFile& new_rom) {
  const GameVersion old_game = GameOf(old_rom);
  const GameVersion new_game = GameOf(new_rom);
  if (old_game != new_game) {
    throw DiffTrouble("images of different games: " + FileNameForMessage(old_rom.name()) +
                      " holds " + GameName(old_game) + ", " + FileNameForMessage(new_rom.name()) +
                      " " + GameName(new_game));
  }
  const Side old_side(old_rom, old_game);
  const Side new_side(new_rom, new_game);
  return Differ(old_side, new_side).Run();
}

int PrintRomDiff(const std::string& old_name, const std::string& new_name) {
  std::vector<std::string> lines;
  try {
    RomFile old_rom;
    RomFile new_rom;
    old_rom.Open(old_name, RomAccess::kReadOnly);
    new_rom.Open(new_name, RomAccess::kReadOnly);
    lines = DiffImages(old_rom, new_rom);
  } catch (const std::runtime_error& error) {  // RomError, DiffTrouble
    std::fprintf(stderr, "gsedit: %s\n", error.what());
    return kDiffTrouble;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return lines.empty() ? 0 : 1;
}

}  // namespace gsedit
