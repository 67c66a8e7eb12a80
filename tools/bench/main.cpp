// gsedit-bench: what the program costs. ROM operations on a 2 MiB and an
// 8 MiB synthetic image and the file selector on folders of 1,000 and
// 10,000 files (Google Benchmark when built with it); the terminal's cost on
// a pseudo-terminal against a naive presentation. Prints one table and
// checks every figure against its budget; exits 1 when one misses.
//
//   gsedit-bench [--light] [--idle-seconds=S] [--naive-seconds=S] [--keys=N]
//                [--markdown=FILE] [--only=rom|terminal] [--filter=REGEX] [--screens=REGEX]
//                [--benchmark_...]
//
// --light is the check run by the tests: short runs, and budgets widened by
// a margin (larger in a build without optimisation or with sanitizers), so
// that a slow or busy machine does not fail it while a real fault (a busy
// loop, output while idle, a whole screen per key, work that grows with the
// square of the data) still does.

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef GSEDIT_GOOGLE_BENCHMARK
#include <benchmark/benchmark.h>
#endif

#include "pty_bench.h"
#include "report.h"
#include "rom_ops.h"
#include "support/synthetic_rom.h"

namespace gsedit::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Budgets.
constexpr double kRomBudget = 5e-3;          // seconds per ROM operation, 2 MiB image
constexpr double kIdleCpuBudget = 0.01;      // share of one core while idle
constexpr double kBytesPerKeyBudget = 1024;  // on the text screens
// The town map as kitty images: 240.6 KiB a key while the bands went out as
// plain RGB; compressed, at most a twentieth of that.
constexpr double kKittyUncompressedBytesPerKey = 240.6 * 1024;
constexpr double kKittyBytesPerKeyBudget = kKittyUncompressedBytesPerKey / 20;
constexpr double kKeyToFrameBudget = 20e-3;  // seconds
// Growth: the cost may grow with the data, times this for noise (the
// light check's figures are noisier: it takes the widened one).
constexpr double kGrowthTolerance = 1.5;
constexpr double kLightGrowthTolerance = 3;

#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

struct Options {
  bool light = false;
  double idle_seconds = 10;
  double naive_seconds = 3;
  int keys = 40;
  std::string markdown;
  bool rom = true;
  bool terminal = true;
  std::string filter;   // only the ROM operations whose name matches
  std::string screens;  // only the screens whose name matches
};

struct Margins {
  double time = 1;  // ROM times and key to frame
  double cpu = 1;   // idle CPU
  double growth = kGrowthTolerance;
};

std::string ExeDir() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : exe.parent_path().string();
}

// Seconds per iteration, by name: on the clock and of CPU time (the two
// differ by the waits for the disk).
struct Timing {
  double real = -1;
  double cpu = -1;
};
using Timings = std::map<std::string, Timing>;

double CpuNow() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Inputs {
  std::string work_dir;
  std::vector<std::uint8_t> image2;
  std::vector<std::uint8_t> image8;
  std::string folder_1k;
  std::string folder_10k;
  std::string folder_1k_long;
  std::string folder_10k_long;
};

std::vector<std::pair<std::string, OpInput>> OpInputs(const RomOp& op, const Inputs& in) {
  if (op.needs_image) {
    return {{"2 MiB", {in.work_dir, &in.image2, {}}}, {"8 MiB", {in.work_dir, &in.image8, {}}}};
  }
  return {{"1,000 files", {in.work_dir, nullptr, in.folder_1k}},
          {"10,000 files", {in.work_dir, nullptr, in.folder_10k}},
          {"1,000 long names", {in.work_dir, nullptr, in.folder_1k_long}},
          {"10,000 long names", {in.work_dir, nullptr, in.folder_10k_long}}};
}

std::string Key(const RomOp& op, const std::string& input) { return op.name + " @ " + input; }

// Times each operation with a plain loop: the median of a few iterations.
Timings TimeWithLoop(const Inputs& in, const std::string& filter) {
  Timings timings;
  const std::regex wanted(filter.empty() ? "." : filter);
  for (const RomOp& op : RomOps()) {
    for (const auto& [label, input] : OpInputs(op, in)) {
      if (!std::regex_search(Key(op, label), wanted)) continue;
      std::vector<Clock::time_point> marks;
      std::vector<double> cpu_marks;
      op.run(input, [&] {
        marks.push_back(Clock::now());
        cpu_marks.push_back(CpuNow());
        const double spent = std::chrono::duration<double>(marks.back() - marks.front()).count();
        // A few iterations, fewer when each is slow.
        return (marks.size() <= 3 && spent < 2.0) || (marks.size() <= 50 && spent < 0.2);
      });
      std::vector<double> each, cpu_each;
      for (std::size_t i = 1; i < marks.size(); ++i) {
        each.push_back(std::chrono::duration<double>(marks[i] - marks[i - 1]).count());
        cpu_each.push_back(cpu_marks[i] - cpu_marks[i - 1]);
      }
      std::sort(each.begin(), each.end());
      std::sort(cpu_each.begin(), cpu_each.end());
      if (!each.empty())
        timings[Key(op, label)] = {each[each.size() / 2], cpu_each[cpu_each.size() / 2]};
    }
  }
  return timings;
}

