#pragma once
// The text form of the tables (gsedit --dump and --apply): one fact a line,
// "KEY: VALUE", the key's words naming the record and its field. Each table's
// module gives a TableText that writes its lines from the image and takes
// them back; flow/text_form.cpp puts the tables in order, reads the lines and
// makes the one write. What is shared by every table lives here: game text in
// quotes, numbers with the name of what they stand for, the line's key and
// value with their columns.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rom/game_version.h"
#include "rom/layout.h"
#include "rom/rom_file.h"
#include "rom/tables/ended_text.h"
#include "rom/tables/fields.h"

namespace gsedit {

// A line that cannot be applied: its number and column (from 1; columns in
// characters) and why.
class TextFormError : public std::runtime_error {
 public:
  TextFormError(int line, int column, const std::string& message)
      : std::runtime_error(message), line_(line), column_(column) {}
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_;
  int column_;
};

// Game text as the text form writes it: in double quotes, each code as the
// character the editors show for it (UTF-8); a code shown as several letters
// as those letters in braces ({PK}, {'s}, {POKé}); a code that prints no
// character, or whose character another code types, as its two hex digits in
// braces ({4E}, {F2}).
std::string QuoteGameText(std::span<const std::uint8_t> codes);

// The names a number may stand for, each the codes before its 0x50, as the
// text being applied leaves them (its name lines are taken first): Pokemon 1
// to 251, items 1 to 256, attacks 1 to 251; element 0 unused.
struct TextNames {
  std::vector<RomBytes> pokemon, items, moves;
  std::vector<RomBytes> types;  // types 0x00 to 0x1B, element 0 the first
  // The names as the image holds them, before the text's name lines: a
  // number given with the name it had keeps naming that record.
  const TextNames* before = nullptr;
  const std::vector<RomBytes>& Of(Refers refers) const;
};
// The first number a list of names holds: 0 for the types, else 1.
constexpr std::size_t FirstNamed(Refers refers) { return refers == Refers::kType ? 0 : 1; }

// One line of a text, neither blank nor a comment: "KEY: VALUE".
class TextLine {
 public:
  // Throws TextFormError when the line has no ':' after a key.
  TextLine(int number, std::string_view text);

  int number() const { return number_; }
  const std::vector<std::string>& key() const { return words_; }
  std::string_view value() const { return value_; }
  int value_column() const { return value_column_; }

  // The numbers of a key that reads as `pattern` ("pokemon # name": words as
  // they are, # a decimal number), or nothing.
  std::optional<std::vector<int>> Match(std::string_view pattern) const;
  // Throws unless key word `word` (from 0) is a number in [min, max].
  void CheckKeyNumber(std::size_t word, int min, int max) const;
  [[noreturn]] void Fail(int column, const std::string& message) const;
  // At the key's first word.
  [[noreturn]] void FailKey(const std::string& message) const {
    Fail(word_columns_.empty() ? 1 : word_columns_.front(), message);
  }

 private:
  int number_;
  std::vector<std::string> words_;
  std::vector<int> word_columns_;
  std::string value_;
  int value_column_ = 0;
};

// Reads a line's value left to right; every failure names its column.
class ValueReader {
 public:
  explicit ValueReader(const TextLine& line) : line_(line), text_(line.value()) {}

  // Whether only blanks remain.
  bool AtEnd();
  // Takes the words if the value goes on with them (letters in any case).
  bool Word(std::string_view words);
  void Expect(std::string_view words);
  // A decimal number; one outside the field's range only where it is
  // `current` (an image's odd value given back unchanged).
  int Number(const Field& field, int current);
  // A value of a field: a name the field gives values ("none", "by day"), or
  // a number, or for a field that refers to another table a number and its
  // name in quotes, or the name alone (which must name one record only).
  // Where both are given they must agree.
  int Value(const Field& field, int current, const TextNames& names);
  // Game text in quotes, as QuoteGameText writes it.
  RomBytes Text();
  // Bytes as RawBytes writes them ("0x07 0x01"), to the end of the value.
  RomBytes HexBytes();
  // A run of the digits 0 to `highest`, each a value.
  std::vector<int> Digits(int highest);
  // Throws unless only blanks remain.
  void End();
  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void FailAt(int column, const std::string& message) const {
    line_.Fail(column, message);
  }
  int column() const;

 private:
  void SkipBlanks();
  const TextLine& line_;
  std::string_view text_;
  std::size_t at_ = 0;
};

// What --dump writes: the lines of every table in turn.
class TextDump {
 public:
  void Line(const std::string& key, const std::string& value) {
    text_ += key;
    text_ += ": ";
    text_ += value;
    text_ += '\n';
  }
  void Comment(const std::string& comment) { text_ += "# " + comment + "\n"; }
  void Blank() { text_ += '\n'; }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// A field's value as the text form writes it: the number, or the name the
// field gives it, and the name of the record it stands for in quotes.
std::string FieldValueText(const Field& field, int value, const TextNames& names);

// The image a table's text is read from or applied to.
struct TextSource {
  const RomFile& rom;
  const RomLayout& layout;
  GameVersion version;
};

// One table's text form, loaded from an image: its lines, the lines of a text
// it takes back, and the writes that make the image hold them.
class TableText {
 public:
  virtual ~TableText() = default;
  // The table's lines, in record order.
  virtual void Dump(const TextNames& names, TextDump& out) const = 0;
  // Takes a line: false when its key is not this table's. Throws
  // TextFormError.
  virtual bool Take(const TextLine& line, const TextNames& names) = 0;
  // Writes what the lines taken changed through the module's writes, nothing
  // when nothing did. Throws TextFormError (with the line that cannot be
  // applied) before writing anything.
  virtual void Write(RomFile& rom) const = 0;
  // The name tables: their lines are taken before any other table's, and
  // they give the names as those lines leave them.
  virtual bool GivesNames() const { return false; }
  virtual void AddNames(TextNames&) const {}
};

using TableTextMaker = std::unique_ptr<TableText> (*)(const TextSource& source);

// Throws, for a line of a table the image does not hold, "LABEL was not
// found in this image".
void RequireTable(const RomLayout& layout, Table table, const TextLine& line);

}  // namespace gsedit
