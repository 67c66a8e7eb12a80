/*
 * Runs the program on a pseudo-terminal and measures what it sends, what it costs while idle and
 * how soon a key shows. MeasureScreen forks: the child runs the program in RunChild, the parent
 * plays the terminal through Terminal. The order matters: the start-up queries are answered, the
 * menu keys lead to the screen, the idle stretch is measured, and only then are the timed keys
 * sent and recorded. Output comes in through ReadUntil, which hands each chunk to Take; the times
 * noted there become the frame ends that are matched with the keys.
 */
#include "pty_bench.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "../cpu_time.h"
#include "console/console.h"
#include "flow/program.h"
#include "frontends/terminal/terminal.h"
#include "rom_ops.h"

namespace gsedit::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kRight = "\x1b[C";
constexpr const char* kDown = "\x1b[B";
// An image-capable window: cells of 16 x 32 pixels.
constexpr int kCellWidthPx = 16;
// The cell size goes into the pty's window size, the naive host and the answer to the probe: the
// three must agree, or images are scaled for another window.
constexpr int kCellHeightPx = 32;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// How often the process gave up the processor of its own accord: each wait
// that ended (a poll's timeout, a sleep) counts one.
long long VoluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // Matching at position 0 passes over the line for nonvoluntary switches, which contains the
    // same text. The label is 24 characters long; atoll skips the blank after it.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atoll(line.c_str() + 24);
  }
  return 0;
}

// Runs in the forked child and must not return or throw: unwinding into the copied stack of the
// parent would reach the cleanup in Main, which removes the working directory. Hence the catch of
// everything and _exit.
[[noreturn]] void RunChild(const ScreenCase& screen, Presenter presenter, const std::string& rom) {
  ::setenv("TERM", "xterm-256color", 1);
  try {
    std::unique_ptr<Host> host;
    if (presenter == Presenter::kTerminal) {
      host = std::make_unique<TerminalHost>();
    } else {
      const bool images = screen.graphics != Graphics::kHalfBlocks;
      host = std::make_unique<NaiveHost>(screen.graphics, screen.rows, screen.cols,
                                         images ? kCellWidthPx : 0, images ? kCellHeightPx : 0);
    }
    Console console(*host);
    RunProgram(console, ProgramOptions{rom});
  } catch (...) {
  }
  ::_exit(0);
}

// The terminal side of the pty.
class Terminal {
 public:
  Terminal(int master, bool naive_frames) : master_(master), naive_(naive_frames) {}

