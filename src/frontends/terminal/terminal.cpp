#include "frontends/terminal/terminal.h"

#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/exit.h"
#include "frontends/terminal/colours.h"
#include "frontends/terminal/cp437.h"
#include "frontends/terminal/probe.h"

namespace gsedit {
namespace {

using terminal::TermCell;
using terminal::TermFrame;

// An Esc key arrives alone; the rest of a key's sequence comes at once.
constexpr int kEscapeWaitMs = 25;
// The longest an idle poll blocks on input after a pass that read the clock
// (a Pause): such a screen may go on by the clock. A pass that did not
// waits for a key, a signal or a resize without a timeout.
constexpr int kClockWaitMs = 50;
// How long the terminal may take to answer the start-up queries.
constexpr int kProbeWaitMs = 100;

volatile std::sig_atomic_t g_exit_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend = 0;
// Every handled signal writes a byte here, so a wait on input without a
// timeout still ends at once (also for a signal that comes just before it).
int g_wake_read = -1;
int g_wake_write = -1;

// What a fatal signal needs to give the terminal back: prepared while all is
// well, used without allocating.
struct Emergency {
  volatile std::sig_atomic_t active = 0;
  termios saved{};
  char leave[512] = {};
  std::size_t leave_length = 0;
  TextGrid text{};
  bool have_text = false;
};
Emergency g_emergency;

TerminalHost* g_host = nullptr;

void Wake() {
  const int saved_errno = errno;
  if (g_wake_write >= 0) (void)!::write(g_wake_write, "", 1);
  errno = saved_errno;
}

void OnExitSignal(int sig) {
  g_exit_signal = sig;
  Wake();
}
void OnResize(int) {
  g_resized = 1;
  Wake();
}
void OnSuspend(int) {
  g_suspend = 1;
  Wake();
}
volatile std::sig_atomic_t g_continued = 0;
void OnContinue(int) { g_continued = 1; }

void OpenWakePipe() {
  if (g_wake_read >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  g_wake_read = fds[0];
  g_wake_write = fds[1];
}

void DrainWakePipe() {
  char buffer[64];
  while (g_wake_read >= 0 && ::read(g_wake_read, buffer, sizeof buffer) > 0) {
  }
}

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Writes the last text screen as plain lines; allocation-free, for the
// fatal-signal path.
void WritePlainText(const TextGrid& text) {
  int last_row = kTextRows - 1;
  auto blank_row = [&](int r) {
    for (const Cell& c : text[r]) {
      if (c.glyph != ' ' && c.glyph != 0 && c.glyph != 0xFF) return false;
    }
    return true;
  };
  while (last_row >= 0 && blank_row(last_row)) --last_row;
  for (int r = 0; r <= last_row; ++r) {
    char line[kTextCols * terminal::kUtf8MaxLength + 1];
    std::size_t length = 0, kept = 0;
    for (const Cell& cell : text[r]) {
      const char32_t g = terminal::Cp437ToUnicode(cell.glyph);
      length += static_cast<std::size_t>(terminal::EncodeUtf8(g, line + length));
      if (g != U' ') kept = length;
    }
    line[kept++] = '\n';
    WriteAll(STDOUT_FILENO, line, kept);
  }
}

void OnFatalSignal(int sig) {
  if (g_emergency.active) {
    g_emergency.active = 0;
    WriteAll(STDOUT_FILENO, g_emergency.leave, g_emergency.leave_length);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_emergency.saved);
    if (g_emergency.have_text) WritePlainText(g_emergency.text);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void RestoreAtExit() {
  if (g_host != nullptr) g_host->Restore();
}

// Signals whose default would end the program: they end it at the next
// keyboard poll instead, with the terminal given back.
constexpr int kExitSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                                SIGXCPU, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGIO,   SIGPWR};
constexpr std::size_t kExitSignalCount = sizeof kExitSignals / sizeof kExitSignals[0];
// Ignored, so that a write to a closed pipe or past the file size limit
// fails and is reported instead of ending the program silently.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr std::size_t kIgnoredSignalCount = sizeof kIgnoredSignals / sizeof kIgnoredSignals[0];
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::size_t kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

struct SavedActions {
  struct sigaction exit_actions[kExitSignalCount];
  struct sigaction ignored_actions[kIgnoredSignalCount];
  struct sigaction fatal_actions[kFatalSignalCount];
  // The real-time signals, SIGRTMIN to SIGRTMAX (known only at run time),
  // by number: their default ends the program too.
  struct sigaction realtime_actions[_NSIG];
  struct sigaction resize;
  struct sigaction suspend;
};
SavedActions g_saved_actions;

// SIGTSTP is left alone when it was ignored at start (no job control, or
// whoever started gsedit wants no suspending).
void InstallSignalHandlers(bool handle_suspend) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnExitSignal;
  for (std::size_t i = 0; i < kExitSignalCount; ++i)
    sigaction(kExitSignals[i], &action, &g_saved_actions.exit_actions[i]);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < _NSIG; ++sig)
    sigaction(sig, &action, &g_saved_actions.realtime_actions[sig]);
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, &g_saved_actions.resize);
  action.sa_handler = handle_suspend ? OnSuspend : SIG_IGN;
  sigaction(SIGTSTP, &action, &g_saved_actions.suspend);
  action.sa_handler = OnFatalSignal;
  for (std::size_t i = 0; i < kFatalSignalCount; ++i)
    sigaction(kFatalSignals[i], &action, &g_saved_actions.fatal_actions[i]);
  action.sa_handler = SIG_IGN;
  for (std::size_t i = 0; i < kIgnoredSignalCount; ++i)
    sigaction(kIgnoredSignals[i], &action, &g_saved_actions.ignored_actions[i]);
}

