// Board animations: the hit overlay over every cell and the BonusText
// decoration.
#pragma once

#include "runtime/world.hpp"

namespace keno {

// Hit overlay over the cell of number k: sparkles while that cell is Hit and
// stands still at its empty frame 0 otherwise. It has no touch handler, so a
// touch on it reaches the cell underneath.
class Wheel final : public Object {
 public:
  explicit Wheel(int k);
  void on_update(Context& ctx) override;
};

class BonusText final : public Object {
 public:
  BonusText();
  void on_create(Context& ctx) override;
};

}  // namespace keno
