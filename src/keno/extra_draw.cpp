#include "keno/extra_draw.hpp"

#include "controls/layout.hpp"
#include "keno/common.hpp"

namespace keno {

// TODO(paying): the offer, BUY, decline and the slots' looks.
BonusFlash::BonusFlash() : Object("BonusFlash") {
  set_image("bonusflash");
  x = layout::bonusflash_x;
  y = layout::bonusflash_y;
  layer = layout::layer_offer;
}

CancelAdditional::CancelAdditional() : Object("CancelAdditional") {
  set_image("cancel");
  x = layout::cancel_x;
  y = layout::offer_y;
  layer = layout::layer_offer;
}

Additional::Additional() : Object("Additional") {
  set_image("buy");
  x = layout::buy_x;
  y = layout::offer_y;
  layer = layout::layer_offer;
}

ExtraBall::ExtraBall(int k) : Object("ExtraBall", k) {
  set_image("extraball");
  x = layout::extraball_x + (k - 1) * layout::extraball_pitch;
  y = layout::extraball_y;
  layer = layout::layer_offer;
}

}  // namespace keno
