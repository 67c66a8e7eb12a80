// The terminal frontend on a pseudo-terminal: what bytes reach the terminal,
// what keys come back, and how the program ends.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "core/exit.h"
#include "frontends/terminal/canvas_render.h"
#include "frontends/terminal/cp437.h"
#include "frontends/terminal/terminal.h"

namespace gsedit {
namespace {

int g_ack_fd = -1;
// Environment variables the next child is started with (TMUX, STY and
// NO_COLOR are cleared otherwise, whatever the tests run in).
std::vector<std::pair<std::string, std::string>> g_child_env;

// A child process running `body` with a TerminalHost on a pty of 80 x 25
// (TERM=xterm-256color unless told); `Sync()` in the child tells the parent
// it reached a point, and the parent collects what the terminal received
// up to there.
class PtyChild {
 public:
  // `answer` is what the terminal says to the start-up queries (nothing:
  // a terminal that does not answer); the window is `px_width` x
  // `px_height` pixels when given.
  explicit PtyChild(const std::function<void(TerminalHost&, Console&, int sync_fd)>& body,
                    int rows = 25, int cols = 80, const std::string& answer = {}, int px_width = 0,
                    int px_height = 0, const char* term = "xterm-256color") {
    int sync[2], ack[2];
    if (::pipe(sync) != 0 || ::pipe(ack) != 0) std::abort();
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_xpixel = static_cast<unsigned short>(px_width);
    size.ws_ypixel = static_cast<unsigned short>(px_height);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::close(sync[0]);
      ::close(ack[1]);
      g_ack_fd = ack[0];
      ::setenv("TERM", term, 1);
      ::unsetenv("TMUX");
      ::unsetenv("STY");
      ::unsetenv("NO_COLOR");
      for (const auto& [name, value] : g_child_env) ::setenv(name.c_str(), value.c_str(), 1);
      int status = 0;
      try {
        TerminalHost host;
        Console console(host);
        body(host, console, sync[1]);
        host.Restore();
      } catch (const ProgramExit& exit) {
        status = exit.status;
      } catch (...) {
        status = 99;
      }
      ::_exit(status);
    }
    ::close(sync[1]);
    ::close(ack[0]);
    sync_ = sync[0];
    ack_ = ack[1];
    if (!answer.empty()) {
      // Answers once the queries came, as a terminal does.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (pending_.find("\x1b[c") == std::string::npos &&
             std::chrono::steady_clock::now() < deadline) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, 20) > 0) ReadMaster(pending_);
      }
      Type(answer);
    }
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    ::close(sync_);
    ::close(ack_);
  }

  // What the terminal received until the child's next Sync (and a moment
  // after, for bytes still on their way); false when the child did not get
  // there within two seconds.
  bool UntilSync(std::string& out) {
    out = std::move(pending_);
    pending_.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool synced = false;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd fds[2] = {{master_, POLLIN, 0}, {sync_, POLLIN, 0}};
      ::poll(fds, 2, synced ? 30 : 100);
      bool read_any = false;
      if (fds[0].revents & POLLIN) read_any = ReadMaster(out);
      if (!synced && (fds[1].revents & POLLIN)) {
        char c;
        if (::read(sync_, &c, 1) == 1) synced = true;
      } else if (synced && !read_any) {
        (void)!::write(ack_, "a", 1);  // the child goes on
        return true;
      }
    }
    return synced;
  }

  // Everything until the child ends; its exit status, or -1 when it did
  // not end within two seconds.
  int UntilExit(std::string& out) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd fd{master_, POLLIN, 0};
      if (master_ >= 0 && ::poll(&fd, 1, 20) > 0 && (fd.revents & POLLIN)) ReadMaster(out);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        if (master_ >= 0) {
          pollfd rest{master_, POLLIN, 0};
          while (::poll(&rest, 1, 20) > 0 && (rest.revents & POLLIN) && ReadMaster(out)) {
          }
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (master_ < 0) ::usleep(20000);
    }
    return -1;
  }

  // Reads until `needle` has arrived (and a moment after); false when it
  // did not within two seconds. What came is added to `out`.
  bool UntilText(const std::string& needle, std::string& out) {
    out += std::move(pending_);
    pending_.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (out.find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 20) > 0) ReadMaster(out);
    }
    pollfd fd{master_, POLLIN, 0};
    while (::poll(&fd, 1, 30) > 0 && ReadMaster(out)) {
    }
    return true;
  }

  void Type(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
  void Resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &size);  // the child gets SIGWINCH
  }
  void HangUp() {
    ::close(master_);
    master_ = -1;
  }
  pid_t pid() const { return pid_; }

 private:
  bool ReadMaster(std::string& out) {
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int sync_ = -1;
  int ack_ = -1;
  std::string pending_;  // read before the first UntilSync
  bool reaped_ = false;
};

