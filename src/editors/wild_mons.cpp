// The wild Pokemon editor: one map's record of a list at a time. Up and Down
// choose a field, Left and Right change it, Enter types a value (a species by
// name or number, a map by name or "group map"); Esc writes the changed bytes
// back, Q leaves without writing.

#include "rom/tables/wild_mons.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"
#include "rom/tables/map_names.h"
#include "rom/tables/pokemon_names.h"
#include "text/name_display.h"

namespace gsedit {
namespace {

constexpr int kNormalColor = 7;    // light grey
constexpr int kSelectedColor = 4;  // red
// Screen rows count from 1. Slot s is drawn on row kFirstSlotRow + s, so 12 slots fit on rows 7 to
// 18 before the help text begins at kHelpRow, which takes two rows.
constexpr int kListRow = 2;
constexpr int kMapRow = 3;
constexpr int kTimesRow = 5;
constexpr int kRateRow = 6;
constexpr int kFirstSlotRow = 7;
// Time t starts at column 14 + 22 * t, which gives 14, 36 and 58 for three times. The species
// starts 5 columns further in, leaving 17 columns for its name before the next time's column.
constexpr int kFirstColumn = 14;
constexpr int kColumnWidth = 22;
constexpr int kHelpRow = 19;
constexpr int kMessageRow = 22;
constexpr int kPromptRow = 23;

// The fields of a record, as the cursor visits them: the list, the record,
// the rates, then slot by slot each time's level and species.
enum class Kind { kList, kRecord, kRate, kLevel, kSpecies };
// What a cursor index points at. The fields a kind does not use stay 0: time means nothing for the
// list and the record, slot only counts for levels and species.
struct Place {
  Kind kind = Kind::kList;
  int time = 0;
  int slot = 0;
};

// Turns the flat cursor index s into a field by taking off each group in turn. With 3 rates and 3
// times, s = 12 loses 2 and then 3, leaving 7; 7 / 6 is slot 1 and 7 % 6 is 1, which is odd, so it
// is the species of time 0. DrawRecord computes the same numbering in the other direction, and
// FieldCount gives its length, so the three must change together.
Place PlaceOf(const WildRecord* record, int s) {
  if (s == 0) return {Kind::kList};
  if (s == 1 || record == nullptr) return {Kind::kRecord};
  s -= 2;
  if (s < record->Rates()) return {Kind::kRate, s};
  s -= record->Rates();
  const int slot = s / (2 * record->Times());
  const int in_slot = s % (2 * record->Times());
  return {in_slot % 2 == 0 ? Kind::kLevel : Kind::kSpecies, in_slot / 2, slot};
}

// The list and record fields exist even without a record, so the cursor always has two places to
// stand and the user can step on to another list.
int FieldCount(const WildRecord* record) {
  if (record == nullptr) return 2;
  return 2 + record->Rates() + 2 * record->Times() * record->Slots();
}

// Jumps to the opposite end instead of carrying over the excess, which is enough for the steps of
// one that Step makes.
int Wrap(int value, int lowest, int highest) {
  if (value > highest) return lowest;
  if (value < lowest) return highest;
  return value;
}

// Only a to z change; other bytes, such as those of accented letters, pass through and must match
// exactly when names are compared.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// "3.9 %": a rate's chance per step, rate / 256.
std::string PerStep(int rate) {
  // A rate of 10 gives 10 * 100 / 256 = 3.90625, shown as "3.9 %".
  char text[16];
  std::snprintf(text, sizeof text, "%.1f %%", rate * 100.0 / 256.0);
  return text;
}

// Only ever lengthens: a text already wider than width is returned whole, not cut.
std::string Padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(std::max<int>(width, static_cast<int>(text.size()))), ' ');
  return text;
}

