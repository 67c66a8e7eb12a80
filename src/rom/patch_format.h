#pragma once
// The two patch formats hacks are shared in, written from one image (the
// file as it was) to another (the file as it is).
//
// BPS: "BPS1", the sizes, no metadata, SourceRead runs for unchanged bytes,
// TargetRead for the rest (TargetCopy for long runs of one value), then the
// CRC-32s of the source, the target and the patch before them.
// IPS: "PATCH", records of a 3-byte big-endian offset, a 2-byte length and
// that many bytes (at most 0xFFFF; length 0: a run of one value), "EOF". Offsets are 24 bits, so
// neither image may pass 16 MiB; IPS can grow a file but not shrink it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gsedit {

// Why a patch cannot be made.
class PatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PatchFormat { kBps, kIps };

inline constexpr std::size_t kIpsLimit = 0x1000000;  // 16 MiB: 24-bit offsets
inline constexpr std::size_t kIpsRecordLimit = 0xFFFF;
inline constexpr std::uint32_t kIpsEofOffset = 0x454F46;  // "EOF" read as an offset

std::vector<std::uint8_t> MakeBpsPatch(std::span<const std::uint8_t> source,
                                       std::span<const std::uint8_t> target);
// Throws PatchError for a target shorter than the source or an image past 16 MiB.
std::vector<std::uint8_t> MakeIpsPatch(std::span<const std::uint8_t> source,
                                       std::span<const std::uint8_t> target);
std::vector<std::uint8_t> MakePatch(PatchFormat format, std::span<const std::uint8_t> source,
                                    std::span<const std::uint8_t> target);

// The format a patch file name asks for by its ending (.bps or .ips, any
// letter case); false when it names neither.
bool PatchFormatOf(std::string_view file_name, PatchFormat& format);

}  // namespace gsedit
