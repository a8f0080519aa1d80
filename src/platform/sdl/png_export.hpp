// Pictures of the screen saved as PNG files (F12, and the tools).
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>

namespace keno::sdl {

// Paints a picture of w x h pixels offscreen with `paint` (called with the
// renderer drawing into it) and saves it at `path`. The renderer draws into
// the window again afterwards. False, with the reason on stderr, when it
// cannot.
bool export_png(SDL_Renderer* renderer, int w, int h, const std::function<void()>& paint,
                const std::filesystem::path& path);

// The first "keno-NNNN.png" in `dir` after number `count` that does not exist
// yet; `count` becomes its number.
std::filesystem::path next_screenshot_path(const std::filesystem::path& dir, int& count);

}  // namespace keno::sdl
