#include "frontends/terminal/key_decoder.h"

#include <cstdint>
#include <optional>

#include "frontends/terminal/cp437.h"

namespace gsedit::terminal {
namespace {

constexpr char kEsc = 0x1B;
constexpr std::uint8_t kMaleSign = 0x0B;  // code page 437
constexpr std::uint8_t kFemaleSign = 0x0C;

std::string Extended(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// PC scan codes of the keys without a character.
constexpr int kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
              kPageDown = 81, kInsert = 82, kDelete = 83, kF1 = 59, kF11 = 133, kShiftTab = 15;

// The key of a cursor or keypad final byte (after ESC [ or ESC O); empty
// when it names no key of ours.
std::string CursorKey(char final) {
  switch (final) {
    case 'A':
      return Extended(kUp);
    case 'B':
      return Extended(kDown);
    case 'C':
      return Extended(kRight);
    case 'D':
      return Extended(kLeft);
    case 'H':
      return Extended(kHome);
    case 'F':
      return Extended(kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Extended(kF1 + (final - 'P'));
    case 'Z':
      return Extended(kShiftTab);
    default:
      return {};
  }
}

// The key of ESC [ n ~.
std::string TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return Extended(kHome);
    case 2:
      return Extended(kInsert);
    case 3:
      return Extended(kDelete);
    case 4:
    case 8:
      return Extended(kEnd);
    case 5:
      return Extended(kPageUp);
    case 6:
      return Extended(kPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Extended(kF1 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Extended(kF1 + 5 + n - 17);
    case 23:
    case 24:
      return Extended(kF11 + n - 23);
    default:
      return {};
  }
}

// The application keypad's keys (ESC O p and so on) type their characters.
std::string KeypadKey(char final) {
  if (final == 'M') return "\r";
  if (final >= 'j' && final <= 'y') {
    static constexpr char kChars[] = "*+,-./0123456789";
    return std::string(1, kChars[final - 'j']);
  }
  if (final == 'X') return "=";
  return CursorKey(final);
}

// The code page 437 code of a typed character. Of the graphic forms below
// 0x20 only the male and female signs are typed (the games' names hold them);
// the others share their codes with keys (Backspace, Esc, Ctrl+Z).
std::optional<std::uint8_t> TypedCp437(char32_t c) {
  for (const std::uint8_t sign : {kMaleSign, kFemaleSign}) {
    if (c == Cp437ToUnicode(sign)) return sign;
  }
  return UnicodeToCp437(c);
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  held_.append(bytes);
  while (!held_.empty() && DecodeOne(false)) {
  }
}

void KeyDecoder::Flush() {
  while (!held_.empty()) DecodeOne(true);
}

std::string KeyDecoder::Next() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool KeyDecoder::DecodeOne(bool final) {
  const auto b = static_cast<unsigned char>(held_[0]);
  auto consume = [this](std::size_t n, std::string key) {
    held_.erase(0, n);
    if (!key.empty()) Emit(std::move(key));
    return true;
  };
  // A lone ESC that turns out not to start a sequence is the Esc key; the
  // bytes after it are decoded on their own (Alt+letter gives Esc, letter).
  auto lone_escape = [&] { return consume(1, "\x1b"); };

  if (b == kEsc) {
    if (held_.size() < 2) return final ? lone_escape() : false;
    const char kind = held_[1];
    if (kind == '[') {
      // Control sequence: parameters 0x30-0x3F, intermediates 0x20-0x2F,
      // then a final byte 0x40-0x7E.
      std::size_t i = 2;
      // The Linux console's F1 to F5: ESC [ [ A to E.
      if (i < held_.size() && held_[i] == '[') {
        if (i + 1 >= held_.size()) return final ? lone_escape() : false;
        const char f = held_[i + 1];
        return consume(i + 2, f >= 'A' && f <= 'E' ? Extended(kF1 + (f - 'A')) : std::string{});
      }
      while (i < held_.size() && held_[i] >= 0x30 && held_[i] <= 0x3F) ++i;
      while (i < held_.size() && held_[i] >= 0x20 && held_[i] <= 0x2F) ++i;
      if (i >= held_.size()) return final ? lone_escape() : false;
      const char f = held_[i];
      if (f < 0x40 || f > 0x7E) return lone_escape();
      const std::string_view params(held_.data() + 2, i - 2);
      std::string key;
      // Answers to queries (ESC [ ? ... c) and the like carry a private
      // marker; they are no keys.
      const bool private_marker = !params.empty() && params[0] >= 0x3C;
      if (!private_marker) {
        if (f == '~') {
          int n = 0;
          for (char c : params) {
            if (c < '0' || c > '9') break;
            n = n * 10 + (c - '0');
            if (n > 1000) break;
          }
          key = TildeKey(n);
        } else {
          // Modified keys (ESC [ 1 ; 5 A) count as the plain key.
          key = CursorKey(f);
        }
      }
      return consume(i + 1, std::move(key));
    }
    if (kind == 'O') {
      if (held_.size() < 3) return final ? lone_escape() : false;
      return consume(3, KeypadKey(held_[2]));
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
      // A string (an answer to a query): up to ST (ESC \) or, for OSC, BEL.
      for (std::size_t i = 2; i < held_.size(); ++i) {
        if (held_[i] == '\a') return consume(i + 1, {});
        if (held_[i] == kEsc) {
          if (i + 1 >= held_.size()) break;
          if (held_[i + 1] == '\\') return consume(i + 2, {});
        }
      }
      return final ? lone_escape() : false;
    }
    return lone_escape();
  }
  if (b == 0x7F || b == 0x08) return consume(1, "\b");
  if (b == '\r' || b == '\n') return consume(1, "\r");
  if (b == 0x00) return consume(1, {});  // Ctrl+Space: no key of the PC's
  if (b < 0x20) return consume(1, std::string(1, static_cast<char>(b)));
  if (b < 0x80) return consume(1, std::string(1, static_cast<char>(b)));
  const Utf8Step step = DecodeUtf8(held_);
  if (step.length == 0) {
    // Half a character: wait for the rest, unless no more comes.
    return final ? consume(held_.size(), {}) : false;
  }
  if (step.code_point == kReplacementCharacter) return consume(step.length, {});
  const auto code = TypedCp437(step.code_point);
  return consume(step.length, code ? std::string(1, static_cast<char>(*code)) : std::string{});
}

std::deque<std::string> DecodeKeys(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Flush();
  std::deque<std::string> keys;
  while (decoder.HasKey()) keys.push_back(decoder.Next());
  return keys;
}

}  // namespace gsedit::terminal
