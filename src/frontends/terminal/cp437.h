#pragma once
// The code page 437 glyphs the terminal shows for each console cell and reads
// for each typed character, and their UTF-8 form.

#include "console/cp437.h"
#include "console/utf8.h"

namespace gsedit::terminal {

using gsedit::AppendUtf8;
using gsedit::Cp437ToUnicode;
using gsedit::DecodeUtf8;
using gsedit::EncodeUtf8;
using gsedit::kReplacementCharacter;
using gsedit::kUtf8MaxLength;
using gsedit::UnicodeToCp437;
using gsedit::Utf8Step;

}  // namespace gsedit::terminal
