#include "controls/options.hpp"

#include <string>

#include "controls/layout.hpp"
#include "keno/common.hpp"

namespace keno {

// TODO(options): looks and touches.
De::De(int value) : Object("De", value) {
  set_image("de" + std::to_string(value));
  layer = layout::layer_controls;
}

SpeedPick::SpeedPick() : Object("SpeedPick") {
  set_image("speed");
  x = layout::speed_x;
  y = layout::buttons_y;
  layer = layout::layer_controls;
}

SoundOnOff::SoundOnOff() : Object("SoundOnOff") {
  set_image("sound");
  x = layout::sound_x;
  y = layout::buttons_y;
  layer = layout::layer_controls;
}

OpenButtonLong::OpenButtonLong() : Object("OpenButtonLong") {
  set_image("openlong");
  x = layout::openlong_x;
  y = layout::strip_y;
  layer = layout::layer_controls;
}

}  // namespace keno
