#include "text/name_display.h"

namespace gsedit {

std::string NameDisplayForm(std::uint8_t code, bool apostrophe) {
  switch (code) {
    case 0x50:
      return "";
    case 0x7F:
      return " ";
    case 0xE3:
      return "-";
    case 0xE8:
      return ".";
    case 0xEF:
      return "(M)";
    case 0xF5:
      return "(F)";
    case 0xF8:
      return "2";
    case 0xE0:
      if (apostrophe) return "'";
      break;
    default:
      break;
  }
  if (code < 0x3F) return "?";
  return std::string(1, static_cast<char>(code - 0x3F));
}

}  // namespace gsedit
