// A picture scaled smoothly as SDL_SoftStretchLinear scales it whole, with
// any part of the result made alone: pixel (x, y) of the scaled picture
// depends on x, y and the picture only, so a window that is larger than the
// logical screen scales, for each paint, only the pixels it paints, and
// holds no scaled copy of any picture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace keno::sdl {

// One frame of a picture: 32-bit pixels, or 8-bit indices into `palette`
// (its 256 colours as 32-bit pixels of the output's format).
struct ScaleSource {
  const void* pixels = nullptr;  // the frame's top-left pixel
  int pitch = 0;                 // bytes from one row to the next
  int w = 0, h = 0;
  const Uint32* palette = nullptr;
};

// Room reused from call to call.
struct ScaleScratch {
  std::vector<std::uint32_t> taps, weights;
  std::vector<std::int16_t> sums, pairs;
  std::vector<Uint32> rows;  // a palette picture's two rows, expanded
};

// Pixels `part` (inside out_w x out_h) of `source` scaled to out_w x out_h,
// written at `out`, rows `out_pitch` bytes apart.
void scale_part(const ScaleSource& source, int out_w, int out_h, const SDL_Rect& part, void* out,
                int out_pitch, ScaleScratch& scratch);

// Whether scale_part gives SDL_SoftStretchLinear's very pixels with the SDL
// this runs on (its vector code rounds once, its plain C code twice): tried
// once, on a few pictures and scales.
bool scale_part_matches_sdl();

}  // namespace keno::sdl