// The lists as loaded and as edited, and the names the screen shows.
class WildMonsData {
 public:
  // Fills loaded_ and there_ in the order of kWildTables, so one index l picks the same list in
  // both of them, in edited_ and in kWildTables itself.
  explicit WildMonsData(const Session& session) : version_(session.version) {
    for (const Table table : kWildTables) {
      loaded_.push_back(ReadWildList(session.rom, session.layout, table));
      there_.push_back(session.layout[table].available());
    }
    // The copy is taken once, after all lists are read. From here on only edited_ changes, and
    // loaded_ stays as the reference for Changed and Save.
    edited_ = loaded_;
    const std::vector<RomBytes> records = ReadPokemonNames(session.rom, session.layout);
    // Species numbers start at 1 and index the records directly; names_[0] stays empty.
    for (int n = 1; n <= kPokemonCount; ++n) {
      for (const std::uint8_t b : records[static_cast<std::size_t>(n)])
        names_[static_cast<std::size_t>(n)] += NameDisplayForm(b);
    }
  }

  int Lists() const { return static_cast<int>(edited_.size()); }
  // Hands out the edited list itself, so setters called on its records take effect in edited_ at
  // once.
  WildList& List(int l) { return edited_[static_cast<std::size_t>(l)]; }
  bool There(int l) const { return there_[static_cast<std::size_t>(l)]; }
  // Returns a reference, so a number outside 1 to kPokemonCount gets a static empty string that
  // outlives the call. DrawRecord shows the bare number when the name is empty.
  const std::string& Name(int species) const {
    static const std::string none;
    return species >= 1 && species <= kPokemonCount ? names_[static_cast<std::size_t>(species)]
                                                    : none;
  }
  std::string MapText(const WildRecord& record) const {
    return MapLabel(version_, record.group(), record.map());
  }
  // The species a typed text names: its number or its name; 0 for none.
  int SpeciesNamed(const std::string& typed) const {
    // A nonzero result is taken as the species number; zero falls through to the search by name.
    if (const int n = WholeNumberIn(typed, kWildSpeciesField.min, kWildSpeciesField.max)) return n;
    for (int n = 1; n <= kPokemonCount; ++n) {
      // Species with an empty name are passed over. If two names were equal, the lower number
      // would win.
      if (!names_[static_cast<std::size_t>(n)].empty() &&
          Upper(names_[static_cast<std::size_t>(n)]) == Upper(typed))
        return n;
    }
    return 0;
  }
  // The record a typed text names in list l: the map's name, "group map",
  // or -1.
  int RecordNamed(int l, const std::string& typed) {
    const auto& records = List(l).records;
    int group = 0, map = 0;
    char rest = 0;
    // The trailing %c detects leftovers: "3 7" converts two items and counts as numbers, while "3
    // 7 x" converts three and is compared as a map name. Blanks after the second number do no
    // harm, since the space in the format skips them.
    const bool numbers = std::sscanf(typed.c_str(), "%d %d %c", &group, &map, &rest) == 2;
    for (std::size_t r = 0; r < records.size(); ++r) {
      const WildRecord& record = records[r];
      if (numbers ? record.group() == group && record.map() == map
                  : Upper(MapText(record)) == Upper(typed))
        return static_cast<int>(r);
    }
    return -1;
  }

  // Compares bytes rather than remembering that a key was pressed, so a value changed and then set
  // back counts as unchanged. Relies on both copies having the same lists and records, which holds
  // because editing only alters values inside records.
  bool Changed() const {
    for (std::size_t l = 0; l < loaded_.size(); ++l) {
      for (std::size_t r = 0; r < loaded_[l].records.size(); ++r) {
        if (loaded_[l].records[r].bytes() != edited_[l].records[r].bytes()) return true;
      }
    }
    return false;
  }
  void Save(RomFile& rom) const { WriteChangedWildLists(rom, loaded_, edited_); }

 private:
  GameVersion version_;
  std::vector<WildList> loaded_;
  std::vector<WildList> edited_;
  std::vector<bool> there_;
  std::array<std::string, kPokemonCount + 1> names_;
};