  // The result is not used: a program that has gone is noticed by ReadUntil.
  void Send(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

  // Reads until the deadline; returns the bytes read.
  long long ReadUntil(Clock::time_point deadline) {
    long long total = 0;
    char buffer[65536];
    for (;;) {
      const auto now = Clock::now();
      if (now >= deadline) break;
      // At most 1 ms at a time: 20 ms left gives a wait of 1, 0.4 ms left gives 0, so that no wait
      // runs past the deadline.
      const int wait_ms =
          std::max(0, std::min(1, static_cast<int>(Seconds(deadline - now) * 1000)));
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, wait_ms) <= 0) continue;
      if ((fd.revents & POLLIN) == 0) {
        gone_ = true;
        break;
      }
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      // On Linux, reading the master after the other side has closed fails with EIO instead of
      // returning 0; either way the program has gone.
      if (n <= 0) {
        gone_ = true;
        break;
      }
      // Taken once per read: all frames that end in this chunk get the same time.
      const auto at = Clock::now();
      last_output_ = at;
      total += n;
      Take(std::string_view(buffer, static_cast<std::size_t>(n)), at);
    }
    return total;
  }

  // Reads until the output has been quiet and the program has used little
  // CPU for `quiet`, after at least `least`, or until `most` has passed.
  long long Settle(pid_t pid, double least, double quiet, double most) {
    const auto start = Clock::now();
    long long total = 0;
    auto window_start = start;
    double window_cpu = gsedit::tools::CpuSeconds(pid);
    long long window_bytes = 0;
    for (;;) {
      const long long got = ReadUntil(Clock::now() + std::chrono::milliseconds(20));
      total += got;
      window_bytes += got;
      const auto now = Clock::now();
      if (gone_ || Seconds(now - start) >= most) break;
      const double span = Seconds(now - window_start);
      // Judged in whole windows: with `quiet` at 0.3 s, a window is calm without output and with
      // less than 0.075 s of CPU. A window that is not calm, or ends before `least`, is followed
      // by a new one, so `least` at 0.5 s returns after about 0.6 s at the earliest.
      if (span >= quiet) {
        const double cpu = gsedit::tools::CpuSeconds(pid);
        const bool calm = window_bytes == 0 && (cpu - window_cpu) < 0.25 * span;
        if (calm && Seconds(now - start) >= least) break;
        window_start = now;
        window_cpu = cpu;
        window_bytes = 0;
      }
    }
    return total;
  }

  // Waits for the frontend's start-up queries and answers them as a
  // terminal of the given kind would.
  void AnswerProbe(Graphics graphics, int rows, int cols) {
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    // The device attributes query ends the wait. Without it the answer is sent after 3 s all the
    // same.
    while (!gone_ && seen_.find("\x1b[c") == std::string::npos && Clock::now() < deadline) {
      ReadUntil(Clock::now() + std::chrono::milliseconds(10));
    }
    // Height first, in pixels: 25 rows and 80 columns give 4;800;1280.
    const std::string area = "\x1b[4;" + std::to_string(rows * kCellHeightPx) + ";" +
                             std::to_string(cols * kCellWidthPx) + "t";
    // The device attributes come last in each answer, so a frontend that reads up to them has the
    // other replies already. The 4 among them announces sixel.
    switch (graphics) {
      case Graphics::kHalfBlocks:
        Send("\x1b[?62;22c");
        break;
      case Graphics::kSixel:
        Send("\x1b[?2;0;1920;1080S" + area + "\x1b[?62;4;22c");
        break;
      case Graphics::kKitty:
        Send("\x1b_Gi=31;OK\x1b\\" + area + "\x1b[?62;22c");
        break;
    }
  }

  // When frames ended: for the naive presentation each frame that differs
  // from the one before it; else the end of each burst of output (the
  // frontend sends a frame at once, and nothing between frames).
  std::vector<Clock::time_point> FrameEnds() const {
    if (naive_) return new_frames_;
    std::vector<Clock::time_point> ends;
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
      // Chunks at 0, 1 and 10 ms make two bursts, ending at 1 and 10 ms; the last chunk always
      // ends one.
      if (i + 1 == chunks_.size() || chunks_[i + 1] - chunks_[i] > std::chrono::milliseconds(2)) {
        ends.push_back(chunks_[i]);
      }
    }
    return ends;
  }
  // Leaves last_hash_ alone: a naive frame equal to the one shown before recording began is not
  // new.
  void StartRecording() {
    recording_ = true;
    chunks_.clear();
    new_frames_.clear();
  }
  // The last bytes received, for a report when the program ends early.
  std::string Tail() const { return tail_; }
  bool gone() const { return gone_; }

 private:
  void Take(std::string_view bytes, Clock::time_point at) {
    if (seen_.size() < 4096) seen_.append(bytes.substr(0, 4096 - seen_.size()));
    tail_.append(bytes);
    if (tail_.size() > 600) tail_.erase(0, tail_.size() - 600);
    if (recording_) chunks_.push_back(at);
    if (!naive_) return;
    // A read may end in the middle of a frame or hold several: whole ones are taken off the front,
    // the rest waits for the next read.
    frame_.append(bytes);
    for (;;) {
      const std::size_t end = frame_.find(kFrameEnd);
      if (end == std::string::npos) break;
      const std::size_t hash =
          std::hash<std::string_view>{}(std::string_view(frame_).substr(0, end));
      // The busy loop sends the same picture over and over; only a change can be the answer to a
      // key.
      if (hash != last_hash_ && recording_) new_frames_.push_back(at);
      last_hash_ = hash;
      frame_.erase(0, end + kFrameEnd.size());
    }
  }

  // Not closed here: MeasureScreen opens and closes it.
  int master_;
  bool naive_;
  bool gone_ = false;
  std::string seen_;
  std::string frame_;
  std::size_t last_hash_ = 0;
  bool recording_ = false;
  std::vector<Clock::time_point> chunks_;
  std::vector<Clock::time_point> new_frames_;
  std::string tail_;
  Clock::time_point last_output_{};
};

}  // namespace

