#pragma once
// A value typed into a record editor: a whole number, or the name of what
// the value names (an attack, a type, an effect), in either case, blanks and
// underscores alike.

#include <cctype>
#include <functional>
#include <string>
#include <string_view>

namespace gsedit {

struct TypedValue {
  enum class Kind { kEmpty, kValue, kOutOfRange, kUnknown } kind = Kind::kEmpty;
  int value = 0;
};

// A name as typed names are compared: upper case, '_' as a blank, the outer
// blanks gone.
inline std::string NameKey(std::string_view text) {
  std::string key;
  for (const char c : text) {
    const char k = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (k != ' ' || (!key.empty() && key.back() != ' ')) key.push_back(k);
  }
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// Digits are a number, which must lie in [lowest, highest]; anything else is
// looked up among the names of lowest to highest (`name_of` empty: no names).
inline TypedValue ParseTypedValue(std::string_view typed, int lowest, int highest,
                                  const std::function<std::string(int)>& name_of = {}) {
  const std::string key = NameKey(typed);
  if (key.empty()) return {};
  if (key.find_first_not_of("0123456789") == std::string::npos) {
    if (key.size() > 6) return {TypedValue::Kind::kOutOfRange, 0};
    const int value = std::stoi(key);
    if (value < lowest || value > highest) return {TypedValue::Kind::kOutOfRange, value};
    return {TypedValue::Kind::kValue, value};
  }
  if (name_of) {
    for (int v = lowest; v <= highest; ++v) {
      if (NameKey(name_of(v)) == key) return {TypedValue::Kind::kValue, v};
    }
  }
  return {TypedValue::Kind::kUnknown, 0};
}

}  // namespace gsedit
