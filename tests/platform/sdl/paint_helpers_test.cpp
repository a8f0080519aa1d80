// The paint's helpers: every job of a round runs exactly once, on a worker
// the round names, never two at once on one worker, and run() returns only
// once all have run, round after round (a helper late for one round takes
// nothing of the next). Nothing here waits for a helper to be quick: the
// caller takes the jobs no helper has come for.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/sdl/paint_helpers.hpp"

namespace {

using keno::sdl::PaintHelpers;

TEST(PaintHelpers, EveryJobOfEveryRoundRunsOnceOnAWorkerOfItsOwn) {
  for (const int helpers : {0, 1, 3}) {
    PaintHelpers pool(helpers);
    ASSERT_EQ(pool.workers(), 1 + helpers);
    for (const int count : {0, 1, 2, 7, 64}) {
      for (int round = 0; round < 200; ++round) {
        std::vector<std::atomic<int>> ran(static_cast<std::size_t>(count));
        std::vector<std::atomic<int>> busy(static_cast<std::size_t>(pool.workers()));
        std::atomic<int> wrong_worker{0}, overlapping{0};
        pool.run(count, [&](int k, int worker) {
          if (worker < 0 || worker >= pool.workers()) {
            ++wrong_worker;
            return;
          }
          if (busy[static_cast<std::size_t>(worker)].fetch_add(1) != 0) ++overlapping;
          ++ran[static_cast<std::size_t>(k)];
          --busy[static_cast<std::size_t>(worker)];
        });
        int wrong_count = 0;
        for (const auto& r : ran) wrong_count += r.load() != 1;
        ASSERT_EQ(wrong_count, 0) << helpers << " helpers, " << count << " jobs, round " << round;
        ASSERT_EQ(wrong_worker.load(), 0);
        ASSERT_EQ(overlapping.load(), 0);
      }
    }
  }
}

}  // namespace