// Holds the cursor state and turns keys into changes on the data. Console and data are kept by
// reference and must outlive it. Run redraws from the current state on each pass, so Step and Type
// only need to update that state or the message.
class Screen {
 public:
  Screen(Console& console, WildMonsData& data) : console_(console), data_(data) {}

  // Runs until Esc (true: save) or Q confirmed (false).
  bool Run() {
    for (;;) {
      Draw();
      const std::string key = console_.PollKey();
      if (key.empty()) continue;
      // Cleared only once a key has arrived, so a refusal from Type stays on screen through the
      // empty polls until the next key.
      message_.clear();
      // Counted anew for each key, because the number of fields depends on the record shown. The
      // list and record only change while s_ is 0 or 1, places every record has, so s_ stays in
      // range after such a change.
      const int count = FieldCount(Record());
      if (key == keys::kUp) s_ = s_ == 0 ? count - 1 : s_ - 1;
      if (key == keys::kDown) s_ = s_ + 1 >= count ? 0 : s_ + 1;
      if (key == keys::kLeft) Step(-1);
      if (key == keys::kRight) Step(1);
      if (key == keys::kEnter) Type();
      if (key == keys::kEsc) return true;
      // Without changes Q leaves at once; with changes it asks, and a refusal carries on with the
      // loop.
      if (IsLeaveKey(key) && (!data_.Changed() || AskLeaveWithoutSaving(console_, kPromptRow)))
        return false;
    }
  }

 private:
  // Null when the list has no records. The pointer goes to the edited record and is fetched again
  // for each use, since list_ and record_ may have moved on.
  WildRecord* Record() {
    auto& records = data_.List(list_).records;
    return records.empty() ? nullptr : &records[static_cast<std::size_t>(record_)];
  }

  void Step(int d) {
    WildRecord* record = Record();
    const Place at = PlaceOf(record, s_);
    const int records = static_cast<int>(data_.List(list_).records.size());
    switch (at.kind) {
      case Kind::kList:
        list_ = Wrap(list_ + d, 0, data_.Lists() - 1);
        // The old index belongs to the previous list and could lie past the end of the new one.
        record_ = 0;
        break;
      case Kind::kRecord:
        // An empty list must be left alone: Wrap(-1, 0, -1) would return -1 and leave record_
        // invalid.
        if (records > 0) record_ = Wrap(record_ + d, 0, records - 1);
        break;
      case Kind::kRate:
        // No null check is needed here or in the cases below, as PlaceOf yields rates, levels and
        // species only when there is a record.
        record->SetRate(at.time,
                        Wrap(record->Rate(at.time) + d, kWildRateField.min, kWildRateField.max));
        break;
      case Kind::kLevel:
        record->SetLevel(
            at.time, at.slot,
            Wrap(record->Level(at.time, at.slot) + d, kWildLevelField.min, kWildLevelField.max));
        break;
      case Kind::kSpecies:
        record->SetSpecies(at.time, at.slot,
                           Wrap(record->Species(at.time, at.slot) + d, kWildSpeciesField.min,
                                kWildSpeciesField.max));
        break;
    }
  }

  std::string Ask(const std::string& prompt) {
    console_.MoveCursor(kPromptRow, 1);
    console_.PadToColumn(kTextCols);
    console_.MoveCursor(kPromptRow, 1);
    const std::string typed = console_.ReadField(prompt);
    // Blanks the prompt row and the one below it after reading, because Draw clears no further
    // than kMessageRow.
    console_.MoveCursor(kPromptRow, 1);
    console_.PadToColumn(kTextCols);
    console_.MoveCursor(kPromptRow + 1, 1);
    console_.PadToColumn(kTextCols);
    return typed;
  }

