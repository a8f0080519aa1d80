// The texts of the three screens, drawn by their controllers every frame.
#pragma once

#include "runtime/world.hpp"

namespace keno {

// What the rules pay per credit bet for `spots` marked and `hits` drawn. The
// paytable column shows it; the caller passes the rules' own, so the display
// never reaches into them.
using PayMultiplier = int (*)(int spots, int hits);

// The play-screen texts, drawn by ControllerGame every frame.
void draw_play_display(Context& ctx, Canvas& canvas, PayMultiplier multiplier);
// The two-line header of the title screen.
void draw_title_header(Context& ctx, Canvas& canvas);
// The four paragraphs of the help screen.
void draw_help_text(Context& ctx, Canvas& canvas);

}  // namespace keno