// In the child: tells the parent it got here and waits until the parent
// has read what the terminal received so far.
void Sync(int fd) {
  (void)!::write(fd, "s", 1);
  char c;
  (void)!::read(g_ack_fd, &c, 1);
}

// A pass that reads the clock, as a screen waiting on it does: its idle
// poll ends after a short wait even when no key comes.
void ClockPass(Console& console) { console.Pause(0); }

// Removes the terminal's own sequences (ESC [ ... final, ESC ( B and the
// like, ESC = and >) from the stream; what is left is what gets drawn.
std::string DrawnText(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      text += bytes[i];
      continue;
    }
    if (i + 1 >= bytes.size()) break;
    const char kind = bytes[i + 1];
    if (kind == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
      i = j;  // the final byte
    } else if (kind == '(' || kind == ')') {
      i += 2;
    } else {
      i += 1;
    }
  }
  return text;
}

// Every byte value the console can hold as a glyph, with text that would be
// harmful if it reached the terminal as it stands.
std::string EveryGlyph() {
  std::string text;
  for (int code = 0; code < 256; ++code) {
    switch (code) {
      case 7:
      case 8:
      case 9:
      case 10:
      case 11:
      case 12:
      case 13:
      case 21:
      case 28:
      case 29:
      case 30:
      case 31:
        continue;  // printing obeys these
      default:
        text += static_cast<char>(code);
    }
  }
  return text +
         "\x1b"
         "c\x1b[2J\x9b"
         "31m\x1b]0;title\x1b\\";
}

TEST(TerminalHost, SendsOnlyGlyphsAndOnlyWhatChanged) {
  const std::string every = EveryGlyph();
  PtyChild child([&](TerminalHost&, Console& console, int sync) {
    console.SetColor(14, 6);
    console.PrintText(every);
    console.PollKey();
    Sync(sync);
    for (int i = 0; i < 30; ++i) {  // a busy loop redrawing the same screen
      ClockPass(console);
      console.MoveCursor(1, 1);
      console.SetColor(14, 6);
      console.PrintText(every);
      console.PollKey();
    }
    Sync(sync);
    console.MoveCursor(20, 10);
    console.SetColor(20, 1);  // blinking red on blue
    console.PrintText("Z");
    console.PollKey();
    Sync(sync);
  });
  std::string first, idle, one;
  ASSERT_TRUE(child.UntilSync(first));
  ASSERT_TRUE(child.UntilSync(idle));
  ASSERT_TRUE(child.UntilSync(one));
  std::string rest;
  EXPECT_EQ(child.UntilExit(rest), 0);

  // No control byte of the text reaches the terminal; its glyphs do.
  const std::string drawn = DrawnText(first);
  for (unsigned char c : drawn) {
    EXPECT_TRUE(c >= 0x20 || c == '\r' || c == '\n' || c == '\b') << "control byte " << int{c};
  }
  EXPECT_EQ(first.find('\a'), std::string::npos);
  for (const char* glyph : {"\u263A", "\u2190c", "\u2190[2J",
                            "\u00A2"
                            "31m",
                            "\u2190]0;title\u2190\\", "\u2302", "\u00E9", "\u2588"}) {
    EXPECT_NE(drawn.find(glyph), std::string::npos) << glyph;
  }
  // Brown on the 256-colour palette, not the theme's dark yellow.
  EXPECT_NE(first.find("48;5;130"), std::string::npos);
  EXPECT_NE(first.find("38;5;227"), std::string::npos);

  EXPECT_EQ(idle, "") << "a screen redrawn identically sends nothing";
  EXPECT_NE(one.find('Z'), std::string::npos);
  EXPECT_NE(one.find("5m"), std::string::npos) << "blinking: " << one;
  EXPECT_NE(one.find("38;5;124"), std::string::npos) << one;  // red 0xAA0000
  EXPECT_NE(one.find("48;5;19"), std::string::npos) << one;   // blue 0x0000AA
  EXPECT_LT(one.size(), 64u) << "one changed cell sends little: " << one;
}

