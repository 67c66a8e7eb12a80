#pragma once
// The terminal's cost on a pseudo-terminal: the whole program runs in a
// child on the real terminal frontend (or the naive one), and the parent
// plays the terminal: it answers the start-up queries, sends keys, counts
// what arrives and reads the child's CPU time.

#include <string>
#include <vector>

#include "naive_host.h"

namespace gsedit::bench {

enum class Presenter { kTerminal, kNaive };

struct ScreenCase {
  std::string name;
  bool text_screen = true;
  std::vector<std::string> menu_keys;  // bytes typed to reach the screen
  std::string key;                     // the key sent every interval
  Graphics graphics = Graphics::kHalfBlocks;
  int rows = 25;
  int cols = 80;
};

const std::vector<ScreenCase>& ScreenCases();

struct PtyConfig {
  std::string work_dir;
  const std::vector<std::uint8_t>* image = nullptr;
  double idle_seconds = 10;
  int keys = 40;
  double key_interval = 0.05;
};

struct ScreenFigures {
  double idle_seconds = 0;
  double idle_cpu = 0;  // seconds of CPU time while idle
  long long idle_bytes = 0;
  long long idle_wakeups = 0;  // voluntary context switches while idle
  int keys = 0;
  long long key_bytes = 0;
  std::vector<double> latencies;  // seconds, for the keys that showed a frame
  std::string error;

  double CpuShare() const { return idle_seconds > 0 ? idle_cpu / idle_seconds : 0; }
  double BytesPerKey() const { return keys > 0 ? static_cast<double>(key_bytes) / keys : 0; }
  double IdleBytesPerSecond() const { return idle_seconds > 0 ? idle_bytes / idle_seconds : 0; }
  double WakeupsPerSecond() const { return idle_seconds > 0 ? idle_wakeups / idle_seconds : 0; }
  // Seconds; negative when no key showed a frame.
  double MedianLatency() const;
  double MaxLatency() const;
};

ScreenFigures MeasureScreen(const ScreenCase& screen, Presenter presenter, const PtyConfig& config);

}  // namespace gsedit::bench
