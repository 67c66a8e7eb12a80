// The trainer editor: the classes by name, a class's trainers in order, and
// one trainer's party: its name, its type and one to six Pokemon with
// level, species and, by type, item and four attacks. Up and Down choose,
// Enter opens (or types a value: a number or a name), Left and Right step a
// value, Insert and Delete add and remove Pokemon, Esc goes back and, from
// the classes, writes every change in one write; Q leaves without writing.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "editors/line_editor.h"
#include "editors/prompts.h"
#include "editors/read_only.h"
#include "editors/tables_there.h"
#include "rom/tables/item_names.h"
#include "rom/tables/move_names.h"
#include "rom/tables/pokemon_names.h"
#include "rom/tables/trainer_parties.h"
#include "text/encode.h"
#include "text/name_display.h"

namespace gsedit {
namespace {

constexpr int kNormalColor = 7;    // light grey
constexpr int kSelectedColor = 4;  // red
constexpr int kTitleRow = 1;
constexpr int kSubtitleRow = 2;
constexpr int kFirstListRow = 4;
// The list fills rows 4 to 19, which keeps it clear of the help line on row 21.
constexpr int kListRows = 16;
constexpr int kHelpRow = 21;
constexpr int kFreeSpaceRow = 22;
// The question about leaving without saving is asked on this row too; the next redraw puts the
// message back.
constexpr int kMessageRow = 23;
constexpr int kPromptRow = 24;
constexpr int kNameRow = 4;
constexpr int kTypeRow = 5;
// Two screen rows go to a Pokemon, so a party of six takes rows 7 to 18.
constexpr int kFirstMonRow = 7;

// What a visit loaded and what it changed, with the names the screens show.
class TrainerEdit {
 public:
  // Reads the parties and the name lists once. The screens then work on classes_ in memory, while
  // loaded_ keeps the parties as they were read, for comparing and for the sum of free bytes.
  explicit TrainerEdit(Session& session)
      : session_(session),
        loaded_(ReadTrainerParties(session.rom, session.layout, session.version)),
        classes_(loaded_.classes) {
    // The lists look these names up by class index, so there has to be one for each class.
    const std::vector<RomBytes> class_names =
        ReadTrainerClassNames(session.rom, session.layout, static_cast<int>(classes_.size()));
    for (std::size_t c = 0; c < class_names.size(); ++c) {
      std::string name = Shown(class_names[c]);
      // A class whose name decodes to nothing still needs a label: the one at index 2 is shown as
      // "CLASS 3".
      class_names_.push_back(name.empty() ? "CLASS " + std::to_string(c + 1) : name);
    }
    const std::vector<RomBytes> pokemon = ReadPokemonNames(session.rom, session.layout);
    // With 256 slots a value of one byte has a place of its own; slots that get no name stay
    // empty.
    pokemon_.assign(256, {});
    // Pokemon names already sit at their species number, so slot 0 is passed over. The item and
    // attack lists start at 0 and are moved up by one below: items[0] is the name of item 1.
    for (std::size_t n = 1; n < pokemon.size() && n < pokemon_.size(); ++n) {
      for (const std::uint8_t b : pokemon[n]) {
        // The name stops at its end code; the bytes after it in the same entry are not part of it.
        if (b == kCodeEnd) break;
        pokemon_[n] += NameDisplayForm(b);
      }
    }
    items_.assign(256, {});
    const std::vector<EndedText> items = ReadItemNames(session.rom, session.layout);
    for (std::size_t i = 0; i < items.size() && i + 1 < items_.size(); ++i) {
      for (const std::uint8_t b : items[i].bytes) items_[i + 1] += ItemNameDisplayForm(b);
    }
    moves_.assign(256, {});
    const std::vector<EndedText> moves = ReadMoveNames(session.rom, session.layout);
    for (std::size_t i = 0; i < moves.size() && i + 1 < moves_.size(); ++i) {
      for (const std::uint8_t b : moves[i].bytes) moves_[i + 1] += NameDisplayForm(b);
    }
  }

