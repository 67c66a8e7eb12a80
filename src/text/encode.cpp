#include "text/encode.h"

namespace gsedit {

namespace {

// Typed characters besides letters and digits, in code page 437: the
// punctuation, then e acute, the male and female signs, the yen sign and the
// umlauts.
constexpr std::string_view kTypedMarks =
    " .,-!?'():;[]/&"
    "\x82\x0B\x0C\x9D\x8E\x99\x9A\x84\x94\x81";

struct TwoKeyForm {
  char letter;  // lower case
  char glyph;   // code page 437
};

constexpr TwoKeyForm kTwoKeyForms[] = {{'m', '\x0B'}, {'f', '\x0C'}, {'e', '\x82'}, {'y', '\x9D'}};

// Codes typing picks only when no other shows the character.
constexpr int kFirstSecondForm = 0x60;  // the bold letters
constexpr int kLastSecondForm = 0x6D;   // the small colon

}  // namespace

bool IsTextKey(std::string_view key) {
  if (key.size() != 1) return false;
  const char c = key[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kTypedMarks.find(c) != std::string_view::npos;
}

std::string TwoKeyForms::Take(const std::string& key) {
  if (key.empty()) return key;  // no key yet: a "^" keeps waiting
  if (lead_) {
    lead_ = false;
    if (key.size() == 1) {
      const char lower = key[0] >= 'A' && key[0] <= 'Z' ? static_cast<char>(key[0] + 32) : key[0];
      for (const TwoKeyForm& form : kTwoKeyForms) {
        if (form.letter == lower) return std::string(1, form.glyph);
      }
    }
    return key;
  }
  if (key.size() == 1 && key[0] == kTwoKeyLead) {
    lead_ = true;
    return {};
  }
  return key;
}

std::optional<std::uint8_t> TextToCode(const CodeTable& table, char c) {
  std::optional<std::uint8_t> second_form;
  for (int code = 0; code < 256; ++code) {
    const std::string& text = table[code];
    if (text.size() != 1 || text[0] != c) continue;
    if (code < kFirstSecondForm || code > kLastSecondForm) return static_cast<std::uint8_t>(code);
    if (!second_form) second_form = static_cast<std::uint8_t>(code);
  }
  return second_form;
}

namespace {

void AppendCode(const CodeTable& table, TextVariant variant, char c,
                std::vector<std::uint8_t>& out) {
  if (c == '#' && variant != TextVariant::kItems) c = ' ';
  if (auto code = TextToCode(table, c)) out.push_back(*code);
}

}  // namespace

std::vector<std::uint8_t> EncodeText(const CodeTable& table, TextVariant variant,
                                     std::string_view text) {
  std::vector<std::uint8_t> out;
  for (char c : text) AppendCode(table, variant, c, out);
  return out;
}

void TakeAltBlankOutOfSearch(CodeTable& table, TextVariant variant) {
  table[kCodeAltBlank] = variant == TextVariant::kPokedex ? "" : "#";
}

void HideItemFill(CodeTable& table) { table[kCodeLineEnd] = ""; }

DecodedText DecodeText(const CodeTable& table, std::span<const std::uint8_t> bytes) {
  DecodedText decoded;
  decoded.bytes.assign(bytes.begin(), bytes.end());
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    for (char c : table[bytes[b]]) {
      decoded.text.push_back(c);
      decoded.source.push_back(b);
    }
  }
  return decoded;
}

bool KeepsStoredCode(const DecodedText& old, std::string_view text,
                     const std::vector<bool>& untouched, std::size_t i) {
  auto kept = [&](std::size_t k) {
    return k < text.size() && k < untouched.size() && untouched[k] && k < old.text.size();
  };
  if (!kept(i)) return false;
  // Every character shown for the same stored byte must be untouched too.
  const std::size_t byte = old.source[i];
  for (std::size_t k = i; k > 0 && old.source[k - 1] == byte; --k) {
    if (!kept(k - 1)) return false;
  }
  for (std::size_t k = i + 1; k < old.text.size() && old.source[k] == byte; ++k) {
    if (!kept(k)) return false;
  }
  return true;
}

std::size_t CodeCount(const DecodedText& old, std::string_view text,
                      const std::vector<bool>& untouched) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool kept = KeepsStoredCode(old, text, untouched, i);
    if (!kept || i == 0 || old.source[i - 1] != old.source[i]) ++count;
  }
  return count;
}

std::vector<std::uint8_t> EncodeEdited(const CodeTable& table, TextVariant variant,
                                       const DecodedText& old, std::string_view text,
                                       const std::vector<bool>& untouched, bool keep_silent) {
  std::vector<std::uint8_t> out;
  std::size_t next_byte = 0;  // the stored byte after the last one given back
  bool chained = true;        // no character since the start or the last kept code was new
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!KeepsStoredCode(old, text, untouched, i)) {
      AppendCode(table, variant, text[i], out);
      chained = false;
      continue;
    }
    const std::size_t byte = old.source[i];
    const bool first_of_code = i == 0 || old.source[i - 1] != byte;
    if (first_of_code) {
      // The bytes skipped since the last kept code show nothing.
      if (keep_silent && chained) {
        out.insert(out.end(), old.bytes.begin() + static_cast<std::ptrdiff_t>(next_byte),
                   old.bytes.begin() + static_cast<std::ptrdiff_t>(byte));
      }
      out.push_back(old.bytes[byte]);
      next_byte = byte + 1;
    }
    chained = true;
  }
  if (keep_silent && chained && text.size() == old.text.size()) {
    out.insert(out.end(), old.bytes.begin() + static_cast<std::ptrdiff_t>(next_byte),
               old.bytes.end());
  }
  return out;
}

}  // namespace gsedit
