// The option controls: denomination buttons (title screen), draw speed, sound
// and the credits/dollars switch (play screen).
#pragma once

#include "runtime/world.hpp"

namespace keno {

// Denomination button De<v>, v in cents (1, 2, 5, 10, 25, 50, 100). The choice
// takes effect at the next entry to the play screen.
class De final : public Object {
 public:
  explicit De(int value);
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

// Cycles the draw speed 1, 2, 3, 1, ...
class SpeedPick final : public Object {
 public:
  SpeedPick();
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

class SoundOnOff final : public Object {
 public:
  SoundOnOff();
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

// Switches the CREDIT field between whole credits and dollars; not saved.
class OpenButtonLong final : public Object {
 public:
  OpenButtonLong();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

}  // namespace keno