const std::vector<ScreenCase>& ScreenCases() {
  // TerminalTable looks at the start of the name: "picture view" exempts a kitty screen from the
  // byte budget, so renaming such a case changes what is checked. The two numbers at the end are
  // rows, then columns.
  static const std::vector<ScreenCase> cases = {
      {"main menu", true, {}, "x", Graphics::kHalfBlocks, 25, 80},
      {"item browser", true, {"3"}, kRight, Graphics::kHalfBlocks, 25, 80},
      {"level-up editor", true, {"5"}, kDown, Graphics::kHalfBlocks, 25, 80},
      {"level-up editor, next Pok\u00e9mon", true, {"5"}, kRight, Graphics::kHalfBlocks, 25, 80},
      {"number prompt (name editor)", true, {"1"}, "1", Graphics::kHalfBlocks, 25, 80},
      {"base stats editor", true, {"8"}, kDown, Graphics::kHalfBlocks, 25, 80},
      {"base stats editor, next Pok\u00e9mon", true, {"8"}, kRight, Graphics::kHalfBlocks, 25, 80},
      {"base stats TM/HM grid", true, {"8", "\t"}, kDown, Graphics::kHalfBlocks, 25, 80},
      {"trainer editor, a party", true, {"C", "\r", "\r"}, kDown, Graphics::kHalfBlocks, 25, 80},
      {"trainer editor, classes", true, {"C"}, kDown, Graphics::kHalfBlocks, 25, 80},
      {"attack data editor, next attack", true, {"9"}, kRight, Graphics::kHalfBlocks, 25, 80},
      {"TM/HM editor", true, {"A"}, kDown, Graphics::kHalfBlocks, 25, 80},
      {"wild Pok\u00e9mon editor", true, {"B"}, kDown, Graphics::kHalfBlocks, 25, 80},
      {"wild Pok\u00e9mon editor, next record",
       true,
       {"B", kDown},
       kRight,
       Graphics::kHalfBlocks,
       25,
       80},
      {"town map, half blocks 320x100", false, {"6"}, kRight, Graphics::kHalfBlocks, 100, 320},
      {"town map, reduced 80x25", false, {"6"}, kRight, Graphics::kHalfBlocks, 25, 80},
      {"town map, sixel", false, {"6"}, kRight, Graphics::kSixel, 25, 80},
      {"town map, kitty", false, {"6"}, kRight, Graphics::kKitty, 25, 80},
      {"picture view, half blocks 320x100",
       false,
       {"7", "p"},
       kRight,
       Graphics::kHalfBlocks,
       100,
       320},
      {"picture view, kitty", false, {"7", "p"}, kRight, Graphics::kKitty, 25, 80},
  };
  return cases;
}

// The upper middle for an even count: the third of four. Without any latency it is -1, which stays
// below every budget, so a screen that ignores the key does not miss.
double ScreenFigures::MedianLatency() const {
  if (latencies.empty()) return -1;
  std::vector<double> sorted = latencies;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 2];
}

double ScreenFigures::MaxLatency() const {
  if (latencies.empty()) return -1;
  return *std::max_element(latencies.begin(), latencies.end());
}