TEST(TerminalHost, KeysFromThePty) {
  PtyChild child([](TerminalHost&, Console& console, int sync) {
    Sync(sync);
    std::string got;
    while (got.size() < 10) {
      const std::string key = console.PollKey();
      if (key.empty()) continue;
      got += key;
    }
    // Report through the screen: the keys as hex digits on row 1.
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : got) hex += {kHex[c >> 4], kHex[c & 15]};
    console.MoveCursor(3, 1);
    console.PrintText("KEYS=" + hex + ".");
    console.PollKey();
    Sync(sync);
  });
  std::string out;
  ASSERT_TRUE(child.UntilSync(out));
  // Each arrives on its own, as a person types them.
  for (const char* bytes : {"\x1b[A", "\x1bOB", "\x1b", "\x7f", "\x08", "\xc3\xa9", "\r", "q"}) {
    child.Type(bytes);
    ::usleep(60000);
  }
  ASSERT_TRUE(child.UntilSync(out));
  EXPECT_NE(out.find("KEYS=004800501B0808820D71."), std::string::npos) << DrawnText(out);
}

TEST(TerminalHost, SignalEndsAtTheNextPollAndLeavesTheScreenReadable) {
  PtyChild child([](TerminalHost&, Console& console, int sync) {
    console.PrintLine("Last words \x82");
    console.PollKey();
    Sync(sync);
    for (;;) console.PollKey();
  });
  std::string out;
  ASSERT_TRUE(child.UntilSync(out));
  ::kill(child.pid(), SIGTERM);
  EXPECT_EQ(child.UntilExit(out), kExitSignal + SIGTERM);
  // After leaving the alternate screen, the last screen as plain lines.
  const auto leave = out.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos) << out;
  EXPECT_NE(out.find("Last words \u00E9\r\n", leave), std::string::npos) << out.substr(leave);
}

TEST(TerminalHost, CrashStillGivesTheTerminalBack) {
  PtyChild child([](TerminalHost&, Console& console, int sync) {
    console.PrintLine("Before the crash");
    // Glyphs of two and three UTF-8 bytes, written by the signal handler.
    console.PrintLine("\x82t\x82 \xDB\xB0");
    console.PollKey();
    Sync(sync);
    std::abort();
  });
  std::string out;
  ASSERT_TRUE(child.UntilSync(out));
  EXPECT_EQ(child.UntilExit(out), 128 + SIGABRT);
  const auto leave = out.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos) << out;
  EXPECT_NE(out.find("Before the crash\r\n\u00E9t\u00E9 \u2588\u2591\r\n", leave),
            std::string::npos)
      << out.substr(leave);
}

// Every signal whose default dumps core gives the terminal back first.
TEST(TerminalHost, EveryFatalSignalGivesTheTerminalBack) {
  for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    PtyChild child([sig](TerminalHost&, Console& console, int sync) {
      console.PrintLine("Before the signal");
      console.PollKey();
      Sync(sync);
      std::raise(sig);
    });
    std::string out;
    ASSERT_TRUE(child.UntilSync(out)) << sig;
    EXPECT_EQ(child.UntilExit(out), 128 + sig);
    const auto leave = out.find("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos) << sig << out;
    EXPECT_NE(out.find("Before the signal\r\n", leave), std::string::npos) << sig;
  }
}

void MarkerHandler(int) {}

