#pragma once
// A frontend for timing: keys come from a script and, once it is played,
// from a cycle that repeats for as long as the timer wants more iterations.
// Presenting costs nothing and the clock is fake, so what is timed is the
// program's own work: the screens' loops, the ROM reads and writes.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace gsedit::bench {

// The program polled after the script's last key: the script was wrong.
struct ScriptOverrun {};

class BenchHost : public Host {
 public:
  // Keys played first, before any timed cycle ("" is a poll that finds none).
  void Play(const std::vector<std::string>& keys);
  // After the played keys: `cycle` again while `more()` says so, then `exit`.
  void Cycle(std::function<bool()> more, std::vector<std::string> cycle,
             std::vector<std::string> exit);

  // Called with the console on every presentation (for checks).
  void Watch(std::function<void(const Console&)> watch) { watch_ = std::move(watch); }

  void Present(const Console& console) override {
    if (watch_) watch_(console);
  }
  std::string NextKey() override;
  double Now() override { return clock_; }
  void Sleep(double seconds) override { clock_ += seconds; }

  std::size_t keys_left() const { return keys_.size(); }
  bool finished() const { return exiting_ && keys_.empty(); }

 private:
  std::deque<std::string> keys_;
  std::function<bool()> more_;
  std::function<void(const Console&)> watch_;
  std::vector<std::string> cycle_;
  std::vector<std::string> exit_;
  bool exiting_ = false;
  double clock_ = 43200.0;
};

}  // namespace gsedit::bench
