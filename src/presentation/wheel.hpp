// Board animations: the hit overlay over every cell and the BonusText
// decoration.
#pragma once

#include "runtime/world.hpp"

namespace keno {

// Hit overlay over the cell of number k.
class Wheel final : public Object {
 public:
  explicit Wheel(int k);
};

class BonusText final : public Object {
 public:
  BonusText();
};

}  // namespace keno