// What the program found is what it leaves: after the terminal is given
// back, every signal it handled or ignored has its old disposition again.
TEST(TerminalHost, RestoringGivesEachSignalItsOldDisposition) {
  struct Old {
    int sig;
    void (*handler)(int);
  };
  const std::vector<Old> olds = {
      {SIGPIPE, SIG_DFL},        {SIGXFSZ, MarkerHandler}, {SIGINT, MarkerHandler},
      {SIGTERM, SIG_IGN},        {SIGHUP, SIG_DFL},        {SIGWINCH, MarkerHandler},
      {SIGSEGV, SIG_DFL},        {SIGTRAP, MarkerHandler}, {SIGIO, SIG_IGN},
      {SIGRTMIN, MarkerHandler}, {SIGRTMAX, SIG_DFL}};
  std::vector<struct sigaction> saved(olds.size());
  for (std::size_t i = 0; i < olds.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = olds[i].handler;
    sigemptyset(&action.sa_mask);
    sigaction(olds[i].sig, &action, &saved[i]);
  }
  PtyChild child([&olds](TerminalHost& host, Console& console, int sync) {
    console.PollKey();
    host.Restore();
    for (const Old& old : olds) {
      struct sigaction now {};
      sigaction(old.sig, nullptr, &now);
      if (now.sa_handler != old.handler) throw ProgramExit{100 + old.sig, ""};
    }
    Sync(sync);
  });
  std::string out;
  EXPECT_TRUE(child.UntilSync(out));
  EXPECT_EQ(child.UntilExit(out), 0) << "100 + the first signal whose disposition changed";
  for (std::size_t i = 0; i < olds.size(); ++i) sigaction(olds[i].sig, &saved[i], nullptr);
}

TEST(TerminalHost, ClosedTerminalEndsTheProgram) {
  PtyChild child([](TerminalHost&, Console& console, int sync) {
    console.PollKey();
    Sync(sync);
    for (;;) console.PollKey();
  });
  std::string out;
  ASSERT_TRUE(child.UntilSync(out));
  child.HangUp();
  const int status = child.UntilExit(out);
  EXPECT_EQ(status, kExitSignal + SIGHUP);
}

TEST(TerminalHost, ATerminalThatCannotPlaceTheCursorIsRefused) {
  int master = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("TERM", "dumb", 1);
    int status = 0;
    try {
      TerminalHost host;
    } catch (const ProgramExit& exit) {
      std::fputs(exit.message.c_str(), stdout);
      std::fflush(stdout);
      status = exit.status;
    }
    ::_exit(status);
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 50) <= 0) continue;
    char buffer[512];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // the child closed the terminal
    out.append(buffer, static_cast<std::size_t>(got));
  }
  int status = -1;
  pid_t ended = 0;
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    ::usleep(10000);
  }
  if (ended != pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program did not end";
  }
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitFailure) << status;
  EXPECT_NE(out.find("cannot use this terminal (TERM=dumb)"), std::string::npos) << out;
}