  std::string Shown(const RomBytes& bytes) const {
    return DecodeText(session_.code_to_text, bytes).text;
  }
  const std::vector<std::string>& class_names() const { return class_names_; }
  // Hands out the working copy itself, so a trainer taken from it and changed is what Changed,
  // FreeSpace and Save see. Adding or removing classes or trainers through it would break the
  // pairing by index in Changed.
  std::vector<TrainerClass>& classes() { return classes_; }
  // Attacks are the fallback, so level and type would get the attack names as well; ValueText and
  // TypedValue deal with those two fields before they ask here.
  const std::vector<std::string>& NamesOf(const Field& field) const {
    if (field.name == kPartySpeciesField.name) return pokemon_;
    if (field.name == kPartyItemField.name) return items_;
    return moves_;
  }

  bool Changed() const {
    for (std::size_t c = 0; c < classes_.size(); ++c) {
      for (std::size_t t = 0; t < classes_[c].trainers.size(); ++t) {
        // Compares the encoded bytes instead of noting edits, so a value stepped up and back down
        // again counts as unchanged.
        if (PartyBytes(classes_[c].trainers[t]) != PartyBytes(loaded_.classes[c].trainers[t]))
          return true;
      }
    }
    return false;
  }
  // Bytes free after the parties: the room found at loading, plus what the
  // parties gave up, less what they took since.
  long long FreeSpace() const {
    // With 10 bytes free at loading and parties that filled 500, parties that now take 503 leave
    // 10 + 500 - 503 = 7.
    return loaded_.free + (loaded_.end - loaded_.first) - PartiesLength(classes_);
  }
  PartiesRoom Room() const { return loaded_.room; }
  // Applies a change to a trainer where the parties have room for it.
  // Empty when done, else why not.
  std::string Try(Trainer& trainer, const Trainer& changed) {
    // The sizes are made signed before subtracting: going from 20 bytes to 18 has to give -2,
    // where unsigned sizes would wrap to a huge number.
    const long long grows = static_cast<long long>(PartyBytes(changed).size()) -
                            static_cast<long long>(PartyBytes(trainer).size());
    // A change that keeps the length, such as another species, is still allowed here because no
    // later party has to move.
    if (grows != 0 && loaded_.room == PartiesRoom::kNotLaidOut)
      return "The parties are not laid out as the game lays them: their lengths stay.";
    // The trainer still holds its old party at this point, so the free space is the room before
    // the change: growing by 4 with 3 bytes free is refused.
    if (grows > FreeSpace())
      return "No room: " + std::to_string(FreeSpace()) + " bytes free, " + std::to_string(grows) +
             " needed.";
    // The trainer has to be the one inside classes_, not a copy, or the change would be missed by
    // the free space and by Save.
    trainer = changed;
    return {};
  }
  PartiesWrite Save() { return WriteTrainerParties(session_.rom, loaded_, classes_); }