#ifdef GSEDIT_GOOGLE_BENCHMARK
class Collector : public benchmark::ConsoleReporter {
 public:
  explicit Collector(Timings& timings) : timings_(timings) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        continue;
      }
      // Registered in microseconds.
      timings_[run.benchmark_name()] = {run.GetAdjustedRealTime() * 1e-6,
                                        run.GetAdjustedCPUTime() * 1e-6};
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  Timings& timings_;
};

Timings TimeWithGoogleBenchmark(const Inputs& in, const std::string& filter) {
  const std::regex wanted(filter.empty() ? "." : filter);
  for (const RomOp& op : RomOps()) {
    for (const auto& [label, input] : OpInputs(op, in)) {
      if (!std::regex_search(Key(op, label), wanted)) continue;
      benchmark::RegisterBenchmark(Key(op, label).c_str(), [&op, input = input](
                                                               benchmark::State& state) {
        try {
          op.run(input, [&state] { return state.KeepRunning(); });
        } catch (const std::exception& error) {
          state.SkipWithError(error.what());
        } catch (...) {
          state.SkipWithError("the screen's script went wrong");
        }
      })->Unit(benchmark::kMicrosecond);
    }
  }
  Timings timings;
  Collector collector(timings);
  benchmark::RunSpecifiedBenchmarks(&collector);
  return timings;
}
#endif

double Get(const Timings& t, const std::string& key) {
  const auto it = t.find(key);
  return it == t.end() ? -1 : it->second.real;
}

double GetCpu(const Timings& t, const std::string& key) {
  const auto it = t.find(key);
  return it == t.end() ? -1 : it->second.cpu;
}

std::string Growth(double small, double large) {
  if (small <= 0 || large < 0) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", large / small);
  return buffer;
}

void RomTable(const Timings& t, const Margins& margins, bool light, Table& table) {
  char growth[32];
  std::snprintf(growth, sizeof growth, "%.1f", margins.growth);
  table.Section(
      std::string("ROM operations, time per operation (growth: 8 MiB against 2 MiB, at most 4 x ") +
      growth + ")");
  for (const RomOp& op : RomOps()) {
    if (!op.needs_image) continue;
    const double op_budget = (op.budget > 0 ? op.budget : kRomBudget) * margins.time;
    const std::string budget = "< " + Duration(op_budget);
    const double small = Get(t, Key(op, "2 MiB"));
    const double large = Get(t, Key(op, "8 MiB"));
    const bool on_cpu = op.budget_on_cpu || (light && op.syncs);
    const double checked = on_cpu ? GetCpu(t, Key(op, "2 MiB")) : small;
    const bool slow = op.has_budget && (checked < 0 || checked > op_budget);
    // One fsync is a matter of the disk, not of the data: no growth check.
    const bool grows = op.has_budget && small > 0 && large > small * 4 * margins.growth;
    table.Add({op.name, Duration(small), Duration(GetCpu(t, Key(op, "2 MiB"))), Duration(large),
               Growth(small, large),
               !op.has_budget ? "-"
               : on_cpu       ? budget + " CPU"
                              : budget},
              slow || grows);
  }
  table.Section(std::string("File selector (growth: 10,000 files against 1,000, at most 10 x ") +
                growth + ")");
  // The columns are those of the images: the folder's size is in the name.
  for (const RomOp& op : RomOps()) {
    if (op.needs_image) continue;
    for (const char* kind : {"files", "long names"}) {
      const std::string small_key = Key(op, std::string("1,000 ") + kind);
      const std::string large_key = Key(op, std::string("10,000 ") + kind);
      const double small = Get(t, small_key);
      const double large = Get(t, large_key);
      const bool grows = small < 0 || large < 0 || large > small * 10 * margins.growth;
      table.Add({op.name + ", 1,000 " + kind, Duration(small), Duration(GetCpu(t, small_key)), "",
                 "", ""});
      table.Add({op.name + ", 10,000 " + kind, Duration(large), Duration(GetCpu(t, large_key)), "",
                 Growth(small, large), ""},
                grows);
    }
  }
}

