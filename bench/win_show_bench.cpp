// What the win show adds to a play-screen frame. BM_PlayFrameTopAward: whole
// frames of a top award over the board (the show's busiest part: light, 24
// coins, glints, the banner and its digits), with the show and without it.
// BM_WinShowAlone: the show's own update and draw, over the board and
// settled in the top band, into a canvas that only counts.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "controls/app.hpp"
#include "presentation/win_show.hpp"
#include "testing/harness.hpp"

namespace {

void BM_PlayFrameTopAward(benchmark::State& st) {
  const bool show = st.range(0) != 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("keno-bench-" + std::to_string(::getpid()) + "-win" + (show ? "1" : "0"));
  std::filesystem::remove_all(dir);
  keno::testing::Harness h({dir, 7, "", show});
  h.launch();
  h.touch("Play");
  h.frame();
  auto& s = h.state();
  h.touch("BetMax");
  for (int k = 1; k <= 10; ++k) h.touch("Normal" + std::to_string(k * 7));
  // Ten of ten, paid on the frame after the draw; then the show's first 200
  // frames, all of them over the board.
  int since = 0;
  auto next_game = [&] {
    for (int k = 1; k <= 10; ++k) h.queue_random({k * 7});
    for (int k = 0; k < 10; ++k) h.queue_random({71 + k});
    h.touch("StartRoll");
    h.run_until([&] { return s.paid > 0; }, 3000);
    since = 0;
  };
  next_game();
  for (auto _ : st) {
    h.frame();
    if (++since == 200) {
      st.PauseTiming();
      next_game();
      st.ResumeTiming();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayFrameTopAward)->Arg(0)->Arg(1)->ArgName("show");

struct CountingCanvas final : keno::Canvas {
  long images = 0;
  void image(int, int, double, double, double, double) override { ++images; }
  void text(const keno::TextDraw&) override {}
  void rect(const keno::RectDraw&) override {}
};

void BM_WinShowAlone(benchmark::State& st) {
  const bool settled = st.range(0) != 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("keno-bench-" + std::to_string(::getpid()) + "-alone");
  std::filesystem::remove_all(dir);
  keno::testing::Harness h({dir, 7, ""});
  h.launch();
  h.touch("Play");
  h.frame();
  auto& s = h.state();
  s.speedpick = 3;
  h.touch("BetMax");
  for (int k = 1; k <= 10; ++k) h.touch("Normal" + std::to_string(k * 7));
  for (int k = 1; k <= 10; ++k) h.queue_random({k * 7});
  for (int k = 0; k < 10; ++k) h.queue_random({71 + k});
  h.touch("StartRoll");
  h.run_until([&] { return s.paid > 0; }, 3000);
  auto& show = static_cast<keno::WinShow&>(*h.app().world().find("WinShow"));
  auto& ctx = h.app().context();
  if (settled) h.frame(show.settled_at() + 1);
  CountingCanvas canvas;
  const int paid = s.paid;
  long frames = 0;
  for (auto _ : st) {
    show.on_update(ctx);
    show.on_draw(ctx, canvas);
    ++frames;
    // Over the board: start again before it flies off (a pay of 0 ends the
    // show, the pay back begins it anew).
    if (!settled && show.age() == 239) {
      s.paid = 0;
      show.on_update(ctx);
      s.paid = paid;
    }
  }
  st.counters["images_per_frame"] =
      static_cast<double>(canvas.images) / static_cast<double>(frames);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WinShowAlone)->Arg(0)->Arg(1)->ArgName("settled");

}  // namespace