ScreenFigures MeasureScreen(const ScreenCase& screen, Presenter presenter,
                            const PtyConfig& config) {
  ScreenFigures figures;
  static int serial = 0;
  const std::string rom = config.work_dir + "/pty-" + std::to_string(++serial) + ".gbc";
  // Each run gets its own fresh copy, so that nothing one run writes to its ROM can reach the
  // next.
  WriteFile(rom, *config.image);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(screen.rows);
  size.ws_col = static_cast<unsigned short>(screen.cols);
  if (screen.graphics != Graphics::kHalfBlocks) {
    size.ws_xpixel = static_cast<unsigned short>(screen.cols * kCellWidthPx);
    size.ws_ypixel = static_cast<unsigned short>(screen.rows * kCellHeightPx);
  }
  // Text still buffered would be copied by the fork, and the child could send it to the pty as if
  // it were the program's output.
  std::fflush(stdout);
  std::fflush(stderr);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    figures.error = "forkpty failed";
    return figures;
  }
  if (pid == 0) RunChild(screen, presenter, rom);

  const bool naive = presenter == Presenter::kNaive;
  Terminal terminal(master, naive);
  // The naive host sends no queries: the wait would last its full 3 s, and the answer would arrive
  // as keys.
  if (!naive) terminal.AnswerProbe(screen.graphics, screen.rows, screen.cols);
  // The naive loop never goes quiet: it is given a fixed time instead.
  auto settle = [&](double least) {
    if (naive) {
      terminal.ReadUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(least)));
    } else {
      terminal.Settle(pid, least, 0.3, least + 10);
    }
  };
  settle(0.5);
  for (const std::string& key : screen.menu_keys) {
    terminal.Send(key);
    // Reading between the keys also keeps the pty from filling up, which would block the program
    // in its writes.
    terminal.ReadUntil(Clock::now() + std::chrono::milliseconds(100));
  }
  // Long enough for the level-up editor's loading pause.
  settle(1.0);

  const double cpu_before = gsedit::tools::CpuSeconds(pid);
  const long long switches_before = VoluntarySwitches(pid);
  const auto idle_start = Clock::now();
  figures.idle_bytes =
      terminal.ReadUntil(idle_start + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(config.idle_seconds)));
  figures.idle_cpu = gsedit::tools::CpuSeconds(pid) - cpu_before;
  figures.idle_wakeups = VoluntarySwitches(pid) - switches_before;
  // The span as it really was: ReadUntil stops early when the program ends.
  figures.idle_seconds = Seconds(Clock::now() - idle_start);

  const auto interval = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(config.key_interval));
  std::vector<Clock::time_point> sent;
  terminal.StartRecording();
  auto next = Clock::now();
  for (int k = 0; k < config.keys && !terminal.gone(); ++k) {
    sent.push_back(Clock::now());
    terminal.Send(screen.key);
    ++figures.keys;
    // Counted from the previous due time, not from now, so that delays do not add up: at 0.05 s
    // the keys are due at 0, 50, 100 ms and so on.
    next += interval;
    figures.key_bytes += terminal.ReadUntil(next);
  }
  // Time for the last key's frame; its bytes count as well.
  figures.key_bytes += terminal.ReadUntil(Clock::now() + std::chrono::milliseconds(300));
  // A key is shown by the first frame that ends after it, if that comes
  // before the key after the next one: later frames belong to later keys.
  const std::vector<Clock::time_point> ends = terminal.FrameEnds();
  for (std::size_t k = 0; k < sent.size(); ++k) {
    const auto shown = std::upper_bound(ends.begin(), ends.end(), sent[k]);
    if (shown == ends.end()) continue;
    // With keys at 0, 50 and 100 ms, a first frame at 70 ms counts for the first key, one at 120
    // ms does not. The last two keys have no such limit.
    if (k + 2 < sent.size() && *shown > sent[k + 2]) continue;
    figures.latencies.push_back(Seconds(*shown - sent[k]));
  }
  if (terminal.gone()) {
    std::string tail;
    // Control bytes become dots, so that the tail cannot steer the terminal on which the report is
    // printed.
    for (char c : terminal.Tail()) tail += (c >= 32 && c < 127) ? c : '.';
    figures.error = "the program ended early; its last output: " +
                    tail.substr(tail.size() > 200 ? tail.size() - 200 : 0);
  }

  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(master);
  std::remove(rom.c_str());
  return figures;
}

}  // namespace gsedit::bench
