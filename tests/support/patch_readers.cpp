/*
 * Rebuilds a target image from a source and a BPS or IPS patch, and lists an IPS patch's records
 * without applying them. The parsers pull bytes through a Reader whose position only moves
 * forward, so fields must be read in stored order. A failed check or a read past the Reader's end
 * throws BadPatch, so no partial target is returned. BPS checks the patch and source CRCs before
 * any action runs and the target's after the last; IPS carries no checksums.
 */
#include "support/patch_readers.h"

#include <string>

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps a reference, so the patch must outlive it.
class Reader {
 public:
  Reader(const Bytes& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
  std::uint8_t Byte() {
    if (at_ >= end_) throw BadPatch("the patch ends early at byte " + std::to_string(at_));
    return bytes_[at_++];
  }
  // BPS number: seven bits a byte, low group first, 0x80 marks the last byte,
  // and every byte before the last stands for one more step of its weight.
  std::uint64_t Number() {
    std::uint64_t value = 0, weight = 1;
    for (;;) {
      const std::uint8_t b = Byte();
      value += (b & 0x7F) * weight;
      if (b & 0x80) return value;
      // Adding the new weight gives each value one encoding: 0x80 is 0, while 0x00 0x80 is 128 and
      // 0x00 0x81 is 128 + 128 = 256.
      weight <<= 7;
      value += weight;
    }
  }
  std::uint32_t BigEndian(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | Byte();
    return value;
  }
  std::size_t at() const { return at_; }
  bool done() const { return at_ == end_; }

 private:
  const Bytes& bytes_;
  std::size_t end_;
  std::size_t at_ = 0;
};

// Indexes unchecked: the caller must ensure that at + 3 is inside.
std::uint32_t LittleEndian32(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void Expect(bool ok, const std::string& what) {
  if (!ok) throw BadPatch(what);
}

}  // namespace

std::uint32_t BitwiseCrc32(const Bytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    // 0 - (crc & 1) is all ones when the low bit is set, else zero, so the polynomial is applied
    // without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

Bytes ApplyBps(const Bytes& source, const Bytes& patch) {
  // Magic, three numbers of at least one byte, and three CRCs; this also keeps size - 12 from
  // wrapping.
  Expect(patch.size() >= 4 + 3 + 12, "too short for a BPS patch");
  Expect(Bytes(patch.begin(), patch.begin() + 4) == Bytes{'B', 'P', 'S', '1'}, "no BPS1 magic");
  const std::size_t footer = patch.size() - 12;
  Expect(LittleEndian32(patch, footer + 8) == BitwiseCrc32(Bytes(patch.begin(), patch.end() - 4)),
         "patch CRC");
  Expect(LittleEndian32(patch, footer) == BitwiseCrc32(source), "source CRC");
  // Ending at the footer makes done() mark the last action and keeps actions from reading the CRCs
  // as data.
  Reader in(patch, footer);
  for (int i = 0; i < 4; ++i) in.Byte();
  Expect(in.Number() == source.size(), "source size");
  const std::uint64_t target_size = in.Number();
  for (std::uint64_t skip = in.Number(); skip > 0; --skip) in.Byte();  // metadata
  Bytes target;
  std::int64_t source_relative = 0, target_relative = 0;
  while (!in.done()) {
    const std::uint64_t command = in.Number();
    // Command 13 has low bits 1 and 13 >> 2 = 3, so it is a TargetRead of 4 bytes.
    const std::uint64_t length = (command >> 2) + 1;
    Expect(target.size() + length <= target_size, "an action past the target's end");
    switch (command & 3) {
      case 0:  // SourceRead: the source's bytes at the same place
        for (std::uint64_t n = 0; n < length; ++n) {
          Expect(target.size() < source.size(), "SourceRead past the source");
          target.push_back(source[target.size()]);
        }
        break;
      case 1:  // TargetRead: bytes from the patch
        for (std::uint64_t n = 0; n < length; ++n) target.push_back(in.Byte());
        break;
      case 2:
      case 3: {  // SourceCopy, TargetCopy: a signed move, then copy on
        const std::uint64_t move = in.Number();
        const std::int64_t delta = static_cast<std::int64_t>(move >> 1) * ((move & 1) ? -1 : 1);
        const bool from_source = (command & 3) == 2;
        // A reference, so the position after this copy is where the next move of the same kind
        // starts.
        std::int64_t& at = from_source ? source_relative : target_relative;
        at += delta;
        for (std::uint64_t n = 0; n < length; ++n, ++at) {
          const Bytes& from = from_source ? source : target;
          // Checked per byte because TargetCopy may read bytes it has just written: starting at
          // the last byte repeats it.
          Expect(at >= 0 && static_cast<std::uint64_t>(at) < from.size(), "copy out of range");
          target.push_back(from[static_cast<std::size_t>(at)]);
        }
        break;
      }
    }
  }
  Expect(target.size() == target_size, "target size");
  Expect(LittleEndian32(patch, footer + 4) == BitwiseCrc32(target), "target CRC");
  return target;
}

Bytes ApplyIps(const Bytes& source, const Bytes& patch) {
  Bytes target = source;
  Reader in(patch, patch.size());
  for (char c : std::string("PATCH")) Expect(in.Byte() == c, "no PATCH magic");
  for (;;) {
    const std::uint32_t offset = in.BigEndian(3);
    if (offset == 0x454F46) break;  // "EOF"
    std::uint32_t length = in.BigEndian(2);
    std::uint8_t fill = 0;
    // Length zero marks a run: 00 00 10, 00 00, 00 05, FF fills 0x10 to 0x14 with 0xFF.
    const bool run = length == 0;
    if (run) {
      length = in.BigEndian(2);
      fill = in.Byte();
    }
    if (target.size() < offset + length) target.resize(offset + length, 0);
    for (std::uint32_t n = 0; n < length; ++n) target[offset + n] = run ? fill : in.Byte();
  }
  if (!in.done()) {
    const std::uint32_t size = in.BigEndian(3);
    // Fewer than three bytes already threw in BigEndian.
    Expect(in.done(), "bytes after the truncation size");
    target.resize(size);
  }
  return target;
}

// Skips the magic uncompared and ignores what follows EOF; a run reports its expanded length, not
// zero.
std::vector<IpsRecord> IpsRecords(const Bytes& patch) {
  std::vector<IpsRecord> records;
  Reader in(patch, patch.size());
  for (int i = 0; i < 5; ++i) in.Byte();
  for (;;) {
    const std::uint32_t offset = in.BigEndian(3);
    if (offset == 0x454F46) break;
    std::uint32_t length = in.BigEndian(2);
    if (length == 0) {
      length = in.BigEndian(2);
      in.Byte();
    } else {
      for (std::uint32_t n = 0; n < length; ++n) in.Byte();
    }
    records.push_back({offset, length});
  }
  return records;
}

}  // namespace gsedit::testing