void TerminalTable(const Options& options, const Margins& margins, const Inputs& in, Table& table) {
  PtyConfig config{in.work_dir, &in.image2, options.idle_seconds, options.keys, 0.05};
  PtyConfig naive_config = config;
  naive_config.idle_seconds = options.naive_seconds;
  naive_config.keys = std::max(10, options.keys / 4);
  const double cpu_budget = kIdleCpuBudget * margins.cpu;
  const double latency_budget = kKeyToFrameBudget * margins.time;
  const std::regex wanted(options.screens.empty() ? "." : options.screens);
  for (const ScreenCase& screen : ScreenCases()) {
    if (!std::regex_search(screen.name, wanted)) continue;
    std::fprintf(stderr, "terminal: %s ...\n", screen.name.c_str());
    const ScreenFigures ours = MeasureScreen(screen, Presenter::kTerminal, config);
    const ScreenFigures naive = MeasureScreen(screen, Presenter::kNaive, naive_config);
    table.Section(screen.name + " (" + std::to_string(screen.cols) + "x" +
                  std::to_string(screen.rows) + ")" +
                  (ours.error.empty() ? "" : ": " + ours.error) +
                  (naive.error.empty() ? "" : "; naive presentation: " + naive.error));
    table.Add({"idle CPU, share of one core", Percent(ours.CpuShare()), "< " + Percent(cpu_budget),
               Percent(naive.CpuShare()), Ratio(ours.CpuShare(), naive.CpuShare())},
              ours.CpuShare() >= cpu_budget || !ours.error.empty());
    table.Add({"bytes sent while idle (" +
                   std::to_string(static_cast<int>(ours.idle_seconds + 0.5)) + " s)",
               Bytes(static_cast<double>(ours.idle_bytes)), "0",
               Bytes(naive.IdleBytesPerSecond() * ours.idle_seconds),
               Ratio(ours.IdleBytesPerSecond(), naive.IdleBytesPerSecond())},
              ours.idle_bytes != 0);
    // A text screen waits for a key without a timeout: nothing wakes it.
    char wakeups[32], naive_wakeups[32];
    std::snprintf(wakeups, sizeof wakeups, "%.1f", ours.WakeupsPerSecond());
    std::snprintf(naive_wakeups, sizeof naive_wakeups, "%.1f", naive.WakeupsPerSecond());
    table.Add({"wake-ups per second while idle", wakeups, screen.text_screen ? "0" : "-",
               naive_wakeups, Ratio(ours.WakeupsPerSecond(), naive.WakeupsPerSecond())},
              screen.text_screen && ours.idle_wakeups != 0);
    // The picture view draws another Pokemon on each key, most of its bands
    // anew: the town map's figure is no budget for its bytes.
    const bool kitty =
        screen.graphics == Graphics::kKitty && !screen.name.starts_with("picture view");
    const bool key_budget = screen.text_screen || kitty;
    const double key_bytes_budget = kitty ? kKittyBytesPerKeyBudget : kBytesPerKeyBudget;
    std::string key_budget_shown = screen.text_screen ? "<= 1 KiB" : "-";
    if (kitty) {
      key_budget_shown = "<= " + Bytes(key_bytes_budget) + " (uncompressed " +
                         Bytes(kKittyUncompressedBytesPerKey) + ")";
    }
    table.Add({"bytes per key (" + std::to_string(ours.keys) + " keys, one every 50 ms)",
               Bytes(ours.BytesPerKey()), key_budget_shown, Bytes(naive.BytesPerKey()),
               Ratio(ours.BytesPerKey(), naive.BytesPerKey())},
              key_budget && ours.BytesPerKey() > key_bytes_budget);
    // The light check looks at the median; the full run at the slowest key.
    const double latency = options.light ? ours.MedianLatency() : ours.MaxLatency();
    const double naive_latency = options.light ? naive.MedianLatency() : naive.MaxLatency();
    const std::string shown =
        ours.latencies.empty()
            ? "no frame (key ignored)"
            : Duration(ours.MedianLatency()) + " median, " + Duration(ours.MaxLatency()) + " max";
    table.Add({"key to frame", shown,
               "< " + Duration(latency_budget) + (options.light ? " (median)" : ""),
               naive.latencies.empty() ? "-"
                                       : Duration(naive.MedianLatency()) + " median, " +
                                             Duration(naive.MaxLatency()) + " max",
               Ratio(latency, naive_latency)},
              latency > latency_budget);
  }
}