TEST(TerminalHost, SmallWindowShowsANoticeUntilEnlarged) {
  PtyChild child(
      [](TerminalHost&, Console& console, int sync) {
        console.PrintText("Main menu");
        console.PollKey();
        Sync(sync);
        for (int i = 0; i < 20; ++i) {  // the window grows meanwhile
          ClockPass(console);
          console.PollKey();
        }
        Sync(sync);
      },
      20, 60);
  std::string out;
  ASSERT_TRUE(child.UntilSync(out));
  const std::string drawn = DrawnText(out);
  EXPECT_NE(drawn.find("at least 80 x 25"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("Main menu"), std::string::npos);
  child.Resize(30, 100);
  ASSERT_TRUE(child.UntilSync(out));
  EXPECT_NE(DrawnText(out).find("Main menu"), std::string::npos);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The town map editor's way of drawing: a box flickered by a remap and
// restored within the pass, then a poll.
void CanvasSession(Console& console, int sync) {
  console.EnterCanvasMode(0, 0);
  console.ClearScreen();
  console.PrintText("Tools");
  console.DrawBox(16, 8, 23, 15, 4);
  console.PollKey();
  Sync(sync);
  for (int i = 0; i < 30; ++i) {
    ClockPass(console);
    console.RemapColor(4, 12);
    console.RemapColor(4, 4);
    console.DrawBox(16, 8, 23, 15, 4);
    console.PollKey();
  }
  Sync(sync);
  console.PlotPixel(5, 100, 14);  // screen rows 200 and 201 at twice the size: band 11
  console.PollKey();
  Sync(sync);
  console.EnterTextMode();
  console.PrintText("Back");
  console.PollKey();
  Sync(sync);
}

struct CanvasRun {
  std::string entry, idle, one_pixel, back;
};

CanvasRun RunCanvas(const std::string& answer, int px_width, int px_height) {
  CanvasRun run;
  PtyChild child([](TerminalHost&, Console& console, int sync) { CanvasSession(console, sync); },
                 25, 80, answer, px_width, px_height);
  EXPECT_TRUE(child.UntilSync(run.entry));
  EXPECT_TRUE(child.UntilSync(run.idle));
  EXPECT_TRUE(child.UntilSync(run.one_pixel));
  EXPECT_TRUE(child.UntilSync(run.back));
  std::string rest;
  EXPECT_EQ(child.UntilExit(rest), 0);
  return run;
}

constexpr const char* kSixelStart = "\x1bP0;1;0q";

TEST(TerminalHost, CanvasAsSixelWhereTheTerminalHasIt) {
  // 800 x 500 pixels for 80 x 25 cells of 10 x 20: twice the size fits,
  // in 20 bands of one text row each.
  const CanvasRun run = RunCanvas("\x1b[?62;4;22c", 800, 500);
  EXPECT_EQ(Count(run.entry, kSixelStart), 20);
  EXPECT_NE(run.entry.find("\"1;1;640;20#0;2;0;0;0"), std::string::npos);
  EXPECT_EQ(run.idle, "") << "an idle canvas sends nothing";
  EXPECT_EQ(Count(run.one_pixel, kSixelStart), 1);
  EXPECT_EQ(run.one_pixel.rfind(std::string("\x1b[11;1H") + kSixelStart, 0), 0u)
      << "only the changed band";
  // Back to text: the screen is cleared (taking the image with it) and drawn.
  EXPECT_EQ(Count(run.back, kSixelStart), 0);
  EXPECT_NE(run.back.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(DrawnText(run.back).find("Back"), std::string::npos);
}

TEST(TerminalHost, CanvasAsKittyImagesWhereTheTerminalHasThem) {
  const CanvasRun run = RunCanvas("\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", 800, 500);
  EXPECT_EQ(Count(run.entry, "\x1b_Ga=T,"), 20);
  EXPECT_EQ(Count(run.entry, kSixelStart), 0);
  EXPECT_EQ(run.idle, "");
  EXPECT_EQ(Count(run.one_pixel, "\x1b_Ga=T,"), 1);
  EXPECT_NE(run.one_pixel.find("i=11,"), std::string::npos);
  EXPECT_NE(run.back.find("\x1b_Ga=d,d=A"), std::string::npos) << "no image left behind";
  EXPECT_NE(DrawnText(run.back).find("Back"), std::string::npos);
}

TEST(TerminalHost, CanvasAsHalfBlocksWhereTheTerminalDoesNotAnswer) {
  const CanvasRun run = RunCanvas("", 0, 0);
  EXPECT_EQ(Count(run.entry, kSixelStart), 0);
  EXPECT_EQ(Count(run.entry, "\x1b_Ga=T"), 0);
  const std::string drawn = DrawnText(run.entry);
  EXPECT_NE(drawn.find("Tools"), std::string::npos);
  EXPECT_NE(drawn.find(terminal::kEnlargeHint), std::string::npos);
  EXPECT_EQ(run.idle, "");
  EXPECT_NE(run.one_pixel.find("\u2580"), std::string::npos);
  EXPECT_LT(run.one_pixel.size(), 64u);
  EXPECT_NE(DrawnText(run.back).find("Back"), std::string::npos);
  EXPECT_EQ(DrawnText(run.back).find("\u2580"), std::string::npos) << "all half blocks wiped";
}

// A field of /proc/PID/status ("voluntary_ctxt_switches", "State").
std::string ProcStatus(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) {
      const auto value = line.find_first_not_of(" \t", field.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  return "";
}

long VoluntarySwitches(pid_t pid) {
  return std::stol("0" + ProcStatus(pid, "voluntary_ctxt_switches"));
}

TEST(TerminalHost, AnIdlePollSleepsAndKeysWaitUnderTheNotice) {
  PtyChild child([](TerminalHost&, Console& console, int sync) {
    console.PrintText("Waiting");
    console.PollKey();
    Sync(sync);
    std::string key;
    while ((key = console.PollKey()).empty()) {
    }
    console.PrintText("+Key=" + key);
    while (console.PollKey() != "q") {
    }
    console.PrintText("+Left");
    console.PollKey();
    Sync(sync);
    for (;;) console.PollKey();
  });
  std::string out;
  ASSERT_TRUE(child.UntilSync(out));
  ::usleep(200000);
  const long before = VoluntarySwitches(child.pid());
  ::usleep(600000);
  EXPECT_EQ(VoluntarySwitches(child.pid()) - before, 0) << "woken while idle";
  child.Type("k");
  ASSERT_TRUE(child.UntilText("+Key=k", out)) << DrawnText(out);

  // A resize wakes it too; keys typed under the notice are dropped.
  child.Resize(20, 60);
  ASSERT_TRUE(child.UntilText("enlarge", out)) << DrawnText(out);
  child.Type("q");
  ::usleep(300000);
  child.Resize(25, 80);
  out.clear();
  ASSERT_TRUE(child.UntilText("+Key=k", out)) << DrawnText(out);
  ::usleep(200000);
  EXPECT_EQ(ProcStatus(child.pid(), "State").substr(0, 1), "S");
  child.Type("q");
  ASSERT_TRUE(child.UntilSync(out));
  EXPECT_NE(DrawnText(out).find("Left"), std::string::npos) << DrawnText(out);

  // Ctrl+C still ends the program under the notice.
  child.Resize(20, 60);
  ASSERT_TRUE(child.UntilText("enlarge", out));
  child.Type("\x03");
  EXPECT_EQ(child.UntilExit(out), kExitSignal + SIGINT);
}

TEST(TerminalHost, TheCursorShowsOnlyWhileALineIsRead) {
  PtyChild child([](TerminalHost&, Console& console, int sync) {
    console.PrintText("Grid");
    console.PollKey();
    Sync(sync);
    const std::string got = console.ReadLine("Number? ");
    console.PrintText("Got " + got);
    console.PollKey();
    Sync(sync);
  });
  constexpr const char* kHide = "\x1b[?25l";
  constexpr const char* kShow = "\x1b[?25h";
  std::string grid, prompt, after;
  ASSERT_TRUE(child.UntilSync(grid));
  EXPECT_NE(grid.find(kHide), std::string::npos) << grid;
  EXPECT_EQ(grid.find(kShow), std::string::npos) << grid;
  ASSERT_TRUE(child.UntilText("Number? ", prompt));
  EXPECT_NE(prompt.find(kShow), std::string::npos) << prompt;
  EXPECT_EQ(prompt.find(kHide), std::string::npos) << prompt;
  child.Type("5\r");
  ASSERT_TRUE(child.UntilSync(after));
  EXPECT_NE(after.find(kHide), std::string::npos) << after;
  EXPECT_NE(DrawnText(after).find("Got 5"), std::string::npos);
}

TEST(TerminalHost, EachPrintedCharacter7RingsTheBellOnce) {
  PtyChild child([](TerminalHost&, Console& console, int sync) {
    console.PrintText("A\aB\a\a");
    console.PollKey();
    Sync(sync);
    console.MoveCursor(1, 1);
    console.PrintText("AB");  // the same screen again, no bell
    ClockPass(console);
    console.PollKey();
    Sync(sync);
    console.PrintText("\a");  // a bell alone: the screen stays as it is
    ClockPass(console);
    console.PollKey();
    Sync(sync);
  });
  std::string three, none, one;
  ASSERT_TRUE(child.UntilSync(three));
  ASSERT_TRUE(child.UntilSync(none));
  ASSERT_TRUE(child.UntilSync(one));
  EXPECT_EQ(Count(three, "\a"), 3);
  EXPECT_EQ(none, "");
  EXPECT_EQ(one, "\a");
}

TEST(TerminalHost, CtrlZWithoutJobControlDoesNothing) {
  // A pty's child leads a session of its own: no shell can resume it.
  PtyChild child([](TerminalHost&, Console& console, int sync) {
    console.PrintText("Menu");
    console.PollKey();
    Sync(sync);
    std::string key;
    while ((key = console.PollKey()).empty()) {
    }
    console.PrintText(" Key=" + std::to_string(static_cast<unsigned char>(key[0])));
    console.PollKey();
    Sync(sync);
  });
  std::string out;
  ASSERT_TRUE(child.UntilSync(out));
  child.Type("\x1a");
  ::usleep(300000);
  EXPECT_EQ(ProcStatus(child.pid(), "State").substr(0, 1), "S");
  child.Type("x");
  ASSERT_TRUE(child.UntilSync(out));
  EXPECT_NE(DrawnText(out).find("Key=120"), std::string::npos) << DrawnText(out);
  EXPECT_EQ(out.find("\x1b[?1049l"), std::string::npos) << "the screen was left";
}

// The colours each upper half block was drawn in: (upper, lower) with the
// bold attribute counted as a bright upper colour, from an 8-colour
// terminal's SGR sequences.
std::set<std::pair<int, int>> HalfBlockColours(const std::string& bytes) {
  std::set<std::pair<int, int>> seen;
  int fg = -1, bg = -1;
  bool bold = false;
  const std::string block = "\u2580";
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes.compare(i, 2, "\x1b[") == 0) {
      std::size_t j = i + 2;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
      if (j < bytes.size() && bytes[j] == 'm') {
        std::stringstream params(bytes.substr(i + 2, j - i - 2));
        std::string p;
        bool any = false;
        while (std::getline(params, p, ';')) {
          any = true;
          const int n = p.empty() ? 0 : std::stoi(p);
          if (n == 0) fg = bg = -1, bold = false;
          if (n == 1) bold = true;
          if (n == 22) bold = false;
          if (n >= 30 && n <= 37) fg = n - 30;
          if (n == 39) fg = -1;
          if (n >= 40 && n <= 47) bg = n - 40;
          if (n == 49) bg = -1;
        }
        if (!any) fg = bg = -1, bold = false;
      }
      i = j + 1;
    } else if (bytes.compare(i, block.size(), block) == 0) {
      seen.emplace(fg < 0 ? -1 : fg + (bold ? 8 : 0), bg);
      i += block.size();
    } else {
      ++i;
    }
  }
  return seen;
}

TEST(TerminalHost, EightColourHalfBlocksShowEachPcColourAsOneColour) {
  PtyChild child(
      [](TerminalHost&, Console& console, int sync) {
        console.EnterCanvasMode(0, 0);
        console.ClearScreen();
        for (int colour = 0; colour < 16; ++colour) {  // the whole canvas in one colour
          console.RemapColor(0, colour);
          console.PollKey();
          Sync(sync);
        }
      },
      100, 320, {}, 0, 0, "xterm");
  // PC colour to ANSI colour: blue, green, red reordered; bright as dark.
  constexpr int kExpected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 0, 4, 2, 6, 1, 5, 3, 7};
  for (int colour = 0; colour < 16; ++colour) {
    std::string out;
    ASSERT_TRUE(child.UntilSync(out)) << colour;
    const std::set<std::pair<int, int>> one{{kExpected[colour], kExpected[colour]}};
    EXPECT_EQ(HalfBlockColours(out), one) << "PC colour " << colour;
  }
}

// How each of the given glyphs was drawn, from the SGR sequences before it.
struct DrawnLook {
  bool reverse = false, underline = false, bold = false, coloured = false;
  bool operator==(const DrawnLook&) const = default;
};
void PrintTo(const DrawnLook& look, std::ostream* out) {
  *out << (look.reverse ? "reverse " : "") << (look.underline ? "underline " : "")
       << (look.bold ? "bold " : "") << (look.coloured ? "coloured" : "uncoloured");
}
std::map<char, DrawnLook> LooksOf(const std::string& bytes, const std::string& glyphs) {
  std::map<char, DrawnLook> seen;
  DrawnLook now;
  bool fg = false, bg = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
      if (j < bytes.size() && bytes[j] == 'm') {
        std::vector<int> params;
        std::stringstream list(bytes.substr(i + 2, j - i - 2));
        for (std::string p; std::getline(list, p, ';');)
          params.push_back(p.empty() ? 0 : std::stoi(p));
        if (params.empty()) params.push_back(0);
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int n = params[k];
          if (n == 0) now = {}, fg = bg = false;
          if (n == 1) now.bold = true;
          if (n == 4) now.underline = true;
          if (n == 7) now.reverse = true;
          if (n == 22) now.bold = false;
          if (n == 24) now.underline = false;
          if (n == 27) now.reverse = false;
          if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) fg = true;
          if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) bg = true;
          if (n == 39) fg = false;
          if (n == 49) bg = false;
          if (n == 38 || n == 48) {
            (n == 38 ? fg : bg) = true;
            k += k + 1 < params.size() && params[k + 1] == 5 ? 2 : 4;
          }
        }
        now.coloured = fg || bg;
      }
      i = j;
    } else if (bytes[i] == '\x1b' && i + 1 < bytes.size()) {
      i += bytes[i + 1] == '(' || bytes[i + 1] == ')' ? 2 : 1;
    } else if (glyphs.find(bytes[i]) != std::string::npos) {
      seen[bytes[i]] = now;
    }
  }
  return seen;
}