void RestoreSignalHandlers() {
  for (std::size_t i = 0; i < kExitSignalCount; ++i)
    sigaction(kExitSignals[i], &g_saved_actions.exit_actions[i], nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < _NSIG; ++sig)
    sigaction(sig, &g_saved_actions.realtime_actions[sig], nullptr);
  sigaction(SIGWINCH, &g_saved_actions.resize, nullptr);
  sigaction(SIGTSTP, &g_saved_actions.suspend, nullptr);
  for (std::size_t i = 0; i < kFatalSignalCount; ++i)
    sigaction(kFatalSignals[i], &g_saved_actions.fatal_actions[i], nullptr);
  for (std::size_t i = 0; i < kIgnoredSignalCount; ++i)
    sigaction(kIgnoredSignals[i], &g_saved_actions.ignored_actions[i], nullptr);
}

bool SuspendIgnored() {
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

// A shell with job control runs each job in a process group of its own,
// apart from its session's; a run without one (started by a plain
// `sh -c`, a multiplexer's pane command, setsid) has nobody to resume it.
bool UnderJobControl() { return ::getpgrp() != ::getsid(0); }

// Terminal multiplexers show an unknown string as text or take it for the
// window title, and pass on no graphics anyway: inside one nothing is asked.
bool InsideMultiplexer() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  const char* term = std::getenv("TERM");
  const std::string_view type = term != nullptr ? term : "";
  return set("TMUX") || set("STY") || type.starts_with("tmux") || type.starts_with("screen");
}

void AppendToLeave(std::string_view bytes) {
  if (g_emergency.leave_length + bytes.size() >= sizeof g_emergency.leave) return;
  std::memcpy(g_emergency.leave + g_emergency.leave_length, bytes.data(), bytes.size());
  g_emergency.leave_length += bytes.size();
}

void AppendCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  AppendToLeave(value);
}

// The glyphs need a UTF-8 locale; a host left on "C" still has C.UTF-8.
void ChooseLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

TerminalHost::TerminalHost() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw ProgramExit{kExitFailure, "gsedit runs in a terminal: its input and output must be one."};
  }
  ChooseLocale();
  ::tcgetattr(STDIN_FILENO, &g_emergency.saved);
  // Installed before ncurses starts, so that it leaves these signals to us.
  g_exit_signal = 0;
  g_resized = 0;
  g_suspend = 0;
  OpenWakePipe();
  DrainWakePipe();
  may_suspend_ = !SuspendIgnored();
  InstallSignalHandlers(may_suspend_);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RestoreSignalHandlers();
    const char* term = std::getenv("TERM");
    throw ProgramExit{kExitFailure, std::string("gsedit cannot use this terminal (TERM=") +
                                        (term ? term : "") + ")."};
  }
  set_term(screen);
  // Every screen is drawn by placing the cursor; a terminal that cannot
  // (TERM=dumb, an unknown type) would show the screens run together.
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen);
    RestoreSignalHandlers();
    const char* term = std::getenv("TERM");
    throw ProgramExit{kExitFailure, std::string("gsedit cannot use this terminal (TERM=") +
                                        (term ? term : "") + "): it cannot place the cursor."};
  }
  active_ = true;
  g_host = this;
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(RestoreAtExit);
    at_exit_registered = true;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are decoded from the bytes themselves
  set_escdelay(kEscapeWaitMs);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  if (has_colors()) {
    start_color();
    use_default_colors();
    colours_ = COLORS;
  }
  text_colours_ = terminal::TextColours(colours_, std::getenv("NO_COLOR"));
  rows_ = LINES;
  cols_ = COLS;
  pixels_ = std::make_unique<terminal::CanvasPixels>();
  shown_page_ = std::make_unique<CanvasPage>();
  shown_pixels_ = std::make_unique<terminal::CanvasPixels>();
  // The screen blank and ncurses' output sent before the terminal is asked.
  wnoutrefresh(stdscr);
  doupdate();
  if (!InsideMultiplexer()) ProbeGraphics();
  ReadPixelSize();
  g_emergency.leave_length = 0;
  if (graphics_ == Graphics::kKitty) AppendToLeave(terminal::kKittyDeleteAll);
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  AppendCapability("rmcup");
  g_emergency.have_text = false;
  g_emergency.active = 1;
}

