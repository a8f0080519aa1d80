// The caller runs every job itself (see paint_helpers.hpp): the build of a
// platform without threads.
#include "platform/sdl/paint_helpers.hpp"

namespace keno::sdl {

struct PaintHelpers::Shared {};

PaintHelpers::PaintHelpers(int) {}
PaintHelpers::~PaintHelpers() = default;

int PaintHelpers::workers() const {
  return 1;
}

int PaintHelpers::helpers_for_paints() {
  return 0;
}

void PaintHelpers::run_jobs(int count, void (*call)(const void*, int, int), const void* job) {
  for (int k = 0; k < count; ++k) call(job, k, 0);
}

}  // namespace keno::sdl
