// The window's first size on this display and the renderer that draws it.
#pragma once

#include <SDL.h>

#include <string_view>

#include "platform/sdl/sdl_handles.hpp"

namespace keno::sdl {

// Whether SDL, finding no display, fell back to a video driver that shows
// nothing (offscreen, dummy) that nobody asked for: a game started from a
// terminal without a display would then run unseen until killed. `current`
// is the driver in use, `asked` SDL_VIDEODRIVER (a comma-separated list of
// names, any case; null or empty when unset).
bool unseen_by_default(std::string_view current, const char* asked);

// What the game says when it refuses to run unseen.
inline constexpr const char* kNoDisplayMessage =
    "no display: set SDL_VIDEODRIVER=dummy to run without one";

// The window opens at the size asked for, or smaller on a screen that has no
// room for it, keeping the game's proportions.
void fit_to_display(int& w, int& h);

// The renderer for the window: an accelerated one with vsync, unless OpenGL
// would be drawn by the CPU, where SDL's own software renderer costs far
// less; the software one wherever nothing else opens. Null when none does.
RendererPtr open_renderer(SDL_Window* window);

}  // namespace keno::sdl
