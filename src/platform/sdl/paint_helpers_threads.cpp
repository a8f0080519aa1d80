// Helper threads beside the caller (see paint_helpers.hpp): the build of
// every platform with threads.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/paint_helpers.hpp"

namespace keno::sdl {

struct PaintHelpers::Shared {
  std::mutex mutex;
  std::condition_variable work_came;  // a new round of jobs, or the end
  std::condition_variable work_done;  // a helper's share of a round is done
  // Guarded by mutex:
  bool stop = false;
  std::uint32_t round = 0;
  void (*call)(const void*, int, int) = nullptr;
  const void* job = nullptr;
  int count = 0;
  int finished = 0;  // jobs of this round run to their end
  // The next job of the round: the round in the high half, the job in the
  // low one, so that a helper that comes late for a round that is over (a
  // new one under way) takes nothing of the new one with the old job.
  std::atomic<std::uint64_t> ticket{0};
  std::vector<std::thread> threads;

  // The next job of `of_round` to run, -1 when none is left.
  int claim(std::uint32_t of_round, int jobs) {
    std::uint64_t t = ticket.load();
    while ((t >> 32) == of_round && static_cast<int>(t & 0xFFFFFFFFu) < jobs)
      if (ticket.compare_exchange_weak(t, t + 1)) return static_cast<int>(t & 0xFFFFFFFFu);
    return -1;
  }

  void serve(int worker) {
    std::uint32_t seen = 0;
    for (;;) {
      std::unique_lock lock(mutex);
      work_came.wait(lock, [&] { return stop || round != seen; });
      if (stop) return;
      seen = round;
      const auto this_call = call;
      const void* const this_job = job;
      const int jobs = count;
      lock.unlock();
      int ran = 0;
      for (int k; (k = claim(seen, jobs)) >= 0; ++ran) this_call(this_job, k, worker);
      if (ran == 0) continue;
      lock.lock();
      finished += ran;
      if (finished == jobs) work_done.notify_one();
    }
  }
};

PaintHelpers::PaintHelpers(int helpers) : shared_(std::make_unique<Shared>()) {
  for (int w = 1; w <= helpers; ++w)
    shared_->threads.emplace_back([s = shared_.get(), w] { s->serve(w); });
}

PaintHelpers::~PaintHelpers() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->work_came.notify_all();
  for (std::thread& t : shared_->threads) t.join();
}

int PaintHelpers::workers() const {
  return 1 + static_cast<int>(shared_->threads.size());
}

int PaintHelpers::helpers_for_paints() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 3);
}

void PaintHelpers::run_jobs(int count, void (*call)(const void*, int, int), const void* job) {
  if (count <= 0) return;
  Shared& s = *shared_;
  if (s.threads.empty() || count == 1) {
    for (int k = 0; k < count; ++k) call(job, k, 0);
    return;
  }
  std::uint32_t this_round = 0;
  {
    std::lock_guard lock(s.mutex);
    this_round = ++s.round;
    s.call = call;
    s.job = job;
    s.count = count;
    s.finished = 0;
    s.ticket.store(static_cast<std::uint64_t>(this_round) << 32);
  }
  s.work_came.notify_all();
  int ran = 0;
  for (int k; (k = s.claim(this_round, count)) >= 0; ++ran) call(job, k, 0);
  std::unique_lock lock(s.mutex);
  s.finished += ran;
  // Only jobs a helper has taken are waited for: every other one ran here.
  s.work_done.wait(lock, [&] { return s.finished == count; });
}

}  // namespace keno::sdl
