#pragma once

#include <cstdint>
#include <random>

#include "runtime/services.hpp"

namespace keno {

// The game's random source: a 64-bit Mersenne Twister reduced to a range by
// rejection, so every value is exactly equally likely and a seed gives the
// same sequence on every platform.
class StdRandom : public Random {
 public:
  explicit StdRandom(std::uint64_t seed = 1) : engine_(seed) {}
  void seed(std::uint64_t seed) override { engine_.seed(seed); }
  int uniform(int lo, int hi) override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace keno
