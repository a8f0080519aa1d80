// The window's costs, on whatever SDL video driver the environment names
// (dummy when none): the launch to the first frame on screen, one changed
// frame (update, paint, present), the longest frame on entering each screen,
// and the share of a core the real main loop takes with the play screen
// still (hit overlays turning) and during a draw.
//
//   build/bench/keno_window_bench                      # dummy driver
//   xvfb-run -a -s "-screen 0 1280x720x24" env SDL_VIDEODRIVER=x11
//     build/bench/keno_window_bench --benchmark_filter=Loop    (one line)
//
// The loop cases report `cpu_percent`: process CPU time over real time.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/sdl_game.hpp"
#include "platform/sdl/smooth_scale.hpp"
#include "presentation/win_show.hpp"
#include "state/game_state.hpp"

namespace {

using keno::sdl::SdlGame;

// Fixed draws, as the screenshots use: eight spots, three and four of them hit.
class FixedRandom final : public keno::Random {
 public:
  void seed(std::uint64_t seed) override { source_.seed(seed); }
  int uniform(int lo, int hi) override {
    static constexpr int draw[] = {18, 5,  44, 60, 71, 12, 38, 9,  77, 33,
                                   26, 63, 1,  49, 55, 80, 14, 29, 41, 66};
    if (next_ < std::size(draw)) return draw[next_++];
    return source_.uniform(lo, hi);
  }
  void rewind() { next_ = 0; }

