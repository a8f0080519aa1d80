#include "controls/bet_buttons.hpp"

#include "controls/layout.hpp"
#include "keno/common.hpp"

namespace keno {

// TODO(betting): looks and touches.
BetOne::BetOne() : Object("BetOne") {
  set_image("betone");
  x = layout::betone_x;
  y = layout::buttons_y;
  layer = layout::layer_controls;
}

BetMax::BetMax() : Object("BetMax") {
  set_image("betmax");
  x = layout::betmax_x;
  y = layout::buttons_y;
  layer = layout::layer_controls;
}

}  // namespace keno
