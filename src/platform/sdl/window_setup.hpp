// The window's first size on this display and the renderer that draws it.
#pragma once

#include <SDL.h>

#include "platform/sdl/sdl_handles.hpp"

namespace keno::sdl {

// The window opens at the size asked for, or smaller on a screen that has no
// room for it, keeping the game's proportions.
void fit_to_display(int& w, int& h);

// The renderer for the window: an accelerated one with vsync, unless OpenGL
// would be drawn by the CPU, where SDL's own software renderer costs far
// less; the software one wherever nothing else opens. Null when none does.
RendererPtr open_renderer(SDL_Window* window);

}  // namespace keno::sdl