Options Parse(int& argc, char** argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> const char* {
      const std::size_t n = std::strlen(name);
      return arg.compare(0, n, name) == 0 ? argv[i] + n : nullptr;
    };
    if (arg == "--light") {
      options.light = true;
      options.idle_seconds = 2;
      options.naive_seconds = 1;
      options.keys = 20;
    } else if (const char* v = value("--idle-seconds=")) {
      options.idle_seconds = std::atof(v);
    } else if (const char* v = value("--naive-seconds=")) {
      options.naive_seconds = std::atof(v);
    } else if (const char* v = value("--keys=")) {
      options.keys = std::atoi(v);
    } else if (const char* v = value("--markdown=")) {
      options.markdown = v;
    } else if (const char* v = value("--screens=")) {
      options.screens = v;
    } else if (const char* v = value("--filter=")) {
      options.filter = v;
    } else if (const char* v = value("--only=")) {
      options.rom = std::strcmp(v, "rom") == 0;
      options.terminal = std::strcmp(v, "terminal") == 0;
    } else {
      argv[kept++] = argv[i];  // left for Google Benchmark
    }
  }
  argc = kept;
  return options;
}

int Main(int argc, char** argv) {
  Options options = Parse(argc, argv);
  Margins margins;
  if (options.light) {
    margins =
        kOptimised ? Margins{4, 3, kLightGrowthTolerance} : Margins{40, 10, kLightGrowthTolerance};
  }

  Inputs in;
  in.work_dir = MakeTempDir(ExeDir(), "bench-work");
  struct Cleanup {
    std::string dir;
    ~Cleanup() { RemoveTree(dir); }
  } cleanup{in.work_dir};
  in.image2 = fixture::BuildSyntheticRom(fixture::RomSpec{.size = 2 << 20});
  in.image8 = fixture::BuildSyntheticRom(fixture::RomSpec{.size = 8 << 20});

  Table rom_table(
      {"operation", "time (2 MiB)", "of it CPU", "time (8 MiB)", "growth", "budget (2 MiB)"});
  if (options.rom) {
    in.folder_1k = MakeFolder(in.work_dir, 1000, false);
    in.folder_10k = MakeFolder(in.work_dir, 10000, false);
    in.folder_1k_long = MakeFolder(in.work_dir, 1000, true);
    in.folder_10k_long = MakeFolder(in.work_dir, 10000, true);
    Timings timings;
#ifdef GSEDIT_GOOGLE_BENCHMARK
    if (!options.light) {
      benchmark::Initialize(&argc, argv);
      timings = TimeWithGoogleBenchmark(in, options.filter);
    } else {
      timings = TimeWithLoop(in, options.filter);
    }
#else
    timings = TimeWithLoop(in, options.filter);
#endif
    RomTable(timings, margins, options.light, rom_table);
  }

  char heading[200];
  std::snprintf(heading, sizeof heading, "figure (idle %.0f s, naive %.0f s)", options.idle_seconds,
                options.naive_seconds);
  Table terminal_table({heading, "measured", "budget", "naive presentation", "ratio to naive"});
  if (options.terminal) TerminalTable(options, margins, in, terminal_table);

  std::string build =
      kOptimised ? "optimised build" : "build without optimisation or with sanitizers";
  std::string title = "gsedit-bench: " + build + (options.light ? ", light check" : "");
  if (options.light) {
    char text[128];
    std::snprintf(text, sizeof text, ", time budgets x%.0f, CPU budget x%.0f", margins.time,
                  margins.cpu);
    title += text;
  }
  std::printf("\n%s\n\n", title.c_str());
  if (options.rom) std::printf("%s\n", rom_table.Text().c_str());
  if (options.terminal) std::printf("%s\n", terminal_table.Text().c_str());
  const int misses = rom_table.misses() + terminal_table.misses();
  std::printf("%s\n", misses == 0
                          ? "Every figure is within its budget."
                          : (std::to_string(misses) + " figure(s) missed the budget.").c_str());
  if (!options.markdown.empty()) {
    std::FILE* file = std::fopen(options.markdown.c_str(), "w");
    if (file != nullptr) {
      std::fprintf(file, "%s\n\n", title.c_str());
      if (options.rom) std::fprintf(file, "%s\n", rom_table.Markdown().c_str());
      if (options.terminal) std::fprintf(file, "%s\n", terminal_table.Markdown().c_str());
      std::fclose(file);
    }
  }
  return misses == 0 ? 0 : 1;
}

}  // namespace
}  // namespace gsedit::bench

int main(int argc, char** argv) {
  try {
    return gsedit::bench::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gsedit-bench: %s\n", error.what());
    return 2;
  }
}
