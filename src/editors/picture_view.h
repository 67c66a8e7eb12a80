#pragma once
// The picture view: a Pokemon's front and back pictures in its normal and
// shiny colours, on the pixel canvas. Left and Right step to the next
// Pokemon, Up and Down through Unown's letters, Esc returns (to text mode).
// Reads the image only.

#include "editors/editors.h"

namespace gsedit {

// Shows Pokemon `species` (1 to 251) first; returns the one shown last.
int PictureView(Session& session, int species);

}  // namespace gsedit
