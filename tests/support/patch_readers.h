#pragma once
// The tests' own BPS and IPS appliers, written from the formats' definitions
// and sharing no code with the program, so a patch the program writes is
// judged by an independent reader.

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace gsedit::testing {

struct BadPatch : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// CRC-32 bit by bit (reflected 0xEDB88320, inverted before and after).
std::uint32_t BitwiseCrc32(const std::vector<std::uint8_t>& bytes);

// Applies a BPS patch: checks the magic, the source size and CRC, every
// action against the sizes, the target size and CRC and the patch CRC.
// Throws BadPatch.
std::vector<std::uint8_t> ApplyBps(const std::vector<std::uint8_t>& source,
                                   const std::vector<std::uint8_t>& patch);

// Applies an IPS patch (plain and run-length records, the optional 3-byte
// truncation size after EOF); a record past the end grows the file with zeros
// before it. Throws BadPatch.
std::vector<std::uint8_t> ApplyIps(const std::vector<std::uint8_t>& source,
                                   const std::vector<std::uint8_t>& patch);

// The offsets and lengths of an IPS patch's records, in order.
struct IpsRecord {
  std::uint32_t offset;
  std::uint32_t length;
};
std::vector<IpsRecord> IpsRecords(const std::vector<std::uint8_t>& patch);

}  // namespace gsedit::testing