TEST(TerminalHost, WithoutColoursASelectionShowsByItsAttributes) {
  struct Case {
    const char* term;
    std::vector<std::pair<std::string, std::string>> env;
    bool colours;
  };
  const Case cases[] = {
      {"xterm-256color", {}, true},
      {"xterm", {}, true},
      {"xterm-256color", {{"NO_COLOR", ""}}, true},  // empty: as if not set
      {"xterm-256color", {{"NO_COLOR", "1"}}, false},
      {"xterm", {{"NO_COLOR", "yes"}}, false},
      {"vt100", {}, false},  // a terminal without colours
  };
  for (const Case& c : cases) {
    g_child_env = c.env;
    PtyChild child(
        [](TerminalHost&, Console& console, int sync) {
          console.SetColor(0, 7);  // the Pokedex editor's highlighted character
          console.PrintText("X");
          console.SetColor(7, 0);
          console.PrintText(" ");
          console.SetColor(4, 0);  // the level-up editor's selected entry
          console.PrintText("Y");
          console.SetColor(7, 0);
          console.PrintText(" Z");
          console.PollKey();
          Sync(sync);
        },
        25, 80, {}, 0, 0, c.term);
    g_child_env.clear();
    std::string out;
    ASSERT_TRUE(child.UntilSync(out)) << c.term;
    const std::map<char, DrawnLook> looks = LooksOf(out, "XYZ");
    ASSERT_EQ(looks.size(), 3u) << c.term << ": " << out;
    const std::string what =
        std::string(c.term) + (c.env.empty() ? "" : " NO_COLOR=" + c.env[0].second);
    if (c.colours) {
      EXPECT_TRUE(looks.at('X').coloured) << what;
      EXPECT_FALSE(looks.at('X').reverse) << what;
      EXPECT_TRUE(looks.at('Y').coloured) << what;
      EXPECT_FALSE(looks.at('Y').underline) << what;
    } else {
      EXPECT_EQ(looks.at('X'), (DrawnLook{.reverse = true})) << what;
      EXPECT_EQ(looks.at('Y'), (DrawnLook{.underline = true})) << what;
      EXPECT_EQ(looks.at('Z'), DrawnLook{}) << what;
    }
  }
}

