/*
 * Presents the console at full cost: Present builds the whole screen as one string, from the text
 * cells or from the canvas as half blocks or an image, and writes it out between the frame marks
 * even when nothing has changed. The constructor saves the terminal's settings and makes it raw,
 * the destructor puts them back. NextKey looks for input without waiting and feeds it to the
 * decoder; a terminal that has gone ends the program through ProgramExit, on reading and on
 * writing.
 */
#include "naive_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/exit.h"
#include "frontends/terminal/canvas_render.h"
#include "frontends/terminal/colours.h"
#include "frontends/terminal/cp437.h"
#include "frontends/terminal/frame.h"

namespace gsedit::bench {
namespace {

void WriteAll(const std::string& out) {
  const char* data = out.data();
  std::size_t left = out.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, left);
    // A signal came before anything was written: the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ProgramExit{kExitSignal + 1, ""};  // the terminal is gone
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Continues the sequence that AppendFrame has opened. Base 30 gives 39 for the default foreground
// or 38;5;n for colour n of 256; base 40 gives 49 or 48;5;n.
void AppendColour(std::string& out, int base, std::uint8_t colour) {
  out += ';';
  if (colour == terminal::kDefaultColour) {
    out += std::to_string(base + 9);
  } else {
    out += std::to_string(base + 8);
    out += ";5;";
    out += std::to_string(terminal::PcToTerminal(colour, 256).number);
  }
}

// Every cell of the frame, with a colour change wherever the colours change.
void AppendFrame(std::string& out, const terminal::TermFrame& frame) {
  // No colour is -1, so the first cell sets its attributes whatever the terminal had before.
  int fg = -1, bg = -1;
  bool blink = false;
  for (int r = 0; r < frame.rows; ++r) {
    out += "\x1b[";
    out += std::to_string(r + 1);
    out += ";1H";
    for (int c = 0; c < frame.cols; ++c) {
      const terminal::TermCell& cell = frame.at(r, c);
      if (cell.fg != fg || cell.bg != bg || cell.blink != blink) {
        // The leading 0 resets everything: that is how blinking ends, and why both colours follow
        // even if one has changed.
        out += "\x1b[0";
        AppendColour(out, 30, cell.fg);
        AppendColour(out, 40, cell.bg);
        if (cell.blink) out += ";5";
        out += "m";
        fg = cell.fg, bg = cell.bg, blink = cell.blink;
      }
      terminal::AppendUtf8(out, cell.glyph);
    }
  }
  out += "\x1b[0m\x1b[";
  out += std::to_string(frame.cursor_row + 1);
  out += ';';
  out += std::to_string(frame.cursor_col + 1);
  out += 'H';
  out += frame.cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
}

}  // namespace

NaiveHost::NaiveHost(Graphics graphics, int rows, int cols, int cell_width_px, int cell_height_px)
    : graphics_(graphics), rows_(rows), cols_(cols) {
  ::tcgetattr(STDIN_FILENO, &saved_);
  termios raw = saved_;
  ::cfmakeraw(&raw);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Zero means no images: PresentCanvas then draws half blocks.
  image_scale_ = 0;
  if (graphics != Graphics::kHalfBlocks && cell_width_px > 0 && cell_height_px > 0) {
    // The largest whole scale that fits both ways, with one row left free: 25 rows of 32 pixels
    // leave 24 x 32 = 768 for the height.
    image_scale_ = std::max(1, std::min(cols * cell_width_px / kCanvasWidth,
                                        (rows - 1) * cell_height_px / kCanvasHeight));
  }
  WriteAll("\x1b[?1049h\x1b[H\x1b[2J");
}

NaiveHost::~NaiveHost() { ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_); }

void NaiveHost::Present(const Console& console) {
  out_.assign(kFrameBegin);
  out_ += "\x1b[H";
  if (console.mode() == ScreenMode::kCanvas) {
    PresentCanvas(console);
  } else {
    AppendFrame(out_, terminal::TextFrame(console, rows_, cols_));
  }
  out_ += kFrameEnd;
  WriteAll(out_);
}

void NaiveHost::PresentCanvas(const Console& console) {
  const terminal::CanvasPixels pixels = terminal::ShownPixels(console.canvas());
  if (graphics_ == Graphics::kHalfBlocks || image_scale_ == 0) {
    const int scale = std::max(1, terminal::HalfBlockScale(rows_, cols_));
    AppendFrame(out_, scale == 1 ? terminal::HalfBlockFrame(pixels, rows_, cols_)
                                 : terminal::ReducedFrame(pixels, scale, rows_, cols_));
    return;
  }
  const int height = kCanvasHeight * image_scale_;
  out_ += graphics_ == Graphics::kSixel ? terminal::SixelImage(pixels, image_scale_, 0, height)
                                        : terminal::KittyImage(pixels, image_scale_, 0, height, 1);
}

std::string NaiveHost::NextKey() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  // A timeout of 0 returns at once, key or no key.
  if (::poll(&fd, 1, 0) > 0) {
    if ((fd.revents & POLLIN) == 0) throw ProgramExit{kExitSignal + 1, ""};
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0 && !(n < 0 && errno == EINTR)) throw ProgramExit{kExitSignal + 1, ""};
    if (n > 0) decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  // Bytes that make no whole key yet are flushed in this same call; the rest of a sequence is not
  // waited for.
  if (!decoder_.HasKey() && decoder_.Pending()) decoder_.Flush();
  return decoder_.Next();
}

double NaiveHost::Now() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // Seconds since midnight UTC: 90000 s after the epoch gives 3600.
  return std::fmod(std::chrono::duration<double>(now).count(), 86400.0);
}

void NaiveHost::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace gsedit::bench
