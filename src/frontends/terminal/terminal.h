#pragma once
// The real terminal frontend (ncursesw): shows the console in the terminal
// and reads its keys. The only code that speaks to the terminal.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "frontends/terminal/canvas_render.h"
#include "frontends/terminal/frame.h"
#include "frontends/terminal/key_decoder.h"

namespace gsedit {

class TerminalHost : public Host {
 public:
  // Takes over the terminal on standard input and output; throws
  // ProgramExit when they are no terminal or its type is unknown.
  TerminalHost();
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void Present(const Console& console) override;
  std::string NextKey() override;
  double Now() override;
  void Sleep(double seconds) override;

  // Gives the terminal back as it was and prints the text screen as plain
  // lines, so its messages stay readable: the console's screen as it ends
  // when given (nothing when it ends on the canvas), else the last one
  // shown. Safe to call more than once.
  void Restore(const Console* final_screen = nullptr);

 private:
  enum class Graphics { kNone, kSixel, kKitty };

  void ProbeGraphics();
  void ReadPixelSize();
  // The whole factor the canvas is enlarged by as an image; 0 when the
  // terminal shows no images or the window is too small for one.
  int ImageScale() const;
  void PresentCanvas(const Console& console);
  void PresentFrame(terminal::TermFrame want);
  // The bands whose pixels changed, or show a colour in `recoloured`; every
  // band when `fresh`.
  void PresentImage(int scale, bool fresh, const std::array<bool, 32>& recoloured = {});
  void RemoveImages();
  void HandleResize();
  void Send(const terminal::TermFrame& frame, bool full);
  short PairFor(int fg, int bg);
  bool ReadInput(int timeout_ms);
  void CheckSignals() const;
  // Ctrl+Z or SIGTSTP: the terminal given back and the process stopped,
  // when a shell's job control can resume it; else nothing.
  void Suspend();

  bool active_ = false;
  bool force_full_ = true;
  bool changed_ = true;         // the last Present sent something
  bool key_delivered_ = false;  // the last NextKey returned a key
  bool clock_read_ = false;     // the clock was read since the last NextKey
  bool notice_shown_ = false;   // the last Present showed the small-window notice
  bool may_suspend_ = true;     // SIGTSTP was not ignored at start
  bool shown_reading_ = false;  // the cursor is shown: a line is being read
  unsigned long long bells_rung_ = 0;
  int rows_ = 0;
  int cols_ = 0;
  int colours_ = 0;       // the terminal's
  int text_colours_ = 0;  // the text screens': none under NO_COLOR
  terminal::TermFrame shown_;
  ScreenMode shown_mode_ = ScreenMode::kText;
  std::pair<int, int> shown_cursor_{0, 0};
  std::optional<TextGrid> last_text_;
  std::map<std::pair<int, int>, short> pairs_;
  Graphics graphics_ = Graphics::kNone;
  int cell_width_px_ = 0;
  int cell_height_px_ = 0;
  int sixel_max_width_ = 0;
  int sixel_max_height_ = 0;
  // The canvas as last shown, and the one being presented.
  std::unique_ptr<terminal::CanvasPixels> shown_pixels_;
  std::unique_ptr<terminal::CanvasPixels> pixels_;
  // The canvas page and palette last presented, for the cheap test.
  std::unique_ptr<CanvasPage> shown_page_;
  std::array<std::uint8_t, 16> shown_palette_{};
  std::array<int, 16> shown_true_colours_ = Canvas::NoTrueColours();
  terminal::ImageColours shown_colours_{};
  int image_scale_ = 0;  // the images on the screen are at this scale; 0: none
  terminal::KeyDecoder decoder_;
};

}  // namespace gsedit
