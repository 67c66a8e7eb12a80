/*
 * Plays a queue of scripted steps to the program, one poll at a time, on a clock that moves only
 * when polled or told to sleep, so runs repeat exactly.
 */
#include "support/scripted_host.h"

#include <stdexcept>

namespace gsedit::testing {

std::string Snapshot::Row(int row) const {
  std::string out;
  for (const Cell& cell : text[row - 1]) out.push_back(static_cast<char>(cell.glyph));
  return out;
}

std::string Snapshot::Trimmed(int row) const {
  std::string out = Row(row);
  // On an all-blank row the search gives npos, and adding 1 wraps to 0, so the whole row is
  // erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string Snapshot::Trimmed(int row, int first, int last) const {
  std::string out = Row(row).substr(static_cast<std::size_t>(first - 1),
                                    static_cast<std::size_t>(last - first + 1));
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

Snapshot Capture(const Console& console) {
  Snapshot s;
  s.mode = console.mode();
  s.text = console.text();
  s.cursor_row = console.cursor_row();
  s.cursor_column = console.cursor_column();
  return s;
}

ScriptedHost& ScriptedHost::Key(const std::string& key) {
  steps_.push_back({Step::kKey, key, 0});
  return *this;
}

ScriptedHost& ScriptedHost::Type(std::string_view text) {
  for (char c : text) Key(std::string(1, c));
  return *this;
}

ScriptedHost& ScriptedHost::Line(std::string_view text) {
  Type(text);
  return Key(keys::kEnter);
}

ScriptedHost& ScriptedHost::Idle(int polls) {
  steps_.push_back({Step::kIdle, {}, polls});
  return *this;
}

ScriptedHost& ScriptedHost::Mark(const std::string& name) {
  steps_.push_back({Step::kMark, name, 0});
  return *this;
}

const Snapshot& ScriptedHost::At(const std::string& name) const {
  auto it = marks_.find(name);
  if (it == marks_.end()) throw std::runtime_error("no snapshot named " + name);
  return it->second;
}

// Only the pointer is kept: a mark copies the console as it stands at the poll that reaches it.
void ScriptedHost::Present(const Console& console) { console_ = &console; }

std::string ScriptedHost::NextKey() {
  if (++polls_ > poll_limit_) throw ScriptEnded{true};
  clock_ += 0.001;
  // This comes before the steps, so a mark placed after a key is taken on the second poll after
  // it, once the program has had time to act.
  if (gap_) {
    gap_ = false;
    return {};
  }
  while (!steps_.empty()) {
    Step& step = steps_.front();
    if (step.kind == Step::kMark) {
      if (console_ != nullptr) marks_[step.text] = Capture(*console_);
      steps_.pop_front();
      continue;
    }
    if (step.kind == Step::kIdle) {
      // Idle(2) answers two polls with nothing; the third drops the step and goes on to the next
      // one at once.
      if (step.count-- > 0) return {};
      steps_.pop_front();
      continue;
    }
    std::string key = step.text;
    steps_.pop_front();
    gap_ = true;
    return key;
  }
  // With the default of 200, that many empty polls pass after the script and the next one throws.
  if (++idle_used_ > idle_after_script_) throw ScriptEnded{false};
  return {};
}

}  // namespace gsedit::testing
