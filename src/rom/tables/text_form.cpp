/*
 * Writes game text and field values as editable text and reads them back, with errors placed by
 * line and column. A line is split at its first colon by TextLine, whose Match tests the key; a
 * ValueReader then moves one position, at_, through the value, and each reading method picks up
 * where the last stopped. Quoted text goes through one shared Codec in both directions. Errors end
 * in TextLine::Fail, which throws, so the code after a failed check may rely on what was checked.
 */
#include "rom/tables/text_form.h"

#include <array>
#include <map>

#include "console/cp437.h"
#include "console/utf8.h"
#include "text/code_table.h"
#include "text/encode.h"

namespace gsedit {
namespace {

// How each code is written in quotes, and the codes the characters read back.
struct Codec {
  // Indexed by code. BuildCodec's second pass fills whatever the first left empty, so each of the
  // 256 codes has a written form.
  std::array<std::string, 256> written;
  std::map<char32_t, std::uint8_t> plain;      // a character on its own
  std::map<std::string, std::uint8_t> braced;  // the text between braces
};

std::string Utf8Of(std::string_view cp437) {
  std::string out;
  // The cast keeps characters above 0x7F from turning into negative numbers.
  for (const char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

Codec BuildCodec() {
  Codec codec;
  CodeTable table = BuildCodeToText();
  // A typed blank is the games' blank 0x7F, as in the editors.
  TakeAltBlankOutOfSearch(table, TextVariant::kNames);
  for (int code = 0; code < 256; ++code) {
    const std::string& text = table[static_cast<std::size_t>(code)];
    // Codes with such texts get no name here and are written in hex by the second pass.
    if (text.empty() || text == "#" || text.find('\r') != std::string::npos) continue;
    const std::string shown = Utf8Of(text);
    if (text.size() == 1) {
      // Several codes may show the same character. Only the one TextToCode answers with is written
      // plainly, as another would read back as a different code.
      if (TextToCode(table, text[0]) != code) continue;
      codec.braced[shown] = static_cast<std::uint8_t>(code);
      if (text == "\"") continue;  // the quote ends a text: written {"}
      codec.plain[Cp437ToUnicode(static_cast<std::uint8_t>(text[0]))] =
          static_cast<std::uint8_t>(code);
      codec.written[static_cast<std::size_t>(code)] = shown;
    } else {
      // Two codes show "POKé": the one of the texts, 0x54, is the one read back.
      codec.braced[shown] = static_cast<std::uint8_t>(code);
    }
  }
  // This has to wait until the braced map is complete, because a later code may take over a text
  // from an earlier one. A code gets its name in braces only if that name leads back to it.
  for (int code = 0; code < 256; ++code) {
    std::string& written = codec.written[static_cast<std::size_t>(code)];
    if (!written.empty()) continue;
    const std::string shown = Utf8Of(table[static_cast<std::size_t>(code)]);
    const auto braced = codec.braced.find(shown);
    if (!shown.empty() && braced != codec.braced.end() && braced->second == code) {
      written = "{" + shown + "}";
    } else {
      // Two hex digits name the code directly: 0x4F becomes {4F}.
      written = {'{', kHexDigits[static_cast<std::size_t>(code >> 4)],
                 kHexDigits[static_cast<std::size_t>(code & 15)], '}'};
    }
  }
  return codec;
}

const Codec& TheCodec() {
  // Built on the first call and shared from then on.
  static const Codec codec = BuildCodec();
  return codec;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Characters (code points) in a UTF-8 text.
int CharactersIn(std::string_view text) {
  int count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const Utf8Step step = DecodeUtf8(text.substr(at));
    // A step of length 0 still moves one byte, or the loop would never end.
    at += step.length == 0 ? 1 : step.length;
  }
  return count;
}

std::string_view WhatRefers(Refers refers) {
  switch (refers) {
    case Refers::kPokemon:
      return "Pok\u00E9mon";
    case Refers::kItem:
      return "item";
    case Refers::kMove:
      return "attack";
    case Refers::kType:
      return "type";
    case Refers::kNothing:
      break;
  }
  return "record";
}

}  // namespace

std::string QuoteGameText(std::span<const std::uint8_t> codes) {
  const Codec& codec = TheCodec();
  std::string out = "\"";
  // Each code adds a form of its own, so codes that have no character still show.
  for (const std::uint8_t code : codes) out += codec.written[code];
  out += '"';
  return out;
}

const std::vector<RomBytes>& TextNames::Of(Refers refers) const {
  switch (refers) {
    case Refers::kItem:
      return items;
    case Refers::kMove:
      return moves;
    case Refers::kType:
      return types;
    case Refers::kPokemon:
    case Refers::kNothing:
      break;
  }
  return pokemon;
}

TextLine::TextLine(int number, std::string_view text) : number_(number) {
  // The first colon ends the key, so a value may hold colons itself.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) Fail(1, "no ':' after the key");
  const std::string_view key = text.substr(0, colon);
  for (std::size_t at = 0; at < key.size();) {
    if (IsBlank(key[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < key.size() && !IsBlank(key[end])) ++end;
    words_.emplace_back(key.substr(at, end - at));
    // Columns count characters from 1, not bytes. In "starter 2: 155" the words stand at columns 1
    // and 9 and the value starts at column 11.
    word_columns_.push_back(CharactersIn(text.substr(0, at)) + 1);
    at = end;
  }
  if (words_.empty()) Fail(1, "no key before the ':'");
  value_ = std::string(text.substr(colon + 1));
  value_column_ = CharactersIn(text.substr(0, colon + 1)) + 1;
}

std::optional<std::vector<int>> TextLine::Match(std::string_view pattern) const {
  std::vector<int> numbers;
  std::size_t word = 0;
  // The last part sets at to one past the pattern's size, which ends the loop.
  for (std::size_t at = 0; at <= pattern.size();) {
    std::size_t end = pattern.find(' ', at);
    if (end == std::string_view::npos) end = pattern.size();
    const std::string_view part = pattern.substr(at, end - at);
    if (word >= words_.size()) return std::nullopt;
    const std::string& have = words_[word];
    if (part == "#") {
      // Six digits at most keeps std::stoi below from overflowing.
      if (have.empty() || have.size() > 6) return std::nullopt;
      for (const char c : have)
        if (!IsDigit(c)) return std::nullopt;
      numbers.push_back(std::stoi(have));
    } else if (have != part) {
      return std::nullopt;
    }
    ++word;
    at = end + 1;
  }
  // Words left over mean a longer key, so "starter #" does not match "starter 2 name".
  if (word != words_.size()) return std::nullopt;
  return numbers;
}

void TextLine::CheckKeyNumber(std::size_t word, int min, int max) const {
  // The word must already be known to be digits, as it is after Match has accepted it against "#";
  // std::stoi would throw an error of its own otherwise.
  const int n = std::stoi(words_[word]);
  if (n < min || n > max) {
    Fail(word_columns_[word], words_[word] + " is out of range (" + std::to_string(min) + " to " +
                                  std::to_string(max) + ")");
  }
}

void TextLine::Fail(int column, const std::string& message) const {
  throw TextFormError(number_, column, message);
}

int ValueReader::column() const {
  // Counted anew from at_ each time, so the column is right after accented characters too.
  return line_.value_column() + CharactersIn(text_.substr(0, at_));
}

void ValueReader::Fail(const std::string& message) const { line_.Fail(column(), message); }

void ValueReader::SkipBlanks() {
  while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
}

bool ValueReader::AtEnd() {
  SkipBlanks();
  return at_ >= text_.size();
}

bool ValueReader::Word(std::string_view words) {
  SkipBlanks();
  // at_ never passes the end of the text, so the subtraction cannot wrap round.
  if (text_.size() - at_ < words.size()) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (Lower(text_[at_ + i]) != Lower(words[i])) return false;
  }
  const std::size_t end = at_ + words.size();
  // The word must end here, so "FIRE" is not taken from the front of "FIREBALL". Nothing but
  // blanks is consumed on a mismatch, which lets Value try one name after another.
  if (end < text_.size() && !IsBlank(text_[end])) return false;
  at_ = end;
  return true;
}

void ValueReader::Expect(std::string_view words) {
  if (!Word(words)) Fail("expected '" + std::string(words) + "'");
}

int ValueReader::Number(const Field& field, int current) {
  SkipBlanks();
  const int start = column();
  if (at_ >= text_.size() || !IsDigit(text_[at_])) Fail("expected a number");
  long long n = 0;
  while (at_ < text_.size() && IsDigit(text_[at_])) {
    n = n * 10 + (text_[at_++] - '0');
    // Tested after each digit, so n is at most 1,000,000,000 before the next multiplication and
    // cannot overflow however long the number is.
    if (n > 1'000'000'000) line_.Fail(start, "the number is too large");
  }
  // A quote may follow directly, as in 25"PIKACHU", since Value reads a name after the number.
  if (at_ < text_.size() && !IsBlank(text_[at_]) && text_[at_] != '"') {
    Fail("expected a blank after the number");
  }
  // The value already in the record is accepted even outside the range, so unedited text can be
  // read back. With a range of 1 to 251, 255 passes where current is 255 and is refused where it
  // is 3.
  if (n != current && (n < field.min || n > field.max)) {
    line_.Fail(start, std::to_string(n) + " is out of range for the " + std::string(field.name) +
                          " (" + std::to_string(field.min) + " to " + std::to_string(field.max) +
                          ")");
  }
  return static_cast<int>(n);
}

int ValueReader::Value(const Field& field, int current, const TextNames& names) {
  // The field's own value names are tried before digits and quotes, so a name that begins with a
  // digit is still recognised.
  for (const ValueName& named : field.values) {
    if (Word(named.name)) return named.value;
  }
  SkipBlanks();
  const bool named = field.refers != Refers::kNothing;
  const std::vector<RomBytes>& list = names.Of(field.refers);
  if (at_ < text_.size() && IsDigit(text_[at_])) {
    const int n = Number(field, current);
    SkipBlanks();
    if (named && at_ < text_.size() && text_[at_] == '"') {
      const int quote = column();
      const RomBytes name = Text();
      // The number rules; the name beside it is refused only where it names
      // another record (the number changed and the name left, or the other
      // way round), in the image or as the text leaves the names. A name
      // the text changed elsewhere, or that no record has any more, is left
      // as it is.
      const auto i = static_cast<std::size_t>(n);
      // Agreement in either list settles it before any refusal is considered, so a name shared by
      // two records is accepted beside either number.
      for (const TextNames* of : {&names, names.before}) {
        if (of == nullptr) continue;
        const std::vector<RomBytes>& those = of->Of(field.refers);
        if (i < those.size() && those[i] == name) return n;
      }
      for (const TextNames* of : {&names, names.before}) {
        if (of == nullptr) continue;
        const std::vector<RomBytes>& those = of->Of(field.refers);
        // If Pokemon 1 is BULBASAUR and 4 is CHARMANDER, 4 "BULBASAUR" fails here, and the message
        // gives both so that the user can tell which half is stale.
        for (std::size_t other = FirstNamed(field.refers); other < those.size(); ++other) {
          if (those[other] != name) continue;
          line_.Fail(quote, std::string(WhatRefers(field.refers)) + " " + std::to_string(n) +
                                (i >= FirstNamed(field.refers) && i < list.size()
                                     ? " is " + QuoteGameText(list[i])
                                     : " has no name") +
                                ", and " + QuoteGameText(name) + " is " + std::to_string(other));
        }
      }
    }
    // Reached with no name beside the number, or with a name that no record in either list has.
    return n;
  }
  if (named && at_ < text_.size() && text_[at_] == '"') {
    const int quote = column();
    const RomBytes name = Text();
    int found = 0;
    int count = 0;
    // The search does not stop at the first match, because the count decides between a result and
    // an ambiguity.
    for (std::size_t i = FirstNamed(field.refers); i < list.size(); ++i) {
      if (list[i] != name) continue;
      if (count++ == 0) found = static_cast<int>(i);
    }
    const std::string what(WhatRefers(field.refers));
    if (count == 0) line_.Fail(quote, "no " + what + " is named " + QuoteGameText(name));
    // A name held by two records cannot choose between them, while the number can.
    if (count > 1) {
      line_.Fail(quote, std::to_string(count) + " " + what + "s are named " + QuoteGameText(name) +
                            ": give the number");
    }
    // The same exception as in Number: the value already held may lie outside the range.
    if (found != current && (found < field.min || found > field.max)) {
      line_.Fail(quote, what + " " + std::to_string(found) + " is out of range for the " +
                            std::string(field.name));
    }
    return found;
  }
  std::string expected = "expected a number";
  if (field.values.size() > 8) {
    expected += " or one of the " + std::to_string(field.values.size()) + " names of the " +
                std::string(field.name);
  }
  // The size test in the loop's condition makes it run zero times for more than 8 names, where the
  // count alone has been given.
  for (std::size_t v = 0; field.values.size() <= 8 && v < field.values.size(); ++v)
    expected += ", '" + std::string(field.values[v].name) + "'";
  if (named) expected += " or a name in quotes";
  // Fail throws, so no value has to be returned here.
  Fail(expected);
}

RomBytes ValueReader::Text() {
  SkipBlanks();
  if (at_ >= text_.size() || text_[at_] != '"') Fail("expected a text in quotes");
  // Kept because a missing closing quote is noticed only at the end of the value, while the error
  // should point to where the text began.
  const int opening = column();
  ++at_;
  const Codec& codec = TheCodec();
  RomBytes codes;
  for (;;) {
    if (at_ >= text_.size()) line_.Fail(opening, "the text has no closing quote");
    const char c = text_[at_];
    if (c == '"') {
      ++at_;
      return codes;
    }
    if (c == '{') {
      const std::size_t close = text_.find('}', at_ + 1);
      if (close == std::string_view::npos) Fail("a '{' without its '}'");
      const std::string inside(text_.substr(at_ + 1, close - at_ - 1));
      const auto hex = [](char d) {
        // A character that is no hex digit gives npos, which the cast turns into -1. Small letters
        // are raised by 32 first, so {4f} and {4F} both give 4 * 16 + 15 = 79.
        return static_cast<int>(kHexDigits.find(d >= 'a' ? d - 32 : d));
      };
      // Hex is tried before the names, so two hex digits in braces are always a code by number.
      if (inside.size() == 2 && hex(inside[0]) >= 0 && hex(inside[1]) >= 0) {
        codes.push_back(static_cast<std::uint8_t>(hex(inside[0]) * 16 + hex(inside[1])));
      } else if (const auto code = codec.braced.find(inside); code != codec.braced.end()) {
        codes.push_back(code->second);
      } else {
        Fail("no code of the games is written {" + inside + "}");
      }
      at_ = close + 1;
      continue;
    }
    const Utf8Step step = DecodeUtf8(text_.substr(at_));
    const auto code = codec.plain.find(step.code_point);
    // Validity is tested along with the lookup, so a broken UTF-8 sequence is refused whatever
    // code point the step holds.
    if (!step.valid || code == codec.plain.end()) {
      // At least one byte is quoted in the message, even when the step has length 0.
      Fail("'" + std::string(text_.substr(at_, std::max<std::size_t>(step.length, 1))) +
           "' is no character of the games");
    }
    codes.push_back(code->second);
    at_ += step.length;
  }
}

RomBytes ValueReader::HexBytes() {
  RomBytes bytes;
  const auto hex = [](char d) { return static_cast<int>(kHexDigits.find(d >= 'a' ? d - 32 : d)); };
  while (!AtEnd()) {
    // The length is tested first, which keeps the reads up to at_ + 3 inside the text. The last
    // condition refuses a third digit, as in 0x123.
    if (text_.size() - at_ < 4 || text_[at_] != '0' || Lower(text_[at_ + 1]) != 'x' ||
        hex(text_[at_ + 2]) < 0 || hex(text_[at_ + 3]) < 0 ||
        (at_ + 4 < text_.size() && !IsBlank(text_[at_ + 4]))) {
      Fail("expected a byte as 0x and two hex digits");
    }
    bytes.push_back(static_cast<std::uint8_t>(hex(text_[at_ + 2]) * 16 + hex(text_[at_ + 3])));
    at_ += 4;
  }
  // A blank value gives an empty list and no error; a caller that needs a certain count has to
  // check it.
  return bytes;
}

std::vector<int> ValueReader::Digits(int highest) {
  SkipBlanks();
  std::vector<int> digits;
  // The digits stand together, each a value of its own: "0213" with highest 3 gives 0, 2, 1, 3.
  // The run ends at a blank and may be empty.
  while (at_ < text_.size() && !IsBlank(text_[at_])) {
    const char c = text_[at_];
    if (!IsDigit(c) || c - '0' > highest)
      Fail("expected a digit from 0 to " + std::to_string(highest));
    digits.push_back(c - '0');
    ++at_;
  }
  return digits;
}

void ValueReader::End() {
  // Trailing blanks are allowed; anything else left over is an error.
  if (!AtEnd()) Fail("more than the value: '" + std::string(text_.substr(at_)) + "'");
}

std::string FieldValueText(const Field& field, int value, const TextNames& names) {
  // The forms are chosen in the order Value tries them: a value name first, then the number.
  if (const std::string_view name = ValueNameOf(field, value); !name.empty())
    return std::string(name);
  std::string text = std::to_string(value);
  if (field.refers == Refers::kNothing) return text;
  const std::vector<RomBytes>& list = names.Of(field.refers);
  // The name is only an aid beside the number, so a value outside the named records is written as
  // the bare number. The signed comparison comes first and stops a negative value before the cast
  // to an unsigned index.
  if (value >= static_cast<int>(FirstNamed(field.refers)) &&
      static_cast<std::size_t>(value) < list.size())
    text += " " + QuoteGameText(list[static_cast<std::size_t>(value)]);
  return text;
}

void RequireTable(const RomLayout& layout, Table table, const TextLine& line) {
  if (!layout[table].available())
    line.FailKey(std::string(TableName(table)) + " was not found in this image");
}

}  // namespace gsedit
