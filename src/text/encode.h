#pragma once
// Typed text back into the games' one-byte code: the keys that type text, the
// reverse search of the decode table, and the per-editor adjustments of that
// table. Also a decoder that remembers, for every shown character, the byte it
// came from, so that text the user did not touch goes back byte for byte.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/code_table.h"

namespace gsedit {

// Which editor encodes: each adjusts the decode table and treats "#" its way.
enum class TextVariant { kNames, kPokedex, kItems };

// True for a key that types a character of the games: a letter, a digit, a
// blank, one of . , - ! ? ' ( ) : ; [ ] / & or (as code page 437 characters)
// e acute, the male and female signs, the yen sign, the umlauts.
bool IsTextKey(std::string_view key);

// The two-key forms of the characters a plain keyboard lacks: "^" then m
// (male sign), f (female sign), e (e acute) or y (yen sign), in either case.
inline constexpr char kTwoKeyLead = '^';

// Turns a text field's keys into what they type.
class TwoKeyForms {
 public:
  // Empty for "^" (it waits for the next key); after it, the character of a
  // two-key form; any other key stands for itself.
  std::string Take(const std::string& key);

 private:
  bool lead_ = false;
};

// The code the games use for the one character c: the lowest code whose text
// in the table is exactly c, the bold letters and the small colon (0x60 to
// 0x6D) only when no other code shows c.
std::optional<std::uint8_t> TextToCode(const CodeTable& table, char c);

// Each character to its code; "#" counts as a blank under Names and Pokedex;
// a character without a code adds no byte.
std::vector<std::uint8_t> EncodeText(const CodeTable& table, TextVariant variant,
                                     std::string_view text);

// Takes code 0x4F out of the reverse search so a blank becomes 0x7F: Names and
// Items give it the text "#", Pokedex an empty text.
void TakeAltBlankOutOfSearch(CodeTable& table, TextVariant variant);

// Items: the fill code 0x4E shows as nothing.
void HideItemFill(CodeTable& table);

// A stored text as shown, with the origin of every shown character.
struct DecodedText {
  std::string text;                 // the shown characters
  std::vector<std::size_t> source;  // per character: index of its byte in `bytes`
  std::vector<std::uint8_t> bytes;  // the bytes decoded
};

DecodedText DecodeText(const CodeTable& table, std::span<const std::uint8_t> bytes);

// Encodes an edited form of `old`. Character i of `text` with untouched[i] set
// is still character i of old.text; where every character of one stored code
// is untouched, that code goes back once, as it was stored. All other
// characters encode as EncodeText does. `untouched` may be shorter than text.
// With keep_silent, stored codes that show nothing stay too where they stand
// between untouched characters (or before the first, or after the last when
// the text still ends where the stored one did), so an unchanged text comes
// back byte for byte.
std::vector<std::uint8_t> EncodeEdited(const CodeTable& table, TextVariant variant,
                                       const DecodedText& old, std::string_view text,
                                       const std::vector<bool>& untouched, bool keep_silent = true);

// Whether character i of `text` goes back as its stored code (see EncodeEdited).
bool KeepsStoredCode(const DecodedText& old, std::string_view text,
                     const std::vector<bool>& untouched, std::size_t i);

// The codes EncodeEdited gives without the silent ones: one per stored code
// kept, one per other character.
std::size_t CodeCount(const DecodedText& old, std::string_view text,
                      const std::vector<bool>& untouched);

}  // namespace gsedit
