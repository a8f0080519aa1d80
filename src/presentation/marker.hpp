// The result marker, created at the screen's origin at the end of every draw.
#pragma once

#include "runtime/world.hpp"

namespace keno {

class Crown final : public Object {
 public:
  Crown();
  void on_create(Context& ctx) override;
};

}  // namespace keno
