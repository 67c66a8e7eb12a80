#pragma once
// Turns the bytes a terminal sends into console key values: one character,
// or character 0 and the PC scan code for keys without a character.

#include <deque>
#include <string>
#include <string_view>

namespace gsedit::terminal {

class KeyDecoder {
 public:
  // Adds bytes read from the terminal; complete keys become available.
  void Feed(std::string_view bytes);
  // True when a decoded key waits.
  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key, or empty.
  std::string Next();
  // True when the held bytes may be the start of a longer sequence (an Esc
  // alone, half a UTF-8 character): the caller waits a moment for more bytes
  // and then calls Flush.
  bool Pending() const { return !held_.empty(); }
  // No more bytes came: what is held is complete as it stands, so a lone
  // ESC is the Esc key.
  void Flush();

 private:
  // Decodes from the start of held_; false when more bytes are needed.
  bool DecodeOne(bool final);
  void Emit(std::string key) { keys_.push_back(std::move(key)); }

  std::string held_;
  std::deque<std::string> keys_;
};

// Decodes a whole burst of bytes at once (as if no more follow).
std::deque<std::string> DecodeKeys(std::string_view bytes);

}  // namespace gsedit::terminal