TerminalHost::~TerminalHost() { Restore(); }

void TerminalHost::Restore(const Console* final_screen) {
  if (!active_) return;
  active_ = false;
  g_emergency.active = 0;
  if (g_host == this) g_host = nullptr;
  if (image_scale_ != 0 && graphics_ == Graphics::kKitty) {
    WriteAll(STDOUT_FILENO, terminal::kKittyDeleteAll.data(), terminal::kKittyDeleteAll.size());
  }
  endwin();
  RestoreSignalHandlers();
  std::optional<TextGrid> text_left = last_text_;
  if (final_screen != nullptr) {
    text_left.reset();
    if (final_screen->mode() == ScreenMode::kText) text_left = final_screen->text();
  }
  if (text_left) {
    const std::string text = terminal::PlainText(*text_left);
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
}

void TerminalHost::HandleResize() {
  if (!g_resized) return;
  g_resized = 0;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  rows_ = LINES;
  cols_ = COLS;
  ReadPixelSize();
  force_full_ = true;
}

void TerminalHost::Present(const Console& console) {
  if (!active_) return;
  HandleResize();
  for (; bells_rung_ < console.bells(); ++bells_rung_) beep();
  notice_shown_ = console.mode() == ScreenMode::kText
                      ? rows_ < kTextRows || cols_ < kTextCols
                      : ImageScale() == 0 && terminal::HalfBlockScale(rows_, cols_) == 0;
  if (console.mode() == ScreenMode::kCanvas) {
    PresentCanvas(console);
    return;
  }
  bool text_changed = false;
  if (!last_text_ || *last_text_ != console.text()) {
    text_changed = true;
    last_text_ = console.text();
    g_emergency.active = 0;  // not while the copy is half made
    g_emergency.text = console.text();
    g_emergency.have_text = true;
    g_emergency.active = 1;
  }
  const std::pair<int, int> cursor{console.cursor_row(), console.cursor_column()};
  // The cheap test first: the same text and cursor as last time show the
  // same frame.
  if (!force_full_ && shown_mode_ == ScreenMode::kText && !text_changed &&
      cursor == shown_cursor_ && console.reading_line() == shown_reading_) {
    changed_ = false;
    return;
  }
  if (image_scale_ != 0) RemoveImages();
  shown_mode_ = ScreenMode::kText;
  shown_cursor_ = cursor;
  shown_reading_ = console.reading_line();
  if (rows_ < kTextRows || cols_ < kTextCols) {
    PresentFrame(terminal::NoticeFrame(rows_, cols_, kTextRows, kTextCols));
  } else {
    PresentFrame(terminal::TextFrame(console, rows_, cols_));
  }
}

void TerminalHost::PresentCanvas(const Console& console) {
  // The cheap test first: the same page and palette as last time.
  const Canvas& canvas = console.canvas();
  const bool same_source = shown_mode_ == ScreenMode::kCanvas && *shown_page_ == canvas.shown() &&
                           shown_palette_ == canvas.palette() &&
                           shown_true_colours_ == canvas.true_colours();
  if (!same_source) {
    *shown_page_ = canvas.shown();
    shown_palette_ = canvas.palette();
    shown_true_colours_ = canvas.true_colours();
  }
  if (!force_full_ && same_source) {
    changed_ = false;
    return;
  }
  // An image shows the true colours; half blocks the 16.
  const int scale = ImageScale();
  *pixels_ = scale > 0 ? terminal::ImagePixels(canvas) : terminal::ShownPixels(canvas);
  const terminal::ImageColours colours = terminal::ImageColoursOf(canvas);
  if (!force_full_ && shown_mode_ == ScreenMode::kCanvas && *pixels_ == *shown_pixels_ &&
      colours == shown_colours_) {
    changed_ = false;
    return;
  }
  // Other colours for the same values: the bands that show them again.
  std::array<bool, 32> recoloured{};
  for (std::size_t c = 0; c < recoloured.size(); ++c)
    recoloured[c] = colours[c] != shown_colours_[c];
  shown_colours_ = colours;
  const bool entering = shown_mode_ != ScreenMode::kCanvas;
  shown_mode_ = ScreenMode::kCanvas;
  if (scale > 0) {
    PresentImage(scale, force_full_ || entering || scale != image_scale_, recoloured);
    force_full_ = false;
    changed_ = true;
  } else {
    if (image_scale_ != 0) RemoveImages();
    const int half_blocks = terminal::HalfBlockScale(rows_, cols_);
    if (half_blocks == 1) {
      PresentFrame(terminal::HalfBlockFrame(*pixels_, rows_, cols_));
    } else if (half_blocks > 1) {
      PresentFrame(terminal::ReducedFrame(*pixels_, half_blocks, rows_, cols_));
    } else {
      PresentFrame(terminal::NoticeFrame(rows_, cols_, kTextRows, kTextCols));
    }
  }
  std::swap(pixels_, shown_pixels_);
}

void TerminalHost::PresentFrame(TermFrame want) {
  const bool full = force_full_ || want.rows != shown_.rows || want.cols != shown_.cols;
  if (!full && want == shown_) {
    changed_ = false;
    return;
  }
  Send(want, full);
  shown_ = std::move(want);
  force_full_ = false;
  changed_ = true;
}

int TerminalHost::ImageScale() const {
  if (graphics_ == Graphics::kNone || cell_width_px_ <= 0 || cell_height_px_ <= 0) return 0;
  // A row is kept free below the image, so that drawing its last band
  // never scrolls the screen.
  int scale = std::min(cols_ * cell_width_px_ / kCanvasWidth,
                       (rows_ - 1) * cell_height_px_ / kCanvasHeight);
  if (graphics_ == Graphics::kSixel && sixel_max_width_ > 0 && sixel_max_height_ > 0) {
    scale = std::min({scale, sixel_max_width_ / kCanvasWidth, sixel_max_height_ / kCanvasHeight});
  }
  return std::max(scale, 0);
}

void TerminalHost::PresentImage(int scale, bool fresh, const std::array<bool, 32>& recoloured) {
  const int height = kCanvasHeight * scale;
  const int band_height = cell_height_px_;
  const int bands = (height + band_height - 1) / band_height;
  std::vector<bool> dirty(static_cast<std::size_t>(bands), fresh);
  if (fresh) {
    if (image_scale_ != 0 && graphics_ == Graphics::kKitty)
      WriteAll(STDOUT_FILENO, terminal::kKittyDeleteAll.data(), terminal::kKittyDeleteAll.size());
    // A blank screen under the image; ncurses then holds what is there.
    werase(stdscr);
    clearok(curscr, TRUE);
    curs_set(0);
    wmove(stdscr, 0, 0);
    wnoutrefresh(stdscr);
    doupdate();
    shown_ = TermFrame(rows_, cols_);
  } else {
    for (int y = 0; y < kCanvasHeight; ++y) {
      const auto row = static_cast<std::ptrdiff_t>(y * kCanvasWidth);
      if (std::equal(pixels_->begin() + row, pixels_->begin() + row + kCanvasWidth,
                     shown_pixels_->begin() + row) &&
          std::none_of(pixels_->begin() + row, pixels_->begin() + row + kCanvasWidth,
                       [&](std::uint8_t v) { return recoloured[v & 31]; })) {
        continue;
      }
      for (int b = y * scale / band_height; b <= ((y + 1) * scale - 1) / band_height && b < bands;
           ++b) {
        dirty[static_cast<std::size_t>(b)] = true;
      }
    }
  }
  std::string out;
  for (int b = 0; b < bands; ++b) {
    if (!dirty[static_cast<std::size_t>(b)]) continue;
    const int y0 = b * band_height, y1 = std::min(y0 + band_height, height);
    out += "\x1b[" + std::to_string(b + 1) + ";1H";
    out += graphics_ == Graphics::kKitty
               ? terminal::KittyImage(*pixels_, scale, y0, y1, b + 1, shown_colours_)
               : terminal::SixelImage(*pixels_, scale, y0, y1, shown_colours_);
  }
  // Back where ncurses left the cursor, so its own moves stay right.
  out += "\x1b[1;1H";
  WriteAll(STDOUT_FILENO, out.data(), out.size());
  image_scale_ = scale;
}

void TerminalHost::RemoveImages() {
  if (graphics_ == Graphics::kKitty) {
    WriteAll(STDOUT_FILENO, terminal::kKittyDeleteAll.data(), terminal::kKittyDeleteAll.size());
  }
  // The full redraw that follows clears the screen, sixel pixels with it.
  image_scale_ = 0;
  force_full_ = true;
}

void TerminalHost::ProbeGraphics() {
  WriteAll(STDOUT_FILENO, terminal::kProbeQueries.data(), terminal::kProbeQueries.size());
  std::string answers;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeWaitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    if ((fd.revents & POLLIN) == 0) break;
    char buffer[1024];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    answers.append(buffer, static_cast<std::size_t>(n));
    if (terminal::ParseProbeAnswers(answers).complete) break;
  }
  const terminal::ProbeAnswers found = terminal::ParseProbeAnswers(answers);
  graphics_ = found.kitty ? Graphics::kKitty : found.sixel ? Graphics::kSixel : Graphics::kNone;
  sixel_max_width_ = found.sixel_max_width;
  sixel_max_height_ = found.sixel_max_height;
  if (found.text_width_px > 0 && found.text_height_px > 0) {
    cell_width_px_ = found.text_width_px / cols_;
    cell_height_px_ = found.text_height_px / rows_;
  }
  // Keys typed meanwhile stay; the decoder passes over the answers.
  decoder_.Feed(answers);
}

