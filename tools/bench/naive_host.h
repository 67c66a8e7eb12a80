#pragma once
// The yardstick for the terminal frontend: the same screens presented the
// naive way, the whole screen sent on every pass of a busy loop and the
// keyboard polled without ever waiting.

#include <termios.h>

#include <string>

#include "console/console.h"
#include "frontends/terminal/key_decoder.h"

namespace gsedit::bench {

enum class Graphics { kHalfBlocks, kSixel, kKitty };

class NaiveHost : public Host {
 public:
  // The window's size in cells; for images also the size of a cell in pixels.
  NaiveHost(Graphics graphics, int rows, int cols, int cell_width_px, int cell_height_px);
  ~NaiveHost() override;
  NaiveHost(const NaiveHost&) = delete;
  NaiveHost& operator=(const NaiveHost&) = delete;

  void Present(const Console& console) override;
  std::string NextKey() override;
  double Now() override;
  void Sleep(double seconds) override;

 private:
  void PresentCanvas(const Console& console);

  Graphics graphics_;
  int rows_;
  int cols_;
  int image_scale_;
  termios saved_{};
  std::string out_;
  terminal::KeyDecoder decoder_;
};

// Each frame the naive presentation sends lies between these two sequences
// (a synchronized update), so that a reader can tell the frames apart.
inline constexpr std::string_view kFrameBegin = "\x1b[?2026h";
inline constexpr std::string_view kFrameEnd = "\x1b[?2026l";

}  // namespace gsedit::bench