  // A number of a field's range typed at the prompt; 0 refused with a message.
  int AskNumber(const Field& field, const std::string& what, bool& taken) {
    const std::string typed =
        Ask(what + " (" + std::to_string(field.min) + "-" + std::to_string(field.max) + "): ");
    // taken tells the caller whether the result counts, so that a returned 0 is not mistaken for a
    // typed zero. An empty entry cancels without a message.
    taken = false;
    if (typed.empty()) return 0;
    const double value = TextValue(typed);
    // Written as a negated range test so that a NaN is refused too. The range is checked before
    // the cast, which keeps the conversion to int defined; 12.5 then fails because it differs from
    // 12.
    if (!(value >= field.min && value <= field.max) || value != static_cast<int>(value)) {
      message_ = what + " must be " + std::to_string(field.min) + " to " +
                 std::to_string(field.max) + ": " + typed + " was not taken.";
      return 0;
    }
    taken = true;
    return static_cast<int>(value);
  }

  void Type() {
    WildRecord* record = Record();
    const Place at = PlaceOf(record, s_);
    bool taken = false;
    switch (at.kind) {
      case Kind::kList:
        return;
      case Kind::kRecord: {
        if (record == nullptr) return;
        const std::string typed = Ask("Map (name, or group and number): ");
        if (typed.empty()) return;
        const int r = data_.RecordNamed(list_, typed);
        if (r < 0)
          message_ = "No record of " + typed + " in " + WildListTitle(kWildTables[list_]) + ".";
        else
          record_ = r;
        return;
      }
      case Kind::kRate: {
        const int value = AskNumber(kWildRateField, "Rate", taken);
        if (taken) record->SetRate(at.time, value);
        return;
      }
      case Kind::kLevel: {
        const int value = AskNumber(kWildLevelField, "Level", taken);
        if (taken) record->SetLevel(at.time, at.slot, value);
        return;
      }
      case Kind::kSpecies: {
        const std::string typed = Ask("Pokemon (name or number 1-251): ");
        if (typed.empty()) return;
        const int species = data_.SpeciesNamed(typed);
        if (species == 0)
          message_ = "No Pokemon " + typed + ": give a name or a number from 1 to 251.";
        else
          record->SetSpecies(at.time, at.slot, species);
        return;
      }
    }
  }

  void Select(int field) { console_.SetColor(field == s_ ? kSelectedColor : kNormalColor); }

  // Only the text takes the selection colour; the padding is printed in the normal one. A width of
  // 0 adds no padding, so text printed next follows directly.
  void Cell(int row, int column, int field, const std::string& text, int width) {
    console_.MoveCursor(row, column);
    Select(field);
    console_.PrintGlyphs(text);
    console_.SetColor(kNormalColor);
    console_.PrintText(Blanks(std::max(0, width - static_cast<int>(text.size()))));
  }

  void Draw() {
    for (int row = 1; row <= kMessageRow; ++row) {
      console_.MoveCursor(row, 1);
      console_.PadToColumn(kTextCols);
    }
    console_.SetColor(kNormalColor);
    console_.MoveCursor(1, 1);
    console_.PrintText("Wild Pokemon Editor");
    WildList& list = data_.List(list_);
    const bool there = data_.There(list_);
    console_.MoveCursor(kListRow, 1);
    console_.PrintText("List: ");
    Cell(kListRow, 7, 0, WildListTitle(list.table), 12);
    console_.PrintText(there ? "(" + std::to_string(list.records.size()) + " records)"
                             : "(not found in this image)");
    console_.MoveCursor(kMapRow, 1);
    console_.PrintText("Map: ");
    WildRecord* record = Record();
    if (record == nullptr) {
      // Uses field 1 just as a real map does, so the highlight still shows where the cursor stands
      // in an empty list.
      Cell(kMapRow, 6, 1, "no records", 10);
    } else {
      Cell(kMapRow, 6, 1, data_.MapText(*record), 0);
      console_.PrintText(" (group " + std::to_string(record->group()) + ", map " +
                         std::to_string(record->map()) + "), record " +
                         std::to_string(record_ + 1) + " of " +
                         std::to_string(list.records.size()));
      DrawRecord(*record);
    }
    console_.SetColor(kNormalColor);
    console_.MoveCursor(kHelpRow, 1);
    console_.PrintText("Up/Down choose, Left/Right change, Enter types a value");
    console_.MoveCursor(kHelpRow + 1, 1);
    console_.PrintText("Press Esc to save and quit, Q to quit without saving");
    console_.MoveCursor(kMessageRow, 1);
    console_.PrintText(message_);
  }

