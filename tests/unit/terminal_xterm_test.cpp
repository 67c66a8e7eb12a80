// The canvas as sixel in a real terminal: xterm as a VT340 under Xvfb,
// its screenshot compared pixel by pixel with the canvas. Needs the Debian
// packages xterm, xvfb and x11-apps; runs only with GSEDIT_XTERM_TEST=1.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "core/exit.h"
#include "frontends/terminal/colours.h"
#include "frontends/terminal/terminal.h"
#include "support/null_host.h"

namespace gsedit {
namespace {

// Its presence tells the program that it is the child inside xterm; its value is the path of the
// marker file to write.
constexpr const char* kChildVariable = "GSEDIT_XTERM_CHILD";

// Every pixel a colour of its own choosing, the same in both processes.
void DrawPattern(Console& console) {
  // The standard fixes this generator's output for a given seed, so both processes get the same
  // colours, 0 to 15, as long as the order of the loops stays the same.
  std::mt19937 random(7);
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) console.PlotPixel(x, y, static_cast<int>(random() % 16));
  }
}

// Inside xterm: the test program itself, started again with the variable
// set, draws the canvas, says so through a file and waits.
[[maybe_unused]] const bool g_child = [] {
  // This runs while static objects are initialised, before main. In an ordinary run the variable
  // is unset and the tests go on as usual.
  const char* marker = std::getenv(kChildVariable);
  if (marker == nullptr) return false;
  try {
    TerminalHost host;
    Console console(host);
    console.EnterCanvasMode(0, 0);
    DrawPattern(console);
    console.PollKey();
    // The temporary stream closes at the end of the statement, which puts the text in the file;
    // WaitFor ignores a file that is still empty.
    std::ofstream(marker) << "drawn\n";
    // The picture has to stay up while the parent takes its screenshot. The deadline ends the
    // child even if no key ever comes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && console.PollKey().empty()) {
    }
  } catch (const ProgramExit&) {
  }
  // Ends the child before main, so it never runs the tests or starts another xterm. Host and
  // console are already destroyed by then, as their scope is the try block.
  std::_Exit(0);
}();

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t from = 0; from <= dirs.size();) {
    // The last directory has no colon after it, so the end of the string stands in. With
    // "/usr/bin:/bin" the pieces are 0 to 8 and 9 to 13, then from becomes 14 and the loop ends.
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    if (::access((dirs.substr(from, to - from) + "/" + program).c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

// Returns the child's pid, or -1 if fork fails. A program that can't be started shows only as exit
// status 127, and the caller has to wait for the child.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Set after the fork, so the parent's own environment stays unchanged. putenv keeps the
    // pointer, and the strings live until exec replaces the process.
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  // kill with 0 or -1 would signal a whole process group or every process it may reach, so a
  // failed Spawn must stop here.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

bool WaitFor(const std::string& file, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  struct stat info {};
  while (std::chrono::steady_clock::now() < end) {
    // The size is tested too, because the file exists for a moment before its text is written.
    if (::stat(file.c_str(), &info) == 0 && info.st_size > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// An X window dump (ZPixmap, 32 bits a pixel, as Xvfb at depth 24 gives).
struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
  // Rows are stored one after another from the top. There is no bounds check, so callers keep x
  // and y inside the picture.
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Shot ReadXwd(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Header fields are 32 bits with the high byte first: 00 00 03 20 reads as 800.
  auto field = [&](int i) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * i;
    return static_cast<std::uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
  };
  Shot shot;
  // A missing or cut-off file gives a width of 0, which the test checks for before using the
  // pixels.
  if (data.size() < 100) return shot;
  const std::uint32_t header = field(0), bits_per_pixel = field(11), bytes_per_line = field(12),
                      colours = field(19), byte_order = field(7);
  shot.width = static_cast<int>(field(4));
  shot.height = static_cast<int>(field(5));
  EXPECT_EQ(bits_per_pixel, 32u);
  // The pixels follow the header and a colour table of 12 bytes an entry; a header of 107 bytes
  // with 256 colours puts them at 3179.
  const std::size_t start = header + colours * 12;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const auto* p =
          reinterpret_cast<const unsigned char*>(data.data()) + start + y * bytes_per_line + 4 * x;
      // Byte order 0 means low byte first, so blue leads; otherwise the unused byte leads and red
      // is second.
      shot.pixels.push_back(byte_order == 0 ? (p[2] << 16 | p[1] << 8 | p[0])
                                            : (p[1] << 16 | p[2] << 8 | p[3]));
    }
  }
  return shot;
}

// The tolerance of 3 a channel absorbs sixel's whole percents: 52 is sent as 20 percent, which
// comes back as 51.
bool Near(std::uint32_t got, terminal::Rgb want) {
  auto close = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
  return close(got >> 16 & 255, want.r) && close(got >> 8 & 255, want.g) &&
         close(got & 255, want.b);
}

TEST(TerminalXterm, SixelCanvasMatchesTheScreenshot) {
  const char* enabled = std::getenv("GSEDIT_XTERM_TEST");
  if (enabled == nullptr || std::string(enabled) != "1") {
    GTEST_SKIP() << "set GSEDIT_XTERM_TEST=1 (needs xterm, xvfb, x11-apps)";
  }
  for (const char* program : {"Xvfb", "xterm", "xwd"}) {
    if (!OnPath(program)) GTEST_SKIP() << program << " is not installed";
  }
  char dir_template[] = "/tmp/gsedit-xterm-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template, marker = dir + "/drawn", shot_file = dir + "/shot.xwd";
  // Gives 100 to 499, so that test processes running side by side tend to get different displays;
  // pid 1234 gives :134.
  const std::string display = ":" + std::to_string(100 + ::getpid() % 400);
  const pid_t xvfb = Spawn({"Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  char self[4096] = {};
  // readlink adds no terminating zero; the zeroed buffer and the size less one provide it.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  // 110 x 40 cells of the 6 x 13 "fixed" font: room for the canvas at
  // twice its size.
  const pid_t xterm =
      Spawn({"xterm", "-display", display, "-ti", "vt340", "-tn", "xterm-256color", "-xrm",
             "XTerm*decTerminalID: vt340", "-xrm", "XTerm*numColorRegisters: 256", "-fn", "fixed",
             "-geometry", "110x40+0+0", "-e", self},
            {std::string(kChildVariable) + "=" + marker});
  // The result is asserted only after both Stop calls, so a timeout leaves no processes running.
  const bool drawn = WaitFor(marker, 20);
  // The marker says the child has sent its drawing, not that xterm has painted it.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  if (drawn) {
    // Must finish before xterm is stopped, and is waited for so that the dump is complete when
    // read.
    const pid_t xwd = Spawn({"xwd", "-display", display, "-root", "-silent", "-out", shot_file});
    ::waitpid(xwd, nullptr, 0);
  }
  Stop(xterm);
  Stop(xvfb);
  ASSERT_TRUE(drawn) << "the canvas was not drawn in xterm";
  const Shot shot = ReadXwd(shot_file);
  ASSERT_GT(shot.width, 0);

  // Where the image is: the scale and offset that match best.
  gsedit::testing::NullHost null_host;
  // The same pattern drawn in this process, without a terminal, is what the screenshot is compared
  // with.
  Console console(null_host);
  console.EnterCanvasMode(0, 0);
  DrawPattern(console);
  const Canvas& canvas = console.canvas();
  int best = -1, best_scale = 0, best_x = 0, best_y = 0;
  for (int scale = 1; scale <= 3; ++scale) {
    for (int oy = 0; oy < 12; ++oy) {
      for (int ox = 0; ox < 12; ++ox) {
        // Keeps every sample inside the screenshot, as Shot::at doesn't check.
        if (ox + kCanvasWidth * scale > shot.width || oy + kCanvasHeight * scale > shot.height)
          continue;
        int matches = 0;
        // Every seventh pixel each way, about one in 49, is enough to rank the placements; the
        // full comparison comes later.
        for (int y = 0; y < kCanvasHeight; y += 7) {
          for (int x = 0; x < kCanvasWidth; x += 7) {
            matches += Near(shot.at(ox + x * scale, oy + y * scale),
                            terminal::kPcColours[canvas.ShownColour(x, y)]);
          }
        }
        if (matches > best) best = matches, best_scale = scale, best_x = ox, best_y = oy;
      }
    }
  }
  ASSERT_EQ(best_scale, 2) << "the window has room for twice the size";
  int wrong = 0;
  // Goes over screen pixels, with the division mapping each block back to one canvas pixel: at
  // scale 2, columns 6 and 7 are both canvas column 3.
  for (int y = 0; y < kCanvasHeight * best_scale; ++y) {
    for (int x = 0; x < kCanvasWidth * best_scale; ++x) {
      wrong += !Near(shot.at(best_x + x, best_y + y),
                     terminal::kPcColours[canvas.ShownColour(x / best_scale, y / best_scale)]);
    }
  }
  EXPECT_EQ(wrong, 0) << "screen pixels unlike the canvas, image at " << best_x << "," << best_y;
  // The files go first, since rmdir removes only an empty directory.
  std::remove(marker.c_str());
  std::remove(shot_file.c_str());
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace gsedit
