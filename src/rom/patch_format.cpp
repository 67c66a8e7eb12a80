#include "rom/patch_format.h"

#include <algorithm>

#include "rom/checksum.h"

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// BPS numbers: seven bits a byte, low first, the last byte flagged with 0x80;
// each byte but the last takes one off what is left, so no number has two forms.
void PutBpsNumber(Bytes& out, std::uint64_t value) {
  for (;;) {
    const std::uint8_t low = value & 0x7F;
    value >>= 7;
    if (value == 0) {
      out.push_back(0x80 | low);
      return;
    }
    out.push_back(low);
    --value;
  }
}

void PutLittleEndian32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

enum BpsAction : std::uint64_t { kSourceRead = 0, kTargetRead = 1, kTargetCopy = 3 };

void PutBpsAction(Bytes& out, BpsAction action, std::size_t length) {
  PutBpsNumber(out, (static_cast<std::uint64_t>(length - 1) << 2) | action);
}

// TargetRead of target[first, end), if not empty.
void PutTargetRead(Bytes& out, std::span<const std::uint8_t> target, std::size_t first,
                   std::size_t end) {
  if (end <= first) return;
  PutBpsAction(out, kTargetRead, end - first);
  out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(first),
             target.begin() + static_cast<std::ptrdiff_t>(end));
}

// A run of one value shorter than this costs less as plain bytes.
constexpr std::size_t kShortestBpsRun = 8;

bool SameAt(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
            std::size_t i) {
  return i < source.size() && source[i] == target[i];
}

// A SourceRead shorter than this costs more than copying its bytes literally.
constexpr std::size_t kShortestSourceRead = 3;

}  // namespace

Bytes MakeBpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
  Bytes out{'B', 'P', 'S', '1'};
  PutBpsNumber(out, source.size());
  PutBpsNumber(out, target.size());
  PutBpsNumber(out, 0);           // no metadata
  long long target_relative = 0;  // where the next TargetCopy would read
  std::size_t i = 0;
  while (i < target.size()) {
    std::size_t same = i;
    while (same < target.size() && SameAt(source, target, same)) ++same;
    if (same - i >= kShortestSourceRead || same == target.size()) {
      if (same > i) PutBpsAction(out, kSourceRead, same - i);
      i = same;
      continue;
    }
    // Literal bytes up to the next run of unchanged bytes worth reading.
    std::size_t end = i;
    while (end < target.size()) {
      std::size_t run = end;
      while (run < target.size() && SameAt(source, target, run)) ++run;
      if (run > end && (run - end >= kShortestSourceRead || run == target.size())) break;
      end = run == end ? end + 1 : run;
    }
    // Long runs of one value: the first byte read, the rest copied from
    // the byte before each (TargetCopy reads what it has just written).
    std::size_t plain = i;
    for (std::size_t k = i; k < end;) {
      std::size_t run = k + 1;
      while (run < end && target[run] == target[k]) ++run;
      if (run - k >= kShortestBpsRun) {
        PutTargetRead(out, target, plain, k + 1);
        PutBpsAction(out, kTargetCopy, run - k - 1);
        const long long move = static_cast<long long>(k) - target_relative;
        PutBpsNumber(out, static_cast<std::uint64_t>(move < 0 ? -move : move) << 1 | (move < 0));
        target_relative = static_cast<long long>(run - 1);
        plain = run;
      }
      k = run;
    }
    PutTargetRead(out, target, plain, end);
    i = end;
  }
  PutLittleEndian32(out, Crc32(source));
  PutLittleEndian32(out, Crc32(target));
  PutLittleEndian32(out, Crc32(out));
  return out;
}

namespace {

// IPS output: plain records for changed bytes, run-length records for long
// runs of one value, every record at most 0xFFFF bytes and never at the
// offset that reads "EOF".
class IpsWriter {
 public:
  explicit IpsWriter(std::span<const std::uint8_t> target) : target_(target) {}

