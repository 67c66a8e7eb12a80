#include "rom/tables/item_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace gsedit {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Three names from offset 0x100, the last one possibly cut by the file's end.
std::vector<EndedText> Names(bool last_ended = true) {
  return {{0x100, {0x81, 0x82, 0x83}, true},  // BCD
          {0x104, {0x84, 0x85}, true},        // EF
          {0x107, {0x86}, last_ended}};       // G
}

TEST(ItemNamesTest, TheListFromANameKeepsItsLengthAndCount) {
  struct Case {
    const char* what;
    std::vector<EndedText> names;
    int item;
    Bytes codes;
    Bytes list;
  };
  const Case cases[] = {
      {"shorter: later names move up, 0x50 fills the end",
       Names(),
       1,
       {0x8A},
       {0x8A, 0x50, 0x84, 0x85, 0x50, 0x86, 0x50, 0x50, 0x50}},
      {"as long", Names(), 2, {0x8A, 0x8B}, {0x8A, 0x8B, 0x50, 0x86, 0x50}},
      {"longer is cut to the old bytes",
       Names(),
       2,
       {0x8A, 0x8B, 0x8C},
       {0x8A, 0x8B, 0x50, 0x86, 0x50}},
      {"no 0x4E",
       Names(),
       1,
       {0x4E, 0x8A, 0x4E},
       {0x8A, 0x50, 0x84, 0x85, 0x50, 0x86, 0x50, 0x50, 0x50}},
      {"the file ends inside the last name", Names(false), 2, {0x8A}, {0x8A, 0x50, 0x86, 0x50}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemListFrom(c.names, c.item, c.codes), c.list) << c.what;
  }
}

}  // namespace
}  // namespace gsedit