void TerminalHost::ReadPixelSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    cell_width_px_ = size.ws_xpixel / size.ws_col;
    cell_height_px_ = size.ws_ypixel / size.ws_row;
  }
}

short TerminalHost::PairFor(int fg, int bg) {
  if (fg < 0 && bg < 0) return 0;
  const auto key = std::make_pair(fg, bg);
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  const int number = static_cast<int>(pairs_.size()) + 1;
  if (number >= COLOR_PAIRS || number > 0x7FFF) return 0;
  init_pair(static_cast<short>(number), static_cast<short>(fg), static_cast<short>(bg));
  pairs_.emplace(key, static_cast<short>(number));
  return static_cast<short>(number);
}

void TerminalHost::Send(const TermFrame& frame, bool full) {
  if (full) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  for (int r = 0; r < frame.rows; ++r) {
    for (int c = 0; c < frame.cols; ++c) {
      const TermCell& cell = frame.at(r, c);
      if (!full && cell == shown_.at(r, c)) continue;
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (colours_ >= 8 && shown_mode_ == ScreenMode::kCanvas) {
        // Either half of a half block: one terminal colour per PC colour.
        const int fg =
            cell.fg != terminal::kDefaultColour ? terminal::CanvasColour(cell.fg, colours_) : -1;
        const int bg =
            cell.bg != terminal::kDefaultColour ? terminal::CanvasColour(cell.bg, colours_) : -1;
        pair = PairFor(fg, bg);
      } else if (text_colours_ >= 8) {
        int fg = -1, bg = -1;
        if (cell.fg != terminal::kDefaultColour) {
          const auto t = terminal::PcToTerminal(cell.fg, colours_);
          fg = t.number;
          if (t.bold) attrs |= A_BOLD;
        }
        if (cell.bg != terminal::kDefaultColour)
          bg = terminal::PcToTerminal(cell.bg & 7, colours_).number;
        if (cell.bg != terminal::kDefaultColour && colours_ >= 16) {
          bg = terminal::PcToTerminal(cell.bg, colours_).number;
        }
        pair = PairFor(fg, bg);
      } else {
        // Without colours a selection shows by its attributes.
        const auto pc = [](std::uint8_t colour) {
          return colour == terminal::kDefaultColour ? terminal::kDefault : int{colour};
        };
        const terminal::Monochrome look = terminal::MonochromeCell(pc(cell.fg), pc(cell.bg));
        if (look.reverse) attrs |= A_REVERSE;
        if (look.underline) attrs |= A_UNDERLINE;
        if (look.bold) attrs |= A_BOLD;
      }
      if (cell.blink) attrs |= A_BLINK;
      const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      // The bottom-right cell reports an error (the cursor cannot advance)
      // but is drawn.
      mvwadd_wch(stdscr, r, c, &cc);
    }
  }
  if (full || frame.cursor_visible != shown_.cursor_visible) curs_set(frame.cursor_visible ? 1 : 0);
  wmove(stdscr, frame.cursor_row, frame.cursor_col);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalHost::CheckSignals() const {
  if (const int sig = g_exit_signal; sig != 0) throw ProgramExit{kExitSignal + sig, ""};
}

bool TerminalHost::ReadInput(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_read, POLLIN, 0}};
  const int ready = ::poll(fds, g_wake_read >= 0 ? 2 : 1, timeout_ms);
  if (ready <= 0) return false;  // nothing, or a signal came (looked at later)
  if (fds[1].revents != 0) DrainWakePipe();
  pollfd& fd = fds[0];
  if (fd.revents == 0) return false;  // only a signal
  if ((fd.revents & POLLIN) == 0) {
    // The terminal is gone: end instead of polling a dead line forever.
    throw ProgramExit{kExitSignal + SIGHUP, ""};
  }
  char buffer[4096];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) throw ProgramExit{kExitSignal + SIGHUP, ""};
  decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

