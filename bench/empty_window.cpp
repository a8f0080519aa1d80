// The floor of the window's figures: a bare SDL2 window on the software
// renderer, cleared and presented 60 times a second for SECONDS (0: once,
// then it ends). Its peak RSS, its CPU under Xvfb and its exec to first
// present are what the game adds to.
//
//   build/bench/keno_empty_window [SECONDS]
#include <SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 640, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) return 2;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  const Uint64 start = SDL_GetTicks64();
  do {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_Delay(16);
  } while (static_cast<double>(SDL_GetTicks64() - start) < seconds * 1000);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
