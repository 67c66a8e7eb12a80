/*
 * Recomputes the checksums on a copy of the whole image, compares that copy with the file's own
 * bytes, and writes back the fields that differ. FixChecksums opens the file and makes the copy;
 * WriteChanges builds the report and a list of writes, and carries the writes out once every
 * comparison is done. A RomError on the way is kept as text until the sharing object has finished,
 * so its notes can follow the failure.
 */
#include "flow/fix_checksums.h"

#include <algorithm>
#include <span>
#include <vector>

#include "console/file_name_display.h"
#include "core/exit.h"
#include "core/hex.h"
#include "flow/sharing.h"
#include "rom/checksum.h"
#include "rom/rom_file.h"

namespace gsedit {
namespace {

std::string Change(const std::string& what, unsigned old_value, unsigned new_value, int digits) {
  return what + ": " + Hex(old_value, digits) + " -> " + Hex(new_value, digits) + "\n";
}

// Writes the fields that differ, one write per field (the Stadium block as
// one), and returns the lines that tell them.
std::string WriteChanges(RomFile& rom, RunSharing& sharing, std::span<const std::uint8_t> old,
                         const std::vector<std::uint8_t>& fixed) {
  std::string report;
  struct Field {
    std::size_t first;
    std::size_t size;
  };
  // Gathered first and written later: an empty list means the file needs no backup and no write.
  std::vector<Field> writes;
  if (old[kHeaderChecksumOffset] != fixed[kHeaderChecksumOffset]) {
    report += Change("header checksum (" + Hex(kHeaderChecksumOffset) + ")",
                     StoredHeaderChecksum(old), StoredHeaderChecksum(fixed), 2);
    writes.push_back({kHeaderChecksumOffset, 1});
  }
  if (HasStadiumBlock(old)) {
    const StadiumBlock before = StoredStadiumBlock(old);
    const StadiumBlock after = StoredStadiumBlock(fixed);
    for (int h = 0; h < kHalfBankCount; ++h) {
      if (before.sums[h] == after.sums[h]) continue;
      // Half-bank h covers h * kHalfBankSize up to one byte before the next start, so the reported
      // range is inclusive.
      const std::size_t first = static_cast<std::size_t>(h) * kHalfBankSize;
      report += Change("Stadium sum of half-bank " + std::to_string(h) + " (" + Hex(first, 6) +
                           "-" + Hex(first + kHalfBankSize - 1, 6) + ")",
                       before.sums[h], after.sums[h], 4);
    }
    if (before.crc != after.crc)
      report += Change("Stadium CRC (" + Hex(kStadiumCrcOffset) + ")", before.crc, after.crc, 4);
    // Three changed sums give three report lines but a single write, which starts at the CRC and
    // is shorter than the block by the length of the magic.
    if (before != after)
      writes.push_back({kStadiumCrcOffset, kStadiumBlockSize - kStadiumMagic.size()});
  }
  if (StoredGlobalChecksum(old) != StoredGlobalChecksum(fixed)) {
    report += Change("global checksum (" + Hex(kGlobalChecksumOffset) + ")",
                     StoredGlobalChecksum(old), StoredGlobalChecksum(fixed), 4);
    writes.push_back({kGlobalChecksumOffset, 2});
  }
  if (writes.empty()) return "All checksums hold; nothing was written.\n";
  sharing.BeforeFirstWrite(rom);
  for (const Field& field : writes) {
    rom.WriteAt(static_cast<long long>(field.first),
                std::span<const std::uint8_t>(fixed.data() + field.first, field.size));
  }
  return report;
}

}  // namespace

std::string FixChecksums(const ProgramOptions& options) {
  RunSharing sharing(options);
  RomFile rom;
  std::string report;
  int status = kExitOk;
  std::string failure;
  try {
    rom.Open(*options.rom_path);
    sharing.Opened(rom);
    const std::span<const std::uint8_t> old = rom.bytes();  // read before anything is written
    // The header fields are read by fixed offset, so this check has to come first; an image of
    // exactly kHeaderEnd bytes passes.
    if (old.size() < kHeaderEnd) {
      throw RomError(FileNameForMessage(rom.name()) + ": too short for a Game Boy ROM image (" +
                     std::to_string(old.size()) + " bytes, no header)");
    }
    std::vector<std::uint8_t> fixed(old.begin(), old.end());
    RecomputeChecksums(fixed);
    // The order of the tests matters: the size test keeps std::equal inside an image that ends
    // before or within the magic.
    if (old.size() != kStadiumImageSize &&
        old.size() >= kStadiumBlockOffset + kStadiumMagic.size() &&
        std::equal(kStadiumMagic.begin(), kStadiumMagic.end(), old.begin() + kStadiumBlockOffset)) {
      report += "Stadium block at " + Hex(kStadiumBlockOffset) + " left alone: the image holds " +
                std::to_string(old.size()) + " bytes, not 2 MiB.\n";
    }
    report += WriteChanges(rom, sharing, old, fixed);
    rom.Close();
  } catch (const RomError& error) {
    status = kExitFailure;
    failure = std::string("gsedit: ") + error.what() + "\n";
  }
  const std::string notes = sharing.Finish(rom, status);
  // When WriteChanges throws, its lines never reach the report, which then holds at most the
  // Stadium line.
  if (status != kExitOk) throw ProgramExit{status, report + failure + notes};
  return report + notes;
}

}  // namespace gsedit
