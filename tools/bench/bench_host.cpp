/*
 * Plays scripted keys from one queue: NextKey drains what Play appended, then refills it with the
 * cycle while `more` agrees, and once with the exit keys.
 */
#include "bench_host.h"

namespace gsedit::bench {

void BenchHost::Play(const std::vector<std::string>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void BenchHost::Cycle(std::function<bool()> more, std::vector<std::string> cycle,
                      std::vector<std::string> exit) {
  more_ = std::move(more);
  cycle_ = std::move(cycle);
  exit_ = std::move(exit);
  exiting_ = false;
}

std::string BenchHost::NextKey() {
  if (keys_.empty()) {
    if (exiting_ || !more_) throw ScriptOverrun{};
    if (more_()) {
      keys_.insert(keys_.end(), cycle_.begin(), cycle_.end());
    } else {
      exiting_ = true;
      keys_.insert(keys_.end(), exit_.begin(), exit_.end());
    }
    // An empty cycle or exit list refills nothing, and front() needs at least one key.
    if (keys_.empty()) throw ScriptOverrun{};
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace gsedit::bench
