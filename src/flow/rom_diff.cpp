/*
 * Compares two images of the same game, first table by table and then byte by byte. DiffImages
 * identifies both images, refuses an unknown game or two different ones, and hands a DiffSide for
 * each to a Differ. The table comparisons, Checksums and OtherBytes share one DiffReport, which
 * gathers the lines and records which byte ranges are accounted for. OtherBytes has to come last,
 * because it tells of the differences in bytes that nobody claimed. PrintRomDiff turns the outcome
 * into output and an exit status.
 */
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
#include "rom/tables/base_data.h"
#include "rom/tables/copyright_gfx.h"
#include "rom/tables/diff.h"
#include "rom/tables/evos_attacks.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_data.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokedex_entries.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/pokemon_palettes.h"
#include "rom/tables/pokemon_pictures.h"
#include "rom/tables/starters.h"
#include "rom/tables/tm_hm_list.h"
#include "rom/tables/town_map.h"
#include "rom/tables/trainer_parties.h"
#include "rom/tables/type_names.h"
#include "rom/tables/wild_mons.h"
#include "text/encode.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string GameName(GameVersion version) {
  if (version == GameVersion::kUnknown) return "unknown";
  return "Pok\u00E9mon " + std::string(GameVersionName(version));
}

using Side = DiffSide;

// Holds references to the two sides, so both must outlive the call to Run.
class Differ {
 public:
  // The report spans the longer image, so a tail that just one image has is still scanned: 1 MiB
  // against 2 MiB gives a report of 2 MiB.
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
    DiffEvosAttacks(a_, b_, report_);
    DiffWildMons(a_, b_, report_);
    DiffPokedexPointers(a_, b_, report_);
    DiffEvosAttacksPointers(a_, b_, report_);
    DiffTownMaps(a_, b_, report_);
    DiffCopyright(a_, b_, report_);
    DiffTrainerParties(a_, b_, report_);
    DiffTypeNames(a_, b_, report_);
    DiffTmHmList(a_, b_, report_);
    DiffMoves(a_, b_, report_);
    DiffBaseData(a_, b_, report_);
    DiffPictures(a_, b_, report_);
    DiffPalettes(a_, b_, report_);
    Checksums();
    // Reads the claims left by the calls above; run earlier, it would tell the tables' changes a
    // second time as raw bytes.
    OtherBytes();
    return report_.TakeLines();
  }

 private:
  void Line(std::string text) { report_.Line(std::move(text)); }
  void Claim(long long offset, std::size_t count) {
    report_.Claim(offset, static_cast<long long>(count));
  }

  void Checksums() {
    const std::span<const std::uint8_t> a = a_.rom().bytes();
    const std::span<const std::uint8_t> b = b_.rom().bytes();
    // An image that ends before its header has no checksum fields to read. Nothing is claimed
    // then, so differences there fall to OtherBytes.
    if (a.size() < kHeaderEnd || b.size() < kHeaderEnd) return;
    // One byte of header checksum and the two bytes of global checksum right after it, claimed
    // together.
    Claim(kHeaderChecksumOffset, 3);
    if (StoredHeaderChecksum(a) != StoredHeaderChecksum(b)) {
      Line("checksums: header " + Hex(StoredHeaderChecksum(a), 2) + " -> " +
           Hex(StoredHeaderChecksum(b), 2));
    }
    if (StoredGlobalChecksum(a) != StoredGlobalChecksum(b)) {
      Line("checksums: global " + Hex(StoredGlobalChecksum(a), 4) + " -> " +
           Hex(StoredGlobalChecksum(b), 4));
    }
    // When just one image has the block, it stays unclaimed and its bytes are told as other bytes.
    if (!HasStadiumBlock(a) || !HasStadiumBlock(b)) return;
    // The claim starts at the CRC, so the magic's length is taken off the block's size.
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
    // A byte past the end of either image counts as different. The size tests stand before the
    // indexing, which keeps a[i] and b[i] in range.
    const auto differs = [&](std::size_t i) {
      return !report_.Claimed(i) && (i >= a.size() || i >= b.size() || a[i] != b[i]);
    };
    for (std::size_t i = 0; i < end;) {
      if (!differs(i)) {
        ++i;
        continue;
      }
      // Extends the run while the next byte differs too; an equal or claimed byte ends it.
      // Differences at 0x1B0B74 to 0x1B0B76 give a count of 3 and "0x1B0B74-0x1B0B76 (3 bytes)",
      // while a lone byte is told without a range.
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
  // Named locals rather than temporaries, since the Differ keeps references to them while it runs.
  const Side old_side(old_rom, old_game);
  const Side new_side(new_rom, new_game);
  return Differ(old_side, new_side).Run();
}

int PrintRomDiff(const std::string& old_name, const std::string& new_name) {
  // Filled completely before anything is printed, so a comparison that fails leaves stdout empty.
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