 private:
  std::size_t next_ = 0;
  keno::StdRandom source_;
};

void default_drivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

keno::sdl::Options options(keno::Random* random, bool hidden) {
  keno::sdl::Options o;
  o.asset_dir = keno::sdl::default_asset_dir();
  o.memory_save = true;
  o.hidden = hidden;
  o.seed = 1;
  o.random = random;
  return o;
}

// Frames run by the set-up of a case are presented too when `shown`, so that
// the window follows the game as it does in play.
bool shown = false;

void next_frame(SdlGame& game) {
  game.run_frames(1);
  if (shown) game.present();
}

bool run_until(SdlGame& game, const std::function<bool()>& done, int max_frames) {
  for (int f = 0; f < max_frames; ++f) {
    if (done()) return true;
    next_frame(game);
  }
  return done();
}

// Touches the centre of a named object as a click would, and runs one frame.
bool touch(SdlGame& game, std::string_view name) {
  const keno::Object* o = game.app().world().find(name);
  if (!o) return false;
  const keno::Rect r = o->area();
  // Window points, as the logical screen lies in the window at its size.
  int w = 0, h = 0;
  SDL_GetWindowSize(game.window(), &w, &h);
  const keno::sdl::Viewport vp = keno::sdl::fit_viewport(w, h, 960, 640);
  const SDL_Point p{static_cast<int>(vp.x + (r.x1 + r.x2) / 2 * vp.scale),
                    static_cast<int>(vp.y + (r.y1 + r.y2) / 2 * vp.scale)};
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.clicks = 1;
  event.button.x = p.x;
  event.button.y = p.y;
  game.handle_event(event);
  next_frame(game);
  return true;
}

// Onto the play screen with a bet of 5 and eight numbers marked.
void to_play_screen(SdlGame& game) {
  touch(game, "Play");
  next_frame(game);
  keno::GameState& s = game.app().state();
  s.speedpick = 3;
  for (int i = 0; i < 5; ++i) touch(game, "BetOne");
  for (int k : {7, 18, 22, 35, 44, 51, 63, 70}) touch(game, "Normal" + std::to_string(k));
}

// Starts a draw and runs until half the balls are down.
void to_mid_draw(SdlGame& game, FixedRandom& random) {
  keno::GameState& s = game.app().state();
  random.rewind();
  touch(game, "StartRoll");
  run_until(
      game, [&] { return s.marked >= 10; }, 3000);
}

// Plays the game on to its end, declining an extra-draw offer.
void to_game_end(SdlGame& game) {
  keno::GameState& s = game.app().state();
  run_until(
      game,
      [&] {
        if (game.app().world().exists("CancelAdditional")) touch(game, "CancelAdditional");
        return s.ispicking == 0;
      },
      5000);
}

double process_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wall_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The CPU time of the calling thread: what the main thread itself spent,
// which a busy machine moves less than the frame's real time (that one also
// holds the time the thread waited for a core).
double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_WindowLaunch(benchmark::State& st) {
  default_drivers();
  for (auto _ : st) {
    SdlGame game(options(nullptr, true));
    if (!game.init()) st.SkipWithError("the game did not start");
    st.PauseTiming();
    game.shutdown();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_WindowLaunch)->Unit(benchmark::kMillisecond);

// One frame of a draw in progress, the balls falling: update, paint, present.
// Under callgrind, --toggle-collect='*changed_frame*' counts just these.
__attribute__((noinline)) void changed_frame(SdlGame& game) {
  game.run_frames(1);
  game.present();
}

void BM_ChangedFrame(benchmark::State& st) {
  default_drivers();
  FixedRandom random;
  SdlGame game(options(&random, true));
  if (!game.init()) {
    st.SkipWithError("the game did not start");
    return;
  }
  shown = true;
  to_play_screen(game);
  to_mid_draw(game, random);
  keno::GameState& s = game.app().state();
  for (auto _ : st) {
    changed_frame(game);
    if (s.marked >= 18 || s.ispicking == 0) {
      st.PauseTiming();
      to_game_end(game);
      to_mid_draw(game, random);
      st.ResumeTiming();
    }
  }
  shown = false;
}
BENCHMARK(BM_ChangedFrame)->Unit(benchmark::kMicrosecond);

// Starts the game. Xvfb now and then refuses one of the many connections a
// run of games opens one after the other ("x11 not available"): tried again.
bool start(SdlGame& game) {
  for (int attempt = 0; attempt < 3; ++attempt)
    if (game.init()) return true;
  return false;
}

// The longest of the frames (update, paint, present) that touch `button`
// and follow it, in seconds: the frame that asks for the screen, the one
// that enters it and a few after. `main_cpu`: the main thread's CPU time in
// the frame that took the most of it.
double longest_entry_frame(SdlGame& game, const char* button, double* main_cpu = nullptr) {
  double start = wall_seconds(), cpu = thread_cpu_seconds();
  if (!touch(game, button)) return -1;  // the frame that asks for the screen
  game.present();
  double worst = wall_seconds() - start, worst_cpu = thread_cpu_seconds() - cpu;
  for (int f = 0; f < 5; ++f) {
    start = wall_seconds();
    cpu = thread_cpu_seconds();
    changed_frame(game);
    worst = std::max(worst, wall_seconds() - start);
    worst_cpu = std::max(worst_cpu, thread_cpu_seconds() - cpu);
  }
  if (main_cpu) *main_cpu = worst_cpu;
  return worst;
}

// The longest frame (update, paint, present) of the first few on entering a
// screen from the title screen, once the images have been decoded ahead (a
// player takes longer to touch a button): what a player would see as a
// hitch. The time of an iteration is that one frame.
void BM_EnterScreen(benchmark::State& st) {
  default_drivers();
  const char* button = st.range(0) == 0 ? "Info" : "Play";
  for (auto _ : st) {
    SdlGame game(options(nullptr, true));
    if (!game.init()) {
      st.SkipWithError("the game did not start");
      return;
    }
    game.painter().images().finish_decoding();
    for (int i = 0; i < 20; ++i) game.iterate();
    const double longest = longest_entry_frame(game, button);
    if (longest < 0 || game.app().world().exists(button)) {
      st.SkipWithError("the screen was not entered");
      return;
    }
    st.SetIterationTime(longest);
    game.shutdown();
  }
}
BENCHMARK(BM_EnterScreen)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("help0_play1")
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same for every screen entry a player makes, in a window of a given
// width (the height two thirds of it): the help screen, the play screen and
// the stats screen (from the help screen, its first visit of the session).
// The window is hidden, or shown (under Xvfb, where a hidden window's
// pictures go nowhere and a shown one's reach the X server).
void enter_screen_in(benchmark::State& st, bool hidden) {
  default_drivers();
  const int screen = static_cast<int>(st.range(0));
  double main_cpu = 0;
  int runs = 0;
  for (auto _ : st) {
    keno::sdl::Options o = options(nullptr, hidden);
    o.window_w = static_cast<int>(st.range(1));
    o.window_h = o.window_w * 2 / 3;
    SdlGame game(o);
    if (!start(game)) {
      st.SkipWithError("the game did not start");
      return;
    }
    game.painter().images().finish_decoding();
    for (int i = 0; i < 20; ++i) game.iterate();
    if (screen == 2) {
      touch(game, "Info");
      game.present();
      for (int i = 0; i < 150; ++i) game.iterate();
    }
    const char* button = screen == 0 ? "Info" : screen == 1 ? "Play" : "Stats";
    double cpu = 0;
    const double longest = longest_entry_frame(game, button, &cpu);
    if (longest < 0 || game.app().world().exists(button)) {
      st.SkipWithError("the screen was not entered");
      return;
    }
    st.SetIterationTime(longest);
    main_cpu += cpu;
    ++runs;
    game.shutdown();
  }
  // The mean of the main thread's own time in its longest entry frame.
  if (runs > 0) st.counters["main_cpu_ms"] = main_cpu / runs * 1000;
}
void BM_EnterScreenIn(benchmark::State& st) {
  enter_screen_in(st, true);
}
BENCHMARK(BM_EnterScreenIn)
    ->ArgsProduct({{0, 1, 2}, {960, 1920}})
    ->ArgNames({"help0_play1_stats2", "width"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// bench/large_windows.sh runs these under Xvfb.
void BM_EnterScreenInShownWindow(benchmark::State& st) {
  enter_screen_in(st, false);
}
BENCHMARK(BM_EnterScreenInShownWindow)
    ->ArgsProduct({{0, 1, 2}, {960, 1920, 3840}})
    ->ArgNames({"help0_play1_stats2", "width"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A game on the play screen of a shown window with every picture decoded,
// its draw just begun (START touched and presented).
void start_draw(SdlGame& game, FixedRandom& random) {
  game.painter().images().finish_decoding();
  const bool was_shown = shown;
  shown = true;
  to_play_screen(game);
  shown = was_shown;
  for (int i = 0; i < 20; ++i) game.iterate();
  random.rewind();
  touch(game, "StartRoll");
  game.present();
}

// Runs a begun draw frame by frame (declining an extra draw) until its win
// show has been on screen for `show_frames` frames, handing each frame's
// time to `each`; how many frames of the show ran (fewer: it won nothing).
int frames_into_win_show(SdlGame& game, int show_frames, const std::function<void(double)>& each) {
  int shown_frames = -1;
  for (int f = 0; f < 5000 && shown_frames < show_frames; ++f) {
    if (game.app().world().exists("CancelAdditional")) touch(game, "CancelAdditional");
    const double start = wall_seconds();
    changed_frame(game);
    each(wall_seconds() - start);
    const auto* show = dynamic_cast<const keno::WinShow*>(game.app().world().find("WinShow"));
    if (show && show->age() >= 0) ++shown_frames;
  }
  return shown_frames;
}

// Every frame (update, paint, present) of a game in a shown window of a
// given width, from its start to the end of its win show: the iteration's
// time is the mean frame, `longest_ms` the longest of all, `over_16ms` how
// many frames took longer than a 60 Hz frame has.
void BM_GameFramesInShownWindow(benchmark::State& st) {
  default_drivers();
  FixedRandom random;
  double longest = 0;
  long over = 0, frames = 0;
  for (auto _ : st) {
    keno::sdl::Options o = options(&random, false);
    o.window_w = static_cast<int>(st.range(0));
    o.window_h = o.window_w * 2 / 3;
    SdlGame game(o);
    if (!start(game)) {
      st.SkipWithError("the game did not start");
      return;
    }
    start_draw(game, random);
    double total = 0;
    int run = 0;
    // The draw, then two seconds of its win show.
    if (frames_into_win_show(game, 120, [&](double took) {
          ++run;
          total += took;
          longest = std::max(longest, took);
          over += took > 1.0 / 60;
        }) < 120) {
      st.SkipWithError("the game won nothing");
      return;
    }
    frames += run;
    st.SetIterationTime(total / run);
    game.shutdown();
  }
  st.counters["longest_ms"] = longest * 1000;
  st.counters["over_16ms"] = static_cast<double>(over);
  st.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_GameFramesInShownWindow)
    ->Arg(960)
    ->Arg(1920)
    ->Arg(3840)
    ->ArgName("width")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same for the way back to the title screen from the play screen, a
// while after the title was left: its pictures were let go with it, and are
// read again as it comes back.
void BM_EnterTitleIn(benchmark::State& st) {
  default_drivers();
  for (auto _ : st) {
    keno::sdl::Options o = options(nullptr, true);
    o.window_w = static_cast<int>(st.range(0));
    o.window_h = o.window_w * 2 / 3;
    SdlGame game(o);
    if (!game.init()) {
      st.SkipWithError("the game did not start");
      return;
    }
    game.painter().images().finish_decoding();
    for (int i = 0; i < 20; ++i) game.iterate();
    to_play_screen(game);
    game.present();
    for (int i = 0; i < 150; ++i) game.iterate();
    st.SetIterationTime(longest_entry_frame(game, "HomeButton"));
    game.shutdown();
  }
}
BENCHMARK(BM_EnterTitleIn)
    ->Arg(960)
    ->Arg(1920)
    ->ArgName("width")
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The longest frame (update, paint, present) of a game from its start to
// well into its win show, whose pictures are decoded while the balls fall:
// what a player would see as a hitch as the show comes up.
void BM_WinShowStart(benchmark::State& st) {
  default_drivers();
  FixedRandom random;
  for (auto _ : st) {
    SdlGame game(options(&random, true));
    if (!game.init()) {
      st.SkipWithError("the game did not start");
      return;
    }
    start_draw(game, random);
    keno::GameState& s = game.app().state();
    double worst = 0;
    const int show_frames =
        frames_into_win_show(game, 30, [&](double took) { worst = std::max(worst, took); });
    if (show_frames < 30 || s.paid == 0) {
      st.SkipWithError("the game won nothing");
      return;
    }
    st.SetIterationTime(worst);
    game.shutdown();
  }
}
BENCHMARK(BM_WinShowStart)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The real main loop, paced at 60 frames a second, for a second per
// iteration; `cpu_percent` is the share of one core it took.
void run_loop(benchmark::State& st, SdlGame& game, const std::function<void()>& again) {
  double cpu = 0, wall = 0;
  for (auto _ : st) {
    const double c0 = process_cpu_seconds(), w0 = wall_seconds();
    while (wall_seconds() - w0 < 1.0) game.iterate();
    cpu += process_cpu_seconds() - c0;
    wall += wall_seconds() - w0;
    st.PauseTiming();
    if (again) again();
    st.ResumeTiming();
  }
  st.counters["cpu_percent"] = wall > 0 ? cpu / wall * 100 : 0;
}

void BM_LoopStillPlayScreen(benchmark::State& st) {
  default_drivers();
  FixedRandom random;
  SdlGame game(options(&random, false));
  if (!game.init()) {
    st.SkipWithError("the game did not start");
    return;
  }
  to_play_screen(game);
  random.rewind();
  touch(game, "StartRoll");
  to_game_end(game);
  game.run_frames(120);
  game.painter().images().finish_decoding();
  if (game.app().state().hit == 0) st.SkipWithError("no hits: no overlays turning");
  run_loop(st, game, nullptr);
}
BENCHMARK(BM_LoopStillPlayScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_LoopDuringDraw(benchmark::State& st) {
  default_drivers();
  FixedRandom random;
  SdlGame game(options(&random, false));
  if (!game.init()) {
    st.SkipWithError("the game did not start");
    return;
  }
  to_play_screen(game);
  // As a player starts a draw seconds after the launch: every image has been
  // decoded ahead by then.
  game.painter().images().finish_decoding();
  // The slowest draw: twenty balls 0.75 s apart outlast the five seconds.
  game.app().state().speedpick = 1;
  random.rewind();
  touch(game, "StartRoll");
  run_loop(st, game, nullptr);
}
BENCHMARK(BM_LoopDuringDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A whole screen's picture (960x640) scaled smoothly to a window of a given
// width, part by part as a paint scales it (256-pixel tiles), opaque 32-bit
// pixels and a palette picture's.
void BM_ScaleScreenPicture(benchmark::State& st) {
  const int out_w = static_cast<int>(st.range(0)), out_h = out_w * 2 / 3;
  const bool palette = st.range(1) != 0;
  std::vector<Uint32> pixels(960 * 640), colours(256), out(256 * 256);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = palette ? static_cast<Uint32>(i % 251) : static_cast<Uint32>(i * 2654435761u);
  std::vector<Uint8> indices(pixels.begin(), pixels.end());
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<Uint32>(i * 40503u);
  const keno::sdl::ScaleSource source =
      palette ? keno::sdl::ScaleSource{indices.data(), 960, 960, 640, colours.data()}
              : keno::sdl::ScaleSource{pixels.data(), 960 * 4, 960, 640, nullptr};
  keno::sdl::ScaleScratch scratch;
  for (auto _ : st) {
    for (int y = 0; y < out_h; y += 256)
      for (int x = 0; x < out_w; x += 256) {
        const SDL_Rect part{x, y, std::min(256, out_w - x), std::min(256, out_h - y)};
        keno::sdl::scale_part(source, out_w, out_h, part, out.data(), 256 * 4, scratch);
      }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ScaleScreenPicture)
    ->ArgsProduct({{1920, 3840}, {0, 1}})
    ->ArgNames({"width", "palette"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
