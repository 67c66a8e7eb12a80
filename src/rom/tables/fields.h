#pragma once
// How a table's module describes the fields of its records, once, for the
// screens, --diff and the text form: a name, a width, a range and the names
// of values where the game gives them meaning.

#include <span>
#include <string_view>

namespace gsedit {

struct ValueName {
  int value;
  std::string_view name;
};

// What a field's number stands for, where it names a record of another
// table: the text form and the screens show that record's name beside it.
enum class Refers { kNothing, kPokemon, kItem, kMove, kType };

struct Field {
  std::string_view name;
  int width = 1;  // bytes; for a text, its longest length in codes
  int min = 0;
  int max = 255;
  std::span<const ValueName> values{};  // empty: the value is a plain number
  Refers refers = Refers::kNothing;
};

// The name a field gives a value; empty when it names none.
constexpr std::string_view ValueNameOf(const Field& field, int value) {
  for (const ValueName& named : field.values) {
    if (named.value == value) return named.name;
  }
  return {};
}

}  // namespace gsedit
