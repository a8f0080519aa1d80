// What SDL works out once on first use, worked out before helper threads run.
#pragma once

namespace keno::sdl {

// SDL 2 finds the CPU's features on the first call that needs one (a surface's
// allocation, a blit, an audio conversion) and keeps them in plain statics,
// marked found before they are: a second thread that comes in meanwhile reads
// no features, and may store its empty findings for good. The sound loader's
// first conversion then finds no SSE2 and, on x86-64, no other converter: each
// sound fails as "Unrecognized audio format". Call once SDL is initialised and
// before any thread that uses SDL starts (the audio device's own, the sound
// loader, the image helpers).
void settle_sdl_before_threads();

}  // namespace keno::sdl
