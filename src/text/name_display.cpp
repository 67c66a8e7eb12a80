/*
 * Turns one name byte into display text by indexing a code table built on first use and shared by
 * both functions.
 */
#include "text/name_display.h"

#include "text/code_table.h"

namespace gsedit {

namespace {

const CodeTable& Table() {
  static const CodeTable table = BuildCodeToText();
  return table;
}

}  // namespace

std::string NameDisplayForm(std::uint8_t code) { return Table()[code]; }

std::string ItemNameDisplayForm(std::uint8_t code) {
  return code == kCodeLineEnd ? std::string() : NameDisplayForm(code);
}

}  // namespace gsedit