std::string TerminalHost::NextKey() {
  CheckSignals();
  if (!active_) return {};
  if (!decoder_.HasKey()) {
    // Right after a key a screen may poll again before it redraws (to drop
    // the keys that piled up): that poll must not wait.
    const bool idle = !changed_ && !key_delivered_ && !g_suspend && !g_resized;
    const int wait = decoder_.Pending() ? kEscapeWaitMs
                     : !idle            ? 0
                     : clock_read_      ? kClockWaitMs
                                        : -1;
    ReadInput(wait);
    if (!decoder_.HasKey() && decoder_.Pending() && !ReadInput(kEscapeWaitMs)) decoder_.Flush();
    if (!decoder_.HasKey() && decoder_.Pending()) decoder_.Flush();
  }
  clock_read_ = false;
  CheckSignals();
  std::string key = decoder_.Next();
  // The terminal is in raw mode, so Ctrl+C and Ctrl+Z arrive as bytes: they
  // end the program and suspend it as the signals would.
  if (key == "\x03") throw ProgramExit{kExitSignal + SIGINT, ""};
  if (key == "\x1a") {
    g_suspend = 1;
    key.clear();
  }
  if (g_suspend) Suspend();
  // Under the small-window notice the screen is hidden: keys would act on
  // what the user cannot see.
  if (notice_shown_) key.clear();
  key_delivered_ = !key.empty();
  return key;
}

