// The extra draw: the offer (banner, decline and BUY), three more balls, and
// the slots that show them.
#pragma once

#include "runtime/world.hpp"

namespace keno {

class BonusFlash final : public Object {
 public:
  BonusFlash();
};

class CancelAdditional final : public Object {
 public:
  CancelAdditional();
};

class Additional final : public Object {
 public:
  Additional();
};

// Extra-ball slot k (1..3).
class ExtraBall final : public Object {
 public:
  explicit ExtraBall(int k);
};

}  // namespace keno
