// What the win show costs to paint: a top award's frames over the board,
// painted by the game's SDL painter with SDL's software renderer into a
// 960 x 640 surface (the renderer a machine without a GPU falls back to),
// with the show and without it.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/app.hpp"
#include "platform/sdl/display_list.hpp"
#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/painter.hpp"
#include "testing/harness.hpp"

namespace {

void BM_PaintTopAwardFrame(benchmark::State& st) {
  const bool show = st.range(0) != 0;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    st.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    keno::sdl::Painter painter;
    std::vector<std::string> problems;
    painter.load(renderer, KENO_ASSET_DIR, problems);
    if (!problems.empty()) st.SkipWithError(problems.front().c_str());

    const auto dir = std::filesystem::temp_directory_path() /
                     ("keno-bench-" + std::to_string(::getpid()) + "-paint" + (show ? "1" : "0"));
    std::filesystem::remove_all(dir);
    keno::testing::Harness h({dir, 7, "", show});
    h.launch();
    h.touch("Play");
    h.frame();
    auto& s = h.state();
    s.speedpick = 3;
    h.touch("BetMax");
    for (int k = 1; k <= 10; ++k) h.touch("Normal" + std::to_string(k * 7));
    int since = 0;
    auto next_game = [&] {
      for (int k = 1; k <= 10; ++k) h.queue_random({k * 7});
      for (int k = 0; k < 10; ++k) h.queue_random({71 + k});
      h.touch("StartRoll");
      h.run_until([&] { return s.paid > 0; }, 3000);
      since = 0;
    };
    next_game();
    const keno::sdl::Viewport vp{0, 0, 960, 640, 1};
    keno::sdl::DisplayList frame;
    for (auto _ : st) {
      // The game's frame into a display list (not timed), then its painting.
      st.PauseTiming();
      h.app().frame({}, frame);
      if (++since == 200) next_game();
      st.ResumeTiming();
      painter.paint(renderer, vp, frame);
      SDL_RenderFlush(renderer);
    }
    std::filesystem::remove_all(dir);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  TTF_Quit();
  SDL_Quit();
}
BENCHMARK(BM_PaintTopAwardFrame)->Arg(0)->Arg(1)->ArgName("show")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
