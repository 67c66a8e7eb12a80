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

enum BpsAction : std::uint64_t { kSourceRead = 0, kTargetRead = 1 };

void PutBpsAction(Bytes& out, BpsAction action, std::size_t length) {
  PutBpsNumber(out, (static_cast<std::uint64_t>(length - 1) << 2) | action);
}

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
  PutBpsNumber(out, 0);  // no metadata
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
    PutBpsAction(out, kTargetRead, end - i);
    out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(i),
               target.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  PutLittleEndian32(out, Crc32(source));
  PutLittleEndian32(out, Crc32(target));
  PutLittleEndian32(out, Crc32(out));
  return out;
}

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
  // that share a record, the unchanged bytes between them carried along.
  constexpr std::size_t kRecordHeader = 5;
  auto differs = [&](std::size_t i) { return !SameAt(source, target, i); };
  Bytes out{'P', 'A', 'T', 'C', 'H'};
  std::size_t i = 0;
  while (i < target.size()) {
    if (!differs(i)) {
      ++i;
      continue;
    }
    // An offset that reads "EOF" would end the patch: start one byte earlier.
    std::size_t first = i == kIpsEofOffset ? i - 1 : i;
    std::size_t end = i + 1;
    for (;;) {
      std::size_t next = end;
      while (next < target.size() && next - end <= kRecordHeader && !differs(next)) ++next;
      if (next >= target.size() || next - end > kRecordHeader || !differs(next)) break;
      if (next + 1 - first > kIpsRecordLimit) break;
      end = next + 1;
    }
    out.push_back(static_cast<std::uint8_t>(first >> 16));
    out.push_back(static_cast<std::uint8_t>(first >> 8));
    out.push_back(static_cast<std::uint8_t>(first));
    const std::size_t length = end - first;
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(first),
               target.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  out.insert(out.end(), {'E', 'O', 'F'});
  return out;
}

Bytes MakePatch(PatchFormat format, std::span<const std::uint8_t> source,
                std::span<const std::uint8_t> target) {
  return format == PatchFormat::kBps ? MakeBpsPatch(source, target)
                                     : MakeIpsPatch(source, target);
}

bool PatchFormatOf(std::string_view file_name, PatchFormat& format) {
  if (file_name.size() < 4) return false;
  std::string ending(file_name.substr(file_name.size() - 4));
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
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
