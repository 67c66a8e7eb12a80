#include "rom/patch_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/patch_readers.h"

namespace gsedit::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// `count` bytes from `offset` XORed with `value` (so each differs), or set
// to it (a run of one value).
struct Edit {
  std::size_t offset;
  std::size_t count;
  std::uint8_t value;
  bool set = false;
};

Bytes Edited(Bytes bytes, const std::vector<Edit>& edits, std::size_t size) {
  bytes.resize(size, 0);
  for (const Edit& e : edits) {
    for (std::size_t i = 0; i < e.count; ++i) {
      std::uint8_t& b = bytes[e.offset + i];
      b = e.set ? e.value : b ^ e.value;
    }
  }
  return bytes;
}

// Both formats, read back by the tests' own appliers, give the target.
TEST(PatchFormat, BothFormatsRebuildTheTarget) {
  struct Case {
    std::string name;
    std::size_t source_size, target_size;
    std::vector<Edit> edits;
  };
  const std::vector<Case> cases = {
      {"unchanged", 4096, 4096, {}},
      {"empty to empty", 0, 0, {}},
      {"first and last byte", 4096, 4096, {{0, 1, 0xFF}, {4095, 1, 0x01}}},
      {"changes two bytes apart", 4096, 4096, {{100, 1, 1}, {103, 1, 1}, {200, 2, 3}}},
      {"a change longer than an IPS record", 0x30000, 0x30000, {{5, 0x1FFFF, 0x5A}}},
      {"grown with zeros and data", 4096, 9000, {{4500, 10, 0x77}}},
      {"grown from nothing", 0, 300, {{0, 300, 0x11}}},
      {"runs of one value, one longer than a record",
       0x30000,
       0x30000,
       {{16, 20, 0xAA, true}, {50, 13, 0xBB, true}, {100, 0x1FFFF, 0x00, true}}},
      {"a run beside changed bytes",
       4096,
       4096,
       {{10, 5, 0x01}, {15, 40, 0xCC, true}, {55, 3, 0x02}}},
  };
  for (const Case& c : cases) {
    const Bytes source = Pattern(c.source_size);
    const Bytes target = Edited(source, c.edits, c.target_size);
    EXPECT_EQ(ApplyBps(source, MakeBpsPatch(source, target)), target) << c.name;
    const Bytes ips = MakeIpsPatch(source, target);
    EXPECT_EQ(ApplyIps(source, ips), target) << c.name;
    for (const IpsRecord& r : IpsRecords(ips)) EXPECT_LE(r.length, 0xFFFFu) << c.name;
  }
  // BPS also shrinks.
  const Bytes source = Pattern(5000);
  const Bytes shorter(source.begin(), source.begin() + 1234);
  EXPECT_EQ(ApplyBps(source, MakeBpsPatch(source, shorter)), shorter);
}

TEST(PatchFormat, RunsOfOneValueCostAFewBytes) {
  // A short file grown by a write far past its end: zeros, then the bytes.
  const Bytes source = Pattern(320);
  const Bytes target = Edited(source, {{900000, 8, 0x5A}}, 900008);
  EXPECT_LE(MakeBpsPatch(source, target).size(), 48u);
  // "PATCH", 899,680 zeros as 14 run records of 8 bytes (13 of 65,535 and
  // one of 47,725), a record of 5 + 8, "EOF".
  EXPECT_EQ(MakeIpsPatch(source, target).size(), 5u + 14 * 8 + (5 + 8) + 3);
}

TEST(PatchFormat, PatchesOfSmallEditsAreSmall) {
  const Bytes source = Pattern(0x200000);
  const Bytes target = Edited(source, {{0x1800F6, 1, 9}, {0x1B0B74, 10, 0x20}}, source.size());
  // Header, sizes, two runs and their literals, three CRCs.
  EXPECT_LE(MakeBpsPatch(source, target).size(), 48u);
  // "PATCH", two records of 5 + their bytes, "EOF".
  EXPECT_EQ(MakeIpsPatch(source, target).size(), 5u + (5 + 1) + (5 + 10) + 3);
}

TEST(PatchFormat, IpsNeverStartsARecordAtTheOffsetThatReadsEof) {
  const Bytes source(0x474F60, 0);
  struct Case {
    std::size_t first, count;
    bool run;
  };
  for (const Case& c :
       {Case{0x454F46, 16, false}, Case{0x454F40, 16, false}, Case{0x454F46, 32, true},
        Case{0x454F40, 32, true},
        // a run whose second record would start there
        Case{0x454F46 - 0xFFFF, 0x20000, true}, Case{0x454F46 - 0xFFFF, 0x20000, false}}) {
    const std::size_t first = c.first;
    const Bytes target = Edited(source, {{first, c.count, 0xAA, c.run}}, source.size());
    const Bytes ips = MakeIpsPatch(source, target);
    for (const IpsRecord& r : IpsRecords(ips)) EXPECT_NE(r.offset, 0x454F46u) << std::hex << first;
    EXPECT_EQ(ApplyIps(source, ips), target) << std::hex << first;
  }
}

TEST(PatchFormat, IpsRefusesWhatItCannotSay) {
  EXPECT_THROW(MakeIpsPatch(Pattern(100), Pattern(99)), PatchError);
  EXPECT_THROW(MakeIpsPatch(Bytes(0x1000000), Bytes(0x1000001)), PatchError);
  EXPECT_NO_THROW(MakeIpsPatch(Bytes(0x1000000), Bytes(0x1000000, 1)));
}

TEST(PatchFormat, BpsCarriesTheThreeCrcs) {
  const Bytes source{'a', 'b', 'c'};
  const Bytes target{'a', 'x', 'c', 'd'};
  Bytes patch = MakeBpsPatch(source, target);
  ASSERT_GE(patch.size(), 12u);
  const auto crc_at = [&](std::size_t from_end) {
    const std::size_t at = patch.size() - from_end;
    return static_cast<std::uint32_t>(patch[at] | patch[at + 1] << 8 | patch[at + 2] << 16 |
                                      patch[at + 3] << 24);
  };
  EXPECT_EQ(crc_at(12), 0x352441C2u);  // CRC-32 of "abc"
  EXPECT_EQ(crc_at(8), BitwiseCrc32(target));
  EXPECT_EQ(crc_at(4), BitwiseCrc32(Bytes(patch.begin(), patch.end() - 4)));
  // A wrong source is refused by the reader, not patched into garbage.
  EXPECT_THROW(ApplyBps(Bytes{'a', 'b', 'd'}, patch), BadPatch);
}

TEST(PatchFormat, NameEndingChoosesTheFormat) {
  struct Case {
    const char* name;
    bool known;
    PatchFormat format;
  };
  for (const Case& c :
       {Case{"hack.bps", true, PatchFormat::kBps}, Case{"dir/HACK.BPS", true, PatchFormat::kBps},
        Case{"hack.ips", true, PatchFormat::kIps}, Case{".ips", true, PatchFormat::kIps},
        Case{"hack.ups", false, {}}, Case{"bps", false, {}}, Case{"hack.bps.txt", false, {}},
        Case{"", false, {}}}) {
    // Start from the other format, so a known name must set it.
    PatchFormat format = c.format == PatchFormat::kBps ? PatchFormat::kIps : PatchFormat::kBps;
    EXPECT_EQ(PatchFormatOf(c.name, format), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(format, c.format) << c.name;
    }
  }
}

}  // namespace
}  // namespace gsedit::testing
