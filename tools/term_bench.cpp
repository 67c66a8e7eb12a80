// Measures what the terminal frontend costs: a busy-loop screen (redrawn on
// every pass, as the editors do) runs on a pseudo-terminal, and the parent
// counts the bytes the terminal receives and the CPU time the loop uses.
//
//   term-bench [--canvas] [--sixel|--kitty] [--size COLSxROWS] [seconds]   (default 5)

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "core/exit.h"
#include "cpu_time.h"
#include "frontends/terminal/terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double seconds = 5.0;
  bool canvas = false;  // the town map editor's loop instead of a list
  std::string answer;   // what the terminal answers at start-up
  int rows = 25, cols = 80;
};

// The text child: a list with a highlighted row, moved by Up and Down,
// redrawn in full on every pass; q ends it.
void TextScreen(gsedit::Console& console) {
  int selected = 0;
  for (;;) {
    console.MoveCursor(1, 1);
    console.SetColor(7, 0);
    console.PrintText("Benchmark screen: Up and Down move the highlight, q ends.");
    for (int i = 0; i < 20; ++i) {
      console.MoveCursor(3 + i, 1);
      if (i == selected)
        console.SetColor(0, 15);
      else
        console.SetColor(7, 0);
      console.PrintText("Entry " + std::to_string(i + 1) + "  Pok\x82mon \xDB\xB1\xB0 ");
    }
    console.SetColor(7, 0);
    console.MoveCursor(24, 1);
    const std::string key = console.PollKey();
    if (key == "q") return;
    if (key == gsedit::keys::kDown) selected = (selected + 1) % 20;
    if (key == gsedit::keys::kUp) selected = (selected + 19) % 20;
  }
}

// The canvas child, drawn as the town map editor draws: tiles, text, a
// cursor frame flickered by a remap on every pass; a key moves the cursor
// and redraws every tile.
void CanvasScreen(gsedit::Console& console) {
  console.EnterCanvasMode(1, 0);
  console.ClearScreen();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x)
      console.PlotPixel(x, y, (x + y) % 3 == 0 ? 15 : (x * y) % 5 == 0 ? 8 : 7);
  }
  const gsedit::BlockImage tile = console.CaptureBlock(0, 0, 7, 7);
  console.EnterCanvasMode(0, 0);
  console.ClearScreen();
  console.MoveCursor(1, 35);
  console.PrintText("Tools");
  console.SetColor(9);
  console.MoveCursor(20, 1);
  console.PrintText("Use arrow keys to navigate");
  int cursor = 0;
  bool redraw = true;
  for (;;) {
    console.RemapColor(4, 12);
    console.RemapColor(4, 4);
    const int cx = 8 * (cursor % 20), cy = 8 * (cursor / 20);
    console.DrawBox(cx, cy, cx + 7, cy + 7, 4);
    const std::string key = console.PollKey();
    if (key == "q") break;
    if (!key.empty()) redraw = true;
    if (key == gsedit::keys::kDown) cursor = (cursor + 1) % 360;
    if (redraw) {
      redraw = false;
      for (int i = 0; i < 360; ++i) console.DrawBlock(8 * (i % 20), 8 * (i / 20), tile);
    }
  }
  console.EnterTextMode();
}

[[noreturn]] void RunScreen(const Options& options) {
  ::setenv("TERM", "xterm-256color", 1);
  int status = 0;
  try {
    gsedit::TerminalHost host;
    gsedit::Console console(host);
    if (options.canvas)
      CanvasScreen(console);
    else
      TextScreen(console);
    host.Restore();
  } catch (const gsedit::ProgramExit& exit) {
    status = exit.status;
  }
  ::_exit(status);
}

// Reads what the terminal received for `seconds`; sends `key` every
// `key_interval` when given. Returns the bytes read.
long long Drain(int master, double seconds, const std::string& key = {}, double key_interval = 0,
                int* keys_sent = nullptr) {
  long long bytes = 0;
  const auto start = Clock::now();
  auto next_key = start;
  char buffer[65536];
  for (;;) {
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    if (elapsed >= seconds) break;
    if (!key.empty() && now >= next_key) {
      (void)!::write(master, key.data(), key.size());
      if (keys_sent) ++*keys_sent;
      next_key +=
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(key_interval));
    }
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 5) > 0 && (fd.revents & POLLIN)) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes += n;
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--canvas") {
      options.canvas = true;
    } else if (arg == "--sixel") {
      options.answer = "\x1b[?62;4;22c";
    } else if (arg == "--kitty") {
      options.answer = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
    } else if (arg == "--size" && i + 1 < argc) {
      std::sscanf(argv[++i], "%dx%d", &options.cols, &options.rows);
    } else {
      options.seconds = std::atof(arg.c_str());
    }
  }
  if (options.seconds <= 0) {
    std::fprintf(stderr,
                 "usage: term-bench [--canvas] [--sixel|--kitty] [--size COLSxROWS] [seconds]\n");
    return 2;
  }
  const double seconds = options.seconds;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  // Cells of 10 x 20 pixels, for the image forms.
  size.ws_xpixel = static_cast<unsigned short>(options.cols * 10);
  size.ws_ypixel = static_cast<unsigned short>(options.rows * 20);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) RunScreen(options);
  if (!options.answer.empty()) {
    // Answer the start-up queries once they came, as the terminal would.
    std::string asked;
    char buffer[4096];
    while (asked.find("\x1b[c") == std::string::npos) {
      pollfd fd{master, POLLIN, 0};
      if (::poll(&fd, 1, 2000) <= 0) break;
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      asked.append(buffer, static_cast<std::size_t>(n));
    }
    (void)!::write(master, options.answer.data(), options.answer.size());
  }

  // The first frame: everything until the terminal has been quiet a while.
  long long first = 0;
  for (;;) {
    const long long got = Drain(master, 0.3);
    if (got == 0 && first > 0) break;
    first += got;
  }

  const double cpu_before = gsedit::tools::CpuSeconds(pid);
  const long long idle_bytes = Drain(master, seconds);
  const double idle_cpu = gsedit::tools::CpuSeconds(pid) - cpu_before;

  int keys = 0;
  const long long key_bytes = Drain(master, seconds, "\x1b[B", 0.05, &keys);
  const long long settle = Drain(master, 0.2);

  (void)!::write(master, "q", 1);
  Drain(master, 0.3);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double total_cpu =
      static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

  std::printf("%s screen, %dx%d, %s\n", options.canvas ? "canvas" : "text", options.cols,
              options.rows,
              options.answer.empty()                          ? "terminal without images"
              : options.answer.find('_') != std::string::npos ? "kitty graphics"
                                                              : "sixel");
  std::printf("first frame:            %lld bytes\n", first);
  std::printf(
      "idle %.1f s, no key:     %lld bytes after the first frame, CPU %.4f s = %.2f%% of one "
      "core\n",
      seconds, idle_bytes, idle_cpu, 100.0 * idle_cpu / seconds);
  std::printf("a key every 50 ms:      %d keys, %lld bytes, %.1f bytes per key\n", keys,
              key_bytes + settle, keys ? static_cast<double>(key_bytes + settle) / keys : 0.0);
  std::printf("whole run:              CPU %.3f s (wait4), exit status %d\n", total_cpu,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
