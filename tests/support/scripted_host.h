#pragma once
// The scripted frontend for tests: keys from a script, a fake clock, the
// screen readable as rows. When its keys are used up and the program keeps
// polling, it ends the run by throwing ScriptEnded, so no test can hang.

#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace gsedit::testing {

// Thrown when the script is used up (or the poll limit is reached).
struct ScriptEnded {
  bool poll_limit = false;  // the run polled more often than allowed: a runaway
};

// What a console showed at one moment.
struct Snapshot {
  ScreenMode mode = ScreenMode::kText;
  TextGrid text{};
  int cursor_row = 1;
  int cursor_column = 1;
  // The glyphs of row 1 to 25.
  std::string Row(int row) const;
  // The same, with trailing blanks removed.
  std::string Trimmed(int row) const;
  // Columns `first` to `last` (from 1) of a row, trailing blanks removed.
  std::string Trimmed(int row, int first, int last) const;
  std::uint8_t Attr(int row, int column) const { return text[row - 1][column - 1].attr; }
};

Snapshot Capture(const Console& console);

class ScriptedHost : public Host {
 public:
  ScriptedHost() = default;

  // Script building: each call appends to the script.
  ScriptedHost& Key(const std::string& key);
  // Each character of text as one key.
  ScriptedHost& Type(std::string_view text);
  // Typed text followed by Enter.
  ScriptedHost& Line(std::string_view text);
  // Polls that find no key (the user thinking).
  ScriptedHost& Idle(int polls);
  // Takes a snapshot of the screen when the program polls at this point.
  ScriptedHost& Mark(const std::string& name);

  const Snapshot& At(const std::string& name) const;
  bool Has(const std::string& name) const { return marks_.count(name) != 0; }
  long polls() const { return polls_; }
  void set_poll_limit(long limit) { poll_limit_ = limit; }
  // Empty polls allowed after the script's last key before the run is ended.
  void set_idle_after_script(int polls) { idle_after_script_ = polls; }
  bool script_done() const { return steps_.empty(); }
  const Console* console() const { return console_; }

  void Present(const Console& console) override;
  std::string NextKey() override;
  double Now() override { return clock_; }
  void Sleep(double seconds) override { clock_ += seconds; }

 private:
  struct Step {
    enum Kind { kKey, kIdle, kMark } kind;
    std::string text;
    int count = 0;
  };
  std::deque<Step> steps_;
  std::map<std::string, Snapshot> marks_;
  const Console* console_ = nullptr;
  double clock_ = 43200.0;
  long polls_ = 0;
  long poll_limit_ = 20'000'000;
  int idle_after_script_ = 200;
  int idle_used_ = 0;
  bool gap_ = false;  // one empty poll after every key, as between real key presses
};

// One key per character of text.
inline std::vector<std::string> Typed(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

// Key lists one after another.
inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

}  // namespace gsedit::testing
