// The cost of one frame of the play screen in the middle of a draw (update and
// draw into the headless canvas), and of the launch sequence.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "testing/harness.hpp"

namespace {

std::filesystem::path bench_dir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("keno-bench-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

void BM_PlayFrameMidDraw(benchmark::State& st) {
  const auto dir = bench_dir("frame");
  keno::testing::Harness h({dir, 7, ""});
  h.launch();
  h.touch("Play");
  h.frame();
  auto& s = h.state();
  h.touch("BetOne");
  for (int k = 1; k <= 10; ++k) h.touch("Normal" + std::to_string(k * 7));
  // Plays on to the end of the game (declining any extra-draw offer), then
  // starts the next and runs until half the balls are down: the tube is
  // filling and the cells are lit.
  auto restart = [&] {
    while (s.ispicking == 1) {
      if (h.exists("CancelAdditional"))
        h.touch("CancelAdditional");
      else
        h.frame();
    }
    h.touch("StartRoll");
    h.run_until([&] { return s.marked >= 10; }, 2000);
  };
  restart();
  for (auto _ : st) {
    h.frame();
    if (s.marked >= 18 || s.marked == 0) {
      st.PauseTiming();
      restart();
      st.ResumeTiming();
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayFrameMidDraw);

// What the page's accessible layer asks for when the screen changes: the
// play screen's description as JSON, mid-draw (89 controls, 80 cells), and
// the announcements a frame made.
void BM_DescribePlayScreen(benchmark::State& st) {
  const auto dir = bench_dir("describe");
  keno::testing::Harness h({dir, 7, ""});
  h.launch();
  h.touch("Play");
  h.frame();
  h.touch("BetOne");
  for (int k = 1; k <= 10; ++k) h.touch("Normal" + std::to_string(k * 7));
  h.touch("StartRoll");
  h.run_until([&] { return h.state().marked >= 10; }, 2000);
  for (auto _ : st) {
    benchmark::DoNotOptimize(h.describe_json());
    benchmark::DoNotOptimize(h.announcements());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DescribePlayScreen);

void BM_Launch(benchmark::State& st) {
  const auto dir = bench_dir("launch");
  {
    keno::testing::Harness first({dir, 1, ""});
    first.launch();  // leaves a save file, as on every launch but the first
  }
  for (auto _ : st) {
    keno::testing::Harness h({dir, 1, ""});
    h.launch();
    benchmark::DoNotOptimize(h.state().credit);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Launch);

}  // namespace

BENCHMARK_MAIN();
