// Frame counts every game folder uses: delays in seconds as whole frames.
#pragma once

#include "runtime/frame.hpp"

namespace keno {

constexpr int fps = frames_per_second;

// A delay in seconds as whole frames.
constexpr int frames_of(double seconds) {
  return static_cast<int>(seconds * fps + 0.5);
}

}  // namespace keno
