/*
 * Keeps two copies of the base data records, one as read and one that every setter changes, and
 * compares them to tell whether anything was edited. Load must run before the other calls, as it
 * fills both copies and the name lists that turn stored numbers into text. Reads and edits then
 * stay in memory until Save hands the edited copy to the table writer.
 */
#include "editors/base_stats_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "console/console.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/tm_hm_list.h"
#include "rom/tables/type_names.h"
#include "text/name_display.h"

namespace gsedit {
namespace {

constexpr int kHeldItems = 255;  // a held item byte names item 1 to 255; 0 none

// Each byte is turned into text by itself and may give more or less than one character, so the
// result need not be as long as `bytes`.
std::string Shown(const std::vector<std::uint8_t>& bytes, std::string (*form)(std::uint8_t)) {
  std::string text;
  for (const std::uint8_t b : bytes) text += form(b);
  return text;
}

bool SameText(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts are needed since std::toupper is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

BaseStatsData::BaseStatsData(RomFile& rom, const RomLayout& layout, GameVersion version,
                             const CodeTable& table)
    : rom_(rom), layout_(layout), version_(version), table_(table) {}

void BaseStatsData::Load() {
  loaded_ = ReadBaseData(rom_, layout_);
  // Both copies start equal, so Changed() is false right after loading.
  edited_ = loaded_;
  const std::vector<RomBytes> records = ReadPokemonNames(rom_, layout_);
  for (int n = 1; n <= kPokemonCount; ++n)
    pokemon_names_[static_cast<std::size_t>(n)] =
        Shown(records[static_cast<std::size_t>(n)], NameDisplayForm);

  const TypeNames types(rom_, layout_, table_);
  // Emptied first, so that loading again does not append a second set and shift the type numbers.
  type_names_.clear();
  for (int t = 0; t <= kLastType; ++t) type_names_.push_back(types.TypeName(t));

  item_names_.assign(kHeldItems + 1, {});
  if (layout_[Table::kItemNames].available()) {
    const std::vector<EndedText> names = ReadItemNames(rom_, layout_, kHeldItems);
    // The names count from item 1, hence i + 1. The first name without an end stops the loop, and
    // the items from there on keep an empty name, which NameOf shows as "item" and the number.
    for (std::size_t i = 0; i < names.size() && names[i].ended; ++i)
      item_names_[i + 1] = Shown(names[i].bytes, ItemNameDisplayForm);
  }

  // Slot 0 is unused, and every entry starts as "?", so those the list does not reach still have a
  // text.
  tm_attacks_.assign(static_cast<std::size_t>(TmHmEntries()) + 1, "?");
  const std::vector<std::uint8_t> list = ReadTmHmList(rom_, layout_, version_);
  std::vector<EndedText> attacks;
  if (layout_[Table::kMoveNames].available()) attacks = ReadMoveNames(rom_, layout_, kMoveCount);
  for (std::size_t k = 0; k < list.size() && k + 1 < tm_attacks_.size(); ++k) {
    const int attack = list[k];
    // Attack numbers start at 1 and the names at index 0. A number outside the names read, which
    // includes every number when the name table is not available, is shown as "attack 33" for a
    // 33.
    tm_attacks_[k + 1] =
        attack >= 1 && static_cast<std::size_t>(attack) <= attacks.size()
            ? Shown(attacks[static_cast<std::size_t>(attack - 1)].bytes, NameDisplayForm)
            : "attack " + std::to_string(attack);
  }
}

// loaded_ is left as it was read, so after edits Changed() stays true until Load runs again.
void BaseStatsData::Save() { WriteChangedBaseData(rom_, layout_, version_, edited_); }

const std::string& BaseStatsData::PokemonName(int n) const {
  // A static string, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  if (n < 1 || n > kPokemonCount) return kNone;
  return pokemon_names_[static_cast<std::size_t>(n)];
}

// The number is used as an index unchecked, here and in the other record functions; callers keep
// it within 1 to kPokemonCount.
int BaseStatsData::Value(int n, const BaseDataField& field) const {
  return BaseFieldValue(edited_[static_cast<std::size_t>(n)], field);
}

// An empty result means the value has no name. TypedValue depends on this to pass over such
// values.
std::string BaseStatsData::NameOf(const BaseDataField& field, int value) const {
  switch (field.kind) {
    case BaseFieldKind::kType:
      return value >= 0 && value <= kLastType ? type_names_[static_cast<std::size_t>(value)]
                                              : std::string{};
    case BaseFieldKind::kItem:
      if (value == 0) return "none";
      if (value < 0 || value > kHeldItems) return {};
      return item_names_[static_cast<std::size_t>(value)].empty()
                 ? "item " + std::to_string(value)
                 : item_names_[static_cast<std::size_t>(value)];
    default:
      return std::string(ValueNameOf(field.field, value));
  }
}

std::string BaseStatsData::ValueText(int n, const BaseDataField& field) const {
  const BaseRecord& record = edited_[static_cast<std::size_t>(n)];
  if (field.kind == BaseFieldKind::kType || field.kind == BaseFieldKind::kItem)
    return NameOf(field, BaseFieldValue(record, field));
  return BaseFieldText(field, record);
}

bool BaseStatsData::SetValue(int n, const BaseDataField& field, int value) {
  return SetBaseFieldValue(edited_[static_cast<std::size_t>(n)], field, value);
}

int BaseStatsData::Stepped(int n, const BaseDataField& field, int steps) const {
  const int value = Value(n, field);
  // The sum may lie outside the field's range; SetValue is what turns it down.
  if (field.kind != BaseFieldKind::kSteps) return value + steps;
  // The named steps in order; a stored value between two goes to the next.
  const auto& named = field.field.values;
  if (steps > 0) {
    // Only the sign of `steps` counts here. With named steps 31 and 63, going up from either 31 or
    // 40 gives 63; above the highest step the result is value + 1.
    const auto next = std::find_if(named.begin(), named.end(),
                                   [&](const ValueName& v) { return v.value > value; });
    return next == named.end() ? value + 1 : next->value;
  }
  const auto before = std::find_if(named.rbegin(), named.rend(),
                                   [&](const ValueName& v) { return v.value < value; });
  return before == named.rend() ? value - 1 : before->value;
}

std::optional<int> BaseStatsData::TypedValue(const BaseDataField& field,
                                             std::string_view typed) const {
  const double number = TextValue(typed);
  const bool numeric = !typed.empty() && std::all_of(typed.begin(), typed.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+';
  });
  if (numeric) {
    // Refuses fractions such as 2.5, and bounds the size so that the cast to int is defined.
    if (number != std::floor(number) || std::fabs(number) > 1e6) return std::nullopt;
    return static_cast<int>(number);
  }
  // Tries the values in rising order, so when two share a name the lowest one is chosen.
  for (int value = field.field.min; value <= field.field.max; ++value) {
    const std::string name = NameOf(field, value);
    if (!name.empty() && SameText(name, typed)) return value;
  }
  return std::nullopt;
}

bool BaseStatsData::Learns(int n, int entry) const {
  return LearnsTmHm(edited_[static_cast<std::size_t>(n)], entry);
}

void BaseStatsData::ToggleLearns(int n, int entry) {
  if (entry < 1 || entry > TmHmEntries()) return;
  BaseRecord& record = edited_[static_cast<std::size_t>(n)];
  SetLearnsTmHm(record, entry, !LearnsTmHm(record, entry));
}

const std::string& BaseStatsData::TmHmAttack(int entry) const {
  static const std::string kNone = "?";
  if (entry < 1 || static_cast<std::size_t>(entry) >= tm_attacks_.size()) return kNone;
  return tm_attacks_[static_cast<std::size_t>(entry)];
}

}  // namespace gsedit
