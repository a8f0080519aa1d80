// The ad break: overlay with the session summary, continue button, spinner.
#pragma once

#include "runtime/world.hpp"

namespace keno {

class AdTransparent final : public Object {
 public:
  AdTransparent();
};

class AdContinue final : public Object {
 public:
  AdContinue();
};

class AdSpinner final : public Object {
 public:
  AdSpinner();
};

}  // namespace keno
