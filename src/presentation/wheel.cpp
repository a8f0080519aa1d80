#include "presentation/wheel.hpp"

#include "controls/layout.hpp"
#include "keno/common.hpp"

namespace keno {

// TODO(tube): the overlays' animation.
Wheel::Wheel(int k) : Object("Wheel") {
  set_image("wheel");
  x = layout::cell_x(k);
  y = layout::cell_y(k);
  layer = layout::layer_overlay;
}

BonusText::BonusText() : Object("BonusText") {
  set_image("bonustext");
  x = layout::bonustext_x;
  y = layout::bonustext_y;
  layer = layout::layer_controls;
}

}  // namespace keno
