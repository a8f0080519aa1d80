// Threads that take a share of a paint's arithmetic: the parts of a picture
// scaled for a large window, each part computed wholly by one thread into
// memory of its own, so that which thread computed it changes no pixel. One
// scheme per platform, each in a file of its own that the build picks:
//
//   paint_helpers_threads.cpp  helper threads beside the caller (desktops)
//   paint_helpers_alone.cpp    the caller alone (the web page has no threads)
//
// The caller takes jobs as the helpers do and never waits for a helper that
// has not started: on a busy machine, where a helper may not be given a core
// for a while, a paint is at worst as long as it is without helpers.
#pragma once

#include <memory>

namespace keno::sdl {

class PaintHelpers {
 public:
  // `helpers` threads beside the caller, at most (none where the platform
  // has no threads). They are started here and stopped by the destructor.
  explicit PaintHelpers(int helpers);
  ~PaintHelpers();
  PaintHelpers(const PaintHelpers&) = delete;
  PaintHelpers& operator=(const PaintHelpers&) = delete;

  // The threads that run jobs: the caller and its helpers.
  int workers() const;

  // Runs job(k, worker) once for every k in [0, count), worker in
  // [0, workers()) naming the thread that runs it (0: the caller; no two
  // jobs run at once on one worker), and returns when every one has run.
  template <class Job>
  void run(int count, const Job& job) {
    run_jobs(
        count, [](const void* j, int k, int worker) { (*static_cast<const Job*>(j))(k, worker); },
        &job);
  }

  // The helpers a window's paints are given here: one core fewer than the
  // machine has, at most three (a paint's parts are a few dozen).
  static int helpers_for_paints();

 private:
  void run_jobs(int count, void (*call)(const void*, int, int), const void* job);
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

}  // namespace keno::sdl
