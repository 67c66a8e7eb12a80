#pragma once
// What the terminal says it can do: asked once at start-up with queries
// that every terminal either answers or ignores.

#include <string>
#include <string_view>

namespace gsedit::terminal {

// The queries: kitty graphics (a one-pixel test image), the largest sixel
// image, the text area in pixels, and last the primary device attributes,
// which nearly every terminal answers, so that its answer ends the wait.
inline constexpr std::string_view kProbeQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[?2;1;0S"
    "\x1b[14t"
    "\x1b[c";

struct ProbeAnswers {
  bool complete = false;  // the device attributes came: nothing more will
  bool kitty = false;     // the kitty graphics query was answered OK
  bool sixel = false;     // the device attributes list 4
  int text_width_px = 0;  // the text area, when the terminal told
  int text_height_px = 0;
  int sixel_max_width = 0;  // the largest sixel image, when told
  int sixel_max_height = 0;
};

// Reads the answers out of what the terminal sent back (typed keys may be
// mixed in; they are left alone).
ProbeAnswers ParseProbeAnswers(std::string_view bytes);

}  // namespace gsedit::terminal