TEST(TerminalHost, InsideAMultiplexerNoGraphicsQueryIsSent) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> env;
    const char* term;
    bool asks;
  };
  const Case cases[] = {
      {{}, "xterm-256color", true},
      {{{"TMUX", "/tmp/tmux-0/default,1234,0"}}, "xterm-256color", false},
      {{{"STY", "1234.pts-0.host"}}, "xterm-256color", false},
      {{}, "tmux-256color", false},
      {{}, "screen.xterm-256color", false},
      {{}, "screen", false},
  };
  for (const Case& c : cases) {
    g_child_env = c.env;
    PtyChild child(
        [](TerminalHost&, Console& console, int sync) {
          console.PrintText("Menu");
          console.PollKey();
          Sync(sync);
        },
        25, 80, {}, 0, 0, c.term);
    g_child_env.clear();
    std::string out;
    ASSERT_TRUE(child.UntilSync(out)) << c.term;
    EXPECT_EQ(out.find("\x1b_G") != std::string::npos, c.asks) << c.term;
    EXPECT_EQ(out.find("\x1b[c") != std::string::npos, c.asks) << c.term;
    EXPECT_EQ(out.find("\x1b[14t") != std::string::npos, c.asks) << c.term;
    EXPECT_NE(DrawnText(out).find("Menu"), std::string::npos) << c.term;
  }
}

}  // namespace
}  // namespace gsedit
