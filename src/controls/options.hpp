// The option controls: denomination buttons (title screen), draw speed, sound
// and the credits/dollars switch (play screen).
#pragma once

#include "runtime/world.hpp"

namespace keno {

// Denomination button De<v>, v in cents (1, 2, 5, 10, 25, 50, 100).
class De final : public Object {
 public:
  explicit De(int value);
};

class SpeedPick final : public Object {
 public:
  SpeedPick();
};

class SoundOnOff final : public Object {
 public:
  SoundOnOff();
};

class OpenButtonLong final : public Object {
 public:
  OpenButtonLong();
};

}  // namespace keno
