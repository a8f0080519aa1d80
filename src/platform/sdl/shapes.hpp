// Shapes SDL's renderer has no call for, drawn as triangles and rectangles
// in output pixels.
#pragma once

#include <SDL.h>

namespace keno::sdl {

void fill_circle(SDL_Renderer* r, float cx, float cy, float radius, SDL_Color c);
// A line `width` pixels thick from a to b, with square ends.
void thick_line(SDL_Renderer* r, SDL_FPoint a, SDL_FPoint b, float width, SDL_Color c);
void fill(SDL_Renderer* r, const SDL_FRect& rect, SDL_Color c);
// A seven-segment digit (0 to 9) filling `box`, for when no font can be opened.
void segment_digit(SDL_Renderer* r, int digit, const SDL_FRect& box, SDL_Color c);

}  // namespace keno::sdl
