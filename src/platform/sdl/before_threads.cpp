#include "platform/sdl/before_threads.hpp"

#include <SDL.h>

namespace keno::sdl {

void settle_sdl_before_threads() {
  // One detection answers every SDL_Has* and the SIMD alignment of every
  // surface allocated later; these two calls run all of it.
  (void)SDL_HasSSE2();
  (void)SDL_SIMDGetAlignment();
}

}  // namespace keno::sdl