  void Literal(std::size_t first, std::size_t end) {
    while (first < end) {
      // One byte before "EOF" is the same change, carried along.
      if (first == kIpsEofOffset) --first;
      const std::size_t stop = std::min(end, first + kIpsRecordLimit);
      Header(first, stop - first);
      out_.insert(out_.end(), target_.begin() + static_cast<std::ptrdiff_t>(first),
                  target_.begin() + static_cast<std::ptrdiff_t>(stop));
      first = stop;
    }
  }

  void Run(std::size_t first, std::size_t end) {
    while (first < end) {
      if (first == kIpsEofOffset) {
        Literal(first, first + 1);
        ++first;
        continue;
      }
      const std::size_t stop = std::min(end, first + kIpsRecordLimit);
      Header(first, 0);
      out_.push_back(static_cast<std::uint8_t>((stop - first) >> 8));
      out_.push_back(static_cast<std::uint8_t>(stop - first));
      out_.push_back(target_[first]);
      first = stop;
    }
  }

  Bytes Finish() {
    out_.insert(out_.end(), {'E', 'O', 'F'});
    return std::move(out_);
  }

 private:
  void Header(std::size_t offset, std::size_t length) {
    out_.push_back(static_cast<std::uint8_t>(offset >> 16));
    out_.push_back(static_cast<std::uint8_t>(offset >> 8));
    out_.push_back(static_cast<std::uint8_t>(offset));
    out_.push_back(static_cast<std::uint8_t>(length >> 8));
    out_.push_back(static_cast<std::uint8_t>(length));
  }

  std::span<const std::uint8_t> target_;
  Bytes out_{'P', 'A', 'T', 'C', 'H'};
};

// A run of one value shorter than this costs less as plain bytes: a run
// record takes 8 bytes, and splitting a record costs another 5.
constexpr std::size_t kShortestIpsRun = 14;

}  // namespace

Bytes MakeIpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
  if (target.size() < source.size()) {
    throw PatchError("an IPS patch cannot make a file shorter (" + std::to_string(source.size()) +
                     " to " + std::to_string(target.size()) + " bytes); a BPS patch can");
  }
  if (target.size() > kIpsLimit) {
    throw PatchError("an IPS patch cannot reach past 16 MiB (the file holds " +
                     std::to_string(target.size()) + " bytes); a BPS patch can");
  }
  // Record header: 3 offset bytes and 2 length bytes. Changes closer than
  // that share a span, the unchanged bytes between them carried along.
  constexpr std::size_t kRecordHeader = 5;
  auto differs = [&](std::size_t i) { return !SameAt(source, target, i); };
  IpsWriter writer(target);
  std::size_t i = 0;
  while (i < target.size()) {
    if (!differs(i)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    for (;;) {
      std::size_t next = end;
      while (next < target.size() && next - end <= kRecordHeader && !differs(next)) ++next;
      if (next >= target.size() || next - end > kRecordHeader) break;
      end = next + 1;
    }
    // The span [i, end): plain bytes, long runs of one value as runs.
    std::size_t plain = i;
    for (std::size_t k = i; k < end;) {
      std::size_t run = k + 1;
      while (run < end && target[run] == target[k]) ++run;
      if (run - k >= kShortestIpsRun) {
        writer.Literal(plain, k);
        writer.Run(k, run);
        plain = run;
      }
      k = run;
    }
    writer.Literal(plain, end);
    i = end;
  }
  return writer.Finish();
}

Bytes MakePatch(PatchFormat format, std::span<const std::uint8_t> source,
                std::span<const std::uint8_t> target) {
  return format == PatchFormat::kBps ? MakeBpsPatch(source, target) : MakeIpsPatch(source, target);
}

bool PatchFormatOf(std::string_view file_name, PatchFormat& format) {
  if (file_name.size() < 4) return false;
  std::string ending(file_name.substr(file_name.size() - 4));
  std::transform(ending.begin(), ending.end(), ending.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (ending == ".bps") {
    format = PatchFormat::kBps;
    return true;
  }
  if (ending == ".ips") {
    format = PatchFormat::kIps;
    return true;
  }
  return false;
}

}  // namespace gsedit
