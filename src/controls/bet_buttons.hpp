// BET ONE and BET MAX: the only controls that set the bet.
#pragma once

#include "runtime/world.hpp"

namespace keno {

class BetOne final : public Object {
 public:
  BetOne();
};

class BetMax final : public Object {
 public:
  BetMax();
};

}  // namespace keno