void TerminalHost::Suspend() {
  g_suspend = 0;
  if (!may_suspend_ || !UnderJobControl()) return;
  if (image_scale_ != 0 && graphics_ == Graphics::kKitty) {
    WriteAll(STDOUT_FILENO, terminal::kKittyDeleteAll.data(), terminal::kKittyDeleteAll.size());
  }
  image_scale_ = 0;
  g_emergency.active = 0;
  endwin();
  std::fflush(stdout);
  // Stopped as the shell expects, with the default action, the whole job.
  // Continued in the background (bg), it stops again until it is in the
  // foreground: drawing there would cover the shell's screen. A stop the
  // kernel drops (nobody left to resume the job) ends the wait.
  struct sigaction stop {};
  struct sigaction ours {};
  struct sigaction cont {};
  struct sigaction old_cont {};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = SIG_DFL;
  cont.sa_handler = OnContinue;
  sigemptyset(&cont.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigaction(SIGCONT, &cont, &old_cont);
  do {
    g_continued = 0;
    ::kill(0, SIGTSTP);
  } while (g_continued && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp());
  sigaction(SIGCONT, &old_cont, nullptr);
  // Continued: the window may have changed meanwhile, and the screen is
  // drawn again whole (ncurses takes the terminal back at its next update).
  sigaction(SIGTSTP, &ours, nullptr);
  g_emergency.active = 1;
  g_resized = 1;
  force_full_ = true;
  changed_ = true;
}

double TerminalHost::Now() {
  clock_read_ = true;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

void TerminalHost::Sleep(double seconds) {
  if (seconds <= 0) return;
  timespec wait{};
  wait.tv_sec = static_cast<time_t>(seconds);
  wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR && !g_exit_signal) {
  }
}

}  // namespace gsedit