 private:
  Session& session_;
  // Must stay declared before classes_: members are initialised in the order of their declaration,
  // and classes_ is copied from this one.
  TrainerParties loaded_;
  std::vector<TrainerClass> classes_;
  std::vector<std::string> class_names_;
  std::vector<std::string> pokemon_, items_, moves_;
};

void Select(Console& console, bool selected) {
  console.SetColor(selected ? kSelectedColor : kNormalColor);
}

void Row(Console& console, int row, const std::string& text, bool selected = false) {
  console.MoveCursor(row, 1);
  Select(console, selected);
  // Cut to one column less than the screen is wide; the padding below then wipes what a longer
  // text left on the row.
  console.PrintGlyphs(text.substr(0, kTextCols - 1));
  // Back to the normal colour before padding, so that the selection colour covers the text alone.
  Select(console, false);
  console.PadToColumn(kTextCols);
}

std::string Count(std::size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Text longer than the width is passed on uncut, which pushes the columns after it to the right.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string FreeSpaceText(const TrainerEdit& edit) {
  const std::string bytes =
      Count(static_cast<std::size_t>(std::max(0LL, edit.FreeSpace())), "byte", "bytes");
  switch (edit.Room()) {
    case PartiesRoom::kFree:
      return "Free space: " + bytes;
    case PartiesRoom::kOtherData:
      return "Free space: " + bytes + " (other data follows the parties)";
    default:
      return "Free space: none (the parties are not laid out as the game lays them)";
  }
}

void Footer(Console& console, const TrainerEdit& edit, const std::string& help,
            const std::string& message) {
  Row(console, kHelpRow, help);
  Row(console, kFreeSpaceRow, FreeSpaceText(edit));
  Row(console, kMessageRow, message);
}

// Moves a selection through `count` entries, wrapping; the window follows.
void Step(const std::string& key, int count, int& selected) {
  // With no entries, Up would set the selection to -1 and Down would set it to 1, so it is left
  // alone.
  if (count == 0) return;
  // With 5 entries, Up from 0 goes to 4 and Down from 4 goes to 0.
  if (key == keys::kUp) selected = selected == 0 ? count - 1 : selected - 1;
  if (key == keys::kDown) selected = selected + 1 == count ? 0 : selected + 1;
}

// The window stays at the top for selections 0 to 15; from 16 on, the selected entry is on the
// last row. Selection 20 gives a top of 5, which shows entries 5 to 20.
int WindowTop(int selected) { return std::max(0, selected - kListRows + 1); }

// How a screen ended, for the screen that opened it. kBack goes up one level and keeps the changes
// in memory; kWithoutSaving is handed on from the party through the trainer list to TrainerEditor,
// which then returns without calling Save.
enum class Leave { kStay, kBack, kWithoutSaving };

// Q: leave the editor, asking first when something changed.
bool LeaveWithoutSaving(Console& console, const TrainerEdit& edit) {
  return !edit.Changed() || AskLeaveWithoutSaving(console, kMessageRow);
}

// ---- The party screen.

struct PartyField {
  // An attack's kind is 5 plus its index: mon 2 with kind 6 is the third Pokemon's second attack.
  int mon = -1;  // -1: the name (kind 0) or the type (kind 1)
  int kind = 0;  // 0 name, 1 type, 2 level, 3 species, 4 item, 5-8 attacks
};

// The stops that Up and Down go through, in screen order. Name and type come first whatever the
// party holds, so the result is not empty. With items and four attacks a Pokemon adds 7 stops,
// which makes 16 for a party of two.
std::vector<PartyField> FieldsOf(const Trainer& trainer) {
  std::vector<PartyField> fields{{-1, 0}, {-1, 1}};
  for (int m = 0; m < static_cast<int>(trainer.party.size()); ++m) {
    fields.push_back({m, 2});
    fields.push_back({m, 3});
    if (PartyHasItem(trainer.type)) fields.push_back({m, 4});
    for (int a = 0; PartyHasMoves(trainer.type) && a < kPartyAttacks; ++a)
      fields.push_back({m, 5 + a});
  }
  return fields;
}

// Not meant for kind 0, which would come out as an attack; PartyScreen sends the name to EditName
// instead.
const Field& FieldOf(int kind) {
  switch (kind) {
    case 1:
      return kPartyTypeField;
    case 2:
      return kPartyLevelField;
    case 3:
      return kPartySpeciesField;
    case 4:
      return kPartyItemField;
    default:
      return kPartyAttackField;
  }
}

// Gives a reference into the trainer passed in, so callers pass a copy and let Try decide whether
// it is kept. The kind must not be 0, the name, which has no number.
int& ValueOf(Trainer& trainer, const PartyField& field) {
  // The type goes with mon -1, so it has to be answered before the party is indexed.
  if (field.kind == 1) return trainer.type;
  PartyMon& mon = trainer.party[static_cast<std::size_t>(field.mon)];
  switch (field.kind) {
    case 2:
      return mon.level;
    case 3:
      return mon.species;
    case 4:
      return mon.item;
    default:
      // Kind 7 gives attacks[2].
      return mon.attacks[static_cast<std::size_t>(field.kind - 5)];
  }
}

std::string ValueText(const TrainerEdit& edit, const Field& field, int value) {
  const std::string_view named = ValueNameOf(field, value);
  if (field.name == kPartyLevelField.name) return std::to_string(value);
  if (field.name == kPartyTypeField.name) return std::string(named);
  // A name the field itself gives to a value wins over the name lists and is shown without the
  // number.
  if (!named.empty()) return std::string(named);
  const std::vector<std::string>& names = edit.NamesOf(field);
  // A value beyond the list gets an empty name, so its number is still shown.
  const std::string name = value >= 0 && value < static_cast<int>(names.size())
                               ? names[static_cast<std::size_t>(value)]
                               : "";
  return std::to_string(value) + " " + name;
}

void DrawParty(Console& console, const TrainerEdit& edit, const Trainer& trainer,
               const std::string& subtitle, const PartyField& at) {
  // Tells whether the part about to be drawn is the selected one; the numbers are the same mon and
  // kind that FieldsOf hands out.
  const auto selected = [&](int mon, int kind) { return at.mon == mon && at.kind == kind; };
  Row(console, kTitleRow, "Trainer Editor");
  Row(console, kSubtitleRow, subtitle);
  console.MoveCursor(kNameRow, 1);
  console.PrintText("Name: ");
  Select(console, selected(-1, 0));
  console.PrintGlyphs(edit.Shown(trainer.name));
  Select(console, false);
  console.PadToColumn(kTextCols);
  console.MoveCursor(kTypeRow, 1);
  console.PrintText("Type: ");
  Select(console, selected(-1, 1));
  console.PrintText(ValueText(edit, kPartyTypeField, trainer.type));
  Select(console, false);
  console.PadToColumn(kTextCols);
  for (int m = 0; m < kLargestParty; ++m) {
    const int row = kFirstMonRow + 2 * m;
    // Both rows are wiped before the check for a missing Pokemon, so one just removed disappears,
    // as do items and attacks that a new type no longer has.
    Row(console, row, "");
    Row(console, row + 1, "");
    if (m >= static_cast<int>(trainer.party.size())) continue;
    const PartyMon& mon = trainer.party[static_cast<std::size_t>(m)];
    console.MoveCursor(row, 1);
    console.PrintText(std::to_string(m + 1) + "  Level ");
    Select(console, selected(m, 2));
    console.PrintText(std::to_string(mon.level));
    Select(console, false);
    // Fixed columns keep the parts lined up: with a level of three digits the text before ends in
    // column 12.
    console.MoveCursor(row, 14);
    Select(console, selected(m, 3));
    console.PrintGlyphs(ValueText(edit, kPartySpeciesField, mon.species));
    Select(console, false);
    if (PartyHasItem(trainer.type)) {
      console.MoveCursor(row, 32);
      console.PrintText("Item: ");
      Select(console, selected(m, 4));
      console.PrintGlyphs(ValueText(edit, kPartyItemField, mon.item));
      Select(console, false);
    }
    for (int a = 0; PartyHasMoves(trainer.type) && a < kPartyAttacks; ++a) {
      // The four attacks start in columns 4, 23, 42 and 61.
      console.MoveCursor(row + 1, 4 + 19 * a);
      Select(console, selected(m, 5 + a));
      console.PrintGlyphs(
          ValueText(edit, kPartyAttackField, mon.attacks[static_cast<std::size_t>(a)]));
      Select(console, false);
    }
  }
}

// A typed number in the field's range, or a name the field's values carry
// (either case); nothing else.
std::optional<int> TypedValue(const TrainerEdit& edit, const Field& field,
                              const std::string& typed) {
  if (typed.empty()) return std::nullopt;
  // A leading digit settles that a number was meant; the names are not tried after that. The cast
  // matters because isdigit is undefined for a negative char.
  if (std::isdigit(static_cast<unsigned char>(typed[0]))) {
    const double value = TextValue(typed);
    // The range is tested first, so the cast to int cannot overflow; the last test turns down
    // fractions, as 12.5 is not 12.
    if (value >= field.min && value <= field.max && value == static_cast<int>(value))
      return static_cast<int>(value);
    return std::nullopt;
  }
  const auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string wanted = upper(typed);
  // The field's own value names come before the name lists, the same order in which ValueText
  // shows them.
  for (const ValueName& named : field.values) {
    if (upper(std::string(named.name)) == wanted) return named.value;
  }
  // These two have no name list, and NamesOf would answer with the attacks.
  if (field.name == kPartyLevelField.name || field.name == kPartyTypeField.name)
    return std::nullopt;
  const std::vector<std::string>& names = edit.NamesOf(field);
  // Goes up from the lowest value, so when two values share a name the lower one is taken.
  for (int v = field.min; v <= field.max && v < static_cast<int>(names.size()); ++v) {
    if (!names[static_cast<std::size_t>(v)].empty() &&
        upper(names[static_cast<std::size_t>(v)]) == wanted)
      return v;
  }
  return std::nullopt;
}

// The name typed over the old one; a message when it cannot be kept.
std::string EditName(Session& session, TrainerEdit& edit, Trainer& trainer) {
  Console& console = session.console;
  // A copy, because the call below that takes a blank out of the search must not change the
  // session's own table. The old name is decoded before that call.
  CodeTable table = session.code_to_text;
  const DecodedText old = DecodeText(table, trainer.name);
  TakeAltBlankOutOfSearch(table, TextVariant::kNames);
  Row(console, kNameRow, "Name: ");
  // Column 7 is the first one after the six characters of "Name: ".
  const EditedLine typed =
      EditLine(console, kNameRow, 7, old, {.budget = kLongestTrainerName, .cut_long_text = true});
  Trainer changed = trainer;
  // The old text and the flags for untouched characters go along, so that the encoder can tell
  // what was kept from what was typed.
  changed.name = EncodeEdited(table, TextVariant::kNames, old, typed.text, UntouchedFlags(typed));
  // The limit is checked again in bytes after encoding, and what goes beyond it is dropped.
  if (changed.name.size() > static_cast<std::size_t>(kLongestTrainerName))
    changed.name.resize(kLongestTrainerName);
  // Looked for after the cut, so that just the bytes to be kept count. An end code inside the name
  // would make the rest of the party be read from the wrong place.
  if (std::find(changed.name.begin(), changed.name.end(), kPartyEnd) != changed.name.end() ||
      std::find(changed.name.begin(), changed.name.end(), kCodeEnd) != changed.name.end())
    return "A trainer's name cannot hold the code 0xFF (the digit 9): it ends a party.";
  // The name is part of the party's bytes, so a longer one needs free room as much as another
  // Pokemon does.
  return edit.Try(trainer, changed);
}

Leave PartyScreen(Session& session, TrainerEdit& edit, Trainer& trainer,
                  const std::string& subtitle) {
  Console& console = session.console;
  console.ClearScreen();
  std::size_t selected = 0;
  std::string message;
  for (;;) {
    // Built anew on each pass, since a change of type or party size alters which fields exist.
    const std::vector<PartyField> fields = FieldsOf(trainer);
    // Keeps the selection on a field that exists: deleting the last of two Pokemon with 7 fields
    // each leaves 9 fields, so selection 15 becomes 8.
    selected = std::min(selected, fields.size() - 1);
    const PartyField at = fields[selected];
    DrawParty(console, edit, trainer, subtitle, at);
    Footer(console, edit,
           "Enter: type  Left/Right: step  Ins/Del: add/remove Pokemon  Esc: back  Q: quit",
           message);
    const std::string key = console.PollKey();
    if (key.empty()) continue;
    // Cleared after a key has arrived, so a refusal stays on the screen until the next key.
    message.clear();
    // Nothing to hand back: accepted changes are already in the trainer.
    if (key == keys::kEsc) return Leave::kBack;
    if (IsLeaveKey(key)) {
      if (LeaveWithoutSaving(console, edit)) return Leave::kWithoutSaving;
      continue;
    }
    int where = static_cast<int>(selected);
    Step(key, static_cast<int>(fields.size()), where);
    selected = static_cast<std::size_t>(where);
    // On the name or the type, mon is -1; Insert then works from the first Pokemon.
    const int mon = std::max(at.mon, 0);
    if (key == keys::kInsert) {
      // Changes are made on a copy and handed to Try, so a refused one leaves the trainer as it
      // was.
      Trainer changed = trainer;
      if (changed.party.size() == kLargestParty) {
        message = "A party holds at most six Pokemon.";
      } else {
        // The new Pokemon is a copy of the current one, placed right after it, and so starts with
        // values already in use.
        changed.party.insert(changed.party.begin() + mon + 1,
                             changed.party[static_cast<std::size_t>(mon)]);
        message = edit.Try(trainer, changed);
      }
    } else if (key == keys::kDelete && at.mon >= 0) {
      Trainer changed = trainer;
      if (changed.party.size() == 1) {
        message = "A party keeps at least one Pokemon.";
      } else {
        changed.party.erase(changed.party.begin() + at.mon);
        message = edit.Try(trainer, changed);
      }
    } else if ((key == keys::kLeft || key == keys::kRight) && at.kind > 0) {
      Trainer changed = trainer;
      const Field& field = FieldOf(at.kind);
      int& value = ValueOf(changed, at);
      value += key == keys::kRight ? 1 : -1;
      // Steps wrap at both ends: one past the highest value gives the lowest, and one below the
      // lowest gives the highest.
      if (value > field.max) value = field.min;
      if (value < field.min) value = field.max;
      message = edit.Try(trainer, changed);
    } else if (key == keys::kEnter && at.kind == 0) {
      message = EditName(session, edit, trainer);
    } else if (key == keys::kEnter) {
      const Field& field = FieldOf(at.kind);
      console.MoveCursor(kPromptRow, 1);
      const std::string typed = console.ReadField("New " + std::string(field.name) + ": ");
      console.MoveCursor(kPromptRow, 1);
      console.PadToColumn(kTextCols);
      // Tests whether there is a value, not whether it is nonzero, so a typed 0 counts where the
      // field allows it.
      if (const std::optional<int> value = TypedValue(edit, field, typed)) {
        Trainer changed = trainer;
        ValueOf(changed, at) = *value;
        message = edit.Try(trainer, changed);
      } else if (!typed.empty()) {
        message = "No " + std::string(field.name) + " " + typed + " (" + std::to_string(field.min) +
                  " to " + std::to_string(field.max) + ").";
      }
    }
  }
}

// ---- The lists.

Leave TrainerList(Session& session, TrainerEdit& edit, int c) {
  Console& console = session.console;
  int selected = 0;
  // A reference into the working copy, so the trainers opened from here are the ones that Save
  // writes.
  TrainerClass& group = edit.classes()[static_cast<std::size_t>(c)];
  const std::string class_name = edit.class_names()[static_cast<std::size_t>(c)];
  for (;;) {
    // The outer loop comes round after a party screen, which left its own rows behind; the inner
    // loop just draws over the list.
    console.ClearScreen();
    for (;;) {
      Row(console, kTitleRow, "Trainer Editor");
      Row(console, kSubtitleRow,
          "Class " + std::to_string(c + 1) + ": " + class_name + ", " +
              Count(group.trainers.size(), "trainer", "trainers"));
      const int count = static_cast<int>(group.trainers.size());
      const int top = WindowTop(selected);
      for (int r = 0; r < kListRows; ++r) {
        const int t = top + r;
        if (t >= count) {
          Row(console, kFirstListRow + r, count == 0 && r == 0 ? "No trainers in this class." : "");
          continue;
        }
        const Trainer& trainer = group.trainers[static_cast<std::size_t>(t)];
        Row(console, kFirstListRow + r,
            Padded(std::to_string(t + 1), 4) + Padded(edit.Shown(trainer.name), 12) +
                Padded(std::string(ValueNameOf(kPartyTypeField, trainer.type)), 16) +
                Count(trainer.party.size(), "Pokemon", "Pokemon"),
            t == selected);
      }
      Footer(console, edit, "Up/Down: choose  Enter: open  Esc: back  Q: quit without saving", "");
      const std::string key = console.PollKey();
      if (key.empty()) continue;
      if (key == keys::kEsc) return Leave::kBack;
      if (IsLeaveKey(key)) {
        if (LeaveWithoutSaving(console, edit)) return Leave::kWithoutSaving;
        continue;
      }
      Step(key, count, selected);
      // Without the count test, Enter in an empty class would index a trainer that is not there.
      if (key == keys::kEnter && count > 0) break;
    }
    Trainer& trainer = group.trainers[static_cast<std::size_t>(selected)];
    const std::string subtitle = class_name + " " + edit.Shown(trainer.name) + ", trainer " +
                                 std::to_string(selected + 1) + " of " +
                                 std::to_string(group.trainers.size());
    // Going back just shows the list again, with the same trainer selected.
    if (PartyScreen(session, edit, trainer, subtitle) == Leave::kWithoutSaving)
      return Leave::kWithoutSaving;
  }
}

// Ends the line begun with "Saving...". Success goes on after a short pause, while a refusal waits
// for a key, because the caller clears the screen right afterwards.
void Saved(Session& session, PartiesWrite result) {
  Console& console = session.console;
  switch (result) {
    case PartiesWrite::kDone:
      console.PrintLine("done.");
      console.Pause(0.3);
      return;
    case PartiesWrite::kNoRoom:
      console.PrintLine("the parties do not fit in their bank: nothing was written.");
      break;
    case PartiesWrite::kNotLaidOut:
      console.PrintLine("the parties cannot be moved: nothing was written.");
      break;
    case PartiesWrite::kHoldsEnd:
      console.PrintLine("a party would hold the code 0xFF: nothing was written.");
      break;
  }
  console.WaitKey();
}

}  // namespace

void TrainerEditor(Session& session) {
  // Comes before TrainerEdit is made, as its constructor reads from these tables at once.
  if (!TablesThere(session, {Table::kTrainerGroups, Table::kPokemonNames, Table::kItemNames,
                             Table::kMoveNames}))
    return;
  Console& console = session.console;
  // Holds the whole visit's changes in memory; they are lost with it unless Save is called.
  TrainerEdit edit(session);
  // Declared outside both loops, so coming back from a class finds it still selected.
  int selected = 0;
  for (;;) {
    console.ClearScreen();
    for (;;) {
      Row(console, kTitleRow, "Trainer Editor");
      Row(console, kSubtitleRow, "Trainer classes");
      const int count = static_cast<int>(edit.classes().size());
      const int top = WindowTop(selected);
      for (int r = 0; r < kListRows; ++r) {
        const int c = top + r;
        if (c >= count) {
          Row(console, kFirstListRow + r, "");
          continue;
        }
        Row(console, kFirstListRow + r,
            Padded(std::to_string(c + 1), 4) +
                Padded(edit.class_names()[static_cast<std::size_t>(c)], 14) +
                Count(edit.classes()[static_cast<std::size_t>(c)].trainers.size(), "trainer",
                      "trainers"),
            c == selected);
      }
      Footer(console, edit,
             "Up/Down: choose  Enter: open  Esc: save and quit  Q: quit without saving", "");
      const std::string key = console.PollKey();
      if (key.empty()) continue;
      if (key == keys::kEsc) {
        console.ClearScreen();
        // Changed is asked first, so a visit that changed nothing leaves without the read-only
        // message. When that message is shown, MayWrite has already waited for a key before the
        // screen is cleared.
        if (!edit.Changed() || !MayWrite(session)) {
          console.ClearScreen();
          return;
        }
        console.PrintText("Saving...");
        Saved(session, edit.Save());
        console.ClearScreen();
        return;
      }
      if (IsLeaveKey(key)) {
        if (LeaveWithoutSaving(console, edit)) {
          console.ClearScreen();
          return;
        }
        continue;
      }
      Step(key, count, selected);
      // Leaves the inner loop alone; the outer one opens the class and then draws this list
      // afresh.
      if (key == keys::kEnter && count > 0) break;
    }
    if (TrainerList(session, edit, selected) == Leave::kWithoutSaving) {
      console.ClearScreen();
      return;
    }
  }
}

}  // namespace gsedit