  void DrawRecord(const WildRecord& record) {
    const bool grass = record.kind() == WildKind::kGrass;
    for (int t = 0; t < record.Times(); ++t) {
      const int column = kFirstColumn + t * kColumnWidth;
      if (grass) {
        console_.MoveCursor(kTimesRow, column);
        std::string time = kTimeOfDayNames[static_cast<std::size_t>(t)];
        // Expects a name that starts with a lower-case ASCII letter, as in 'm' - 'a' + 'A' = 'M'.
        time[0] = static_cast<char>(time[0] - 'a' + 'A');
        console_.PrintText(time);
      }
      console_.MoveCursor(kRateRow, 1);
      console_.PrintText("Rate");
      // Field 2 + t is the index that PlaceOf turns back into rate t.
      Cell(kRateRow, column, 2 + t, std::to_string(record.Rate(t)), 4);
      console_.PrintText("(" + PerStep(record.Rate(t)) + ")");
    }
    // The span lets two arrays of possibly different length share one variable. The chosen one
    // needs at least Slots() entries, as the loop below indexes it by slot.
    const auto& chances =
        grass ? std::span<const int>(kGrassSlotChances) : std::span<const int>(kWaterSlotChances);
    for (int s = 0; s < record.Slots(); ++s) {
      const int row = kFirstSlotRow + s;
      console_.MoveCursor(row, 1);
      console_.PrintText(Padded("Slot " + std::to_string(s + 1) + " " +
                                    std::to_string(chances[static_cast<std::size_t>(s)]) + "%",
                                12));
      for (int t = 0; t < record.Times(); ++t) {
        const int column = kFirstColumn + t * kColumnWidth;
        // The level's cursor index, with the species right after it. With 3 rates and 3 times,
        // slot 1 of time 0 gives 2 + 3 + 2 * 3 = 11 for the level and 12 for the species, matching
        // PlaceOf.
        const int field = 2 + record.Rates() + 2 * (s * record.Times() + t);
        console_.MoveCursor(row, column);
        console_.PrintText("L");
        Cell(row, column + 1, field, std::to_string(record.Level(t, s)), 4);
        const int species = record.Species(t, s);
        const std::string& name = data_.Name(species);
        Cell(row, column + 5, field + 1, name.empty() ? std::to_string(species) : name, 0);
      }
    }
  }

  Console& console_;
  WildMonsData& data_;
  int list_ = 0;
  int record_ = 0;
  int s_ = 0;
  std::string message_;
};

}  // namespace

// Checks the tables, runs the screen on a copy of the lists, and touches the ROM only after Esc
// with real changes and a yes from MayWrite.
void WildMonsEditor(Session& session) {
  if (!TablesThere(session, {Table::kPokemonNames})) return;
  bool any = false;
  for (const Table table : kWildTables) any = any || session.layout[table].available();
  // One available list is enough to open the editor; the others are shown as not found. Only when
  // there is none does the check on the first table decide.
  if (!any && !TablesThere(session, {kWildTables.front()})) return;
  Console& console = session.console;
  console.ClearScreen();
  WildMonsData data(session);
  const bool save = Screen(console, data).Run();
  console.ClearScreen();
  // The order matters: MayWrite is consulted only when the user chose to save and there is
  // something to write.
  if (!save || !data.Changed() || !MayWrite(session)) {
    console.ClearScreen();
    return;
  }
  console.PrintText("Saving...");
  data.Save(session.rom);
  console.PrintLine("done.");
  console.Pause(0.3);
  console.ClearScreen();
}

}  // namespace gsedit
