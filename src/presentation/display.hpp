// The texts of the three screens, drawn by their controllers every frame.
#pragma once

#include "runtime/world.hpp"

namespace keno {

// The play-screen texts, drawn by ControllerGame every frame.
void draw_play_display(Context& ctx, Canvas& canvas);
// The two-line header of the title screen.
void draw_title_header(Context& ctx, Canvas& canvas);
// The four paragraphs of the help screen.
void draw_help_text(Context& ctx, Canvas& canvas);

}  // namespace keno
