#include "ads/ad_break.hpp"

#include "controls/layout.hpp"
#include "keno/common.hpp"

namespace keno {

// TODO(ads): the summary, the continue touch.
AdTransparent::AdTransparent() : Object("AdTransparent") {
  set_image("adtransparent");
  layer = layout::layer_ad;
}

AdContinue::AdContinue() : Object("AdContinue") {
  set_image("adcontinue");
  x = layout::adcontinue_x;
  y = layout::adcontinue_y;
  layer = layout::layer_ad + 1;
}

AdSpinner::AdSpinner() : Object("AdSpinner") {
  set_image("adspinner");
  x = layout::adspinner_x;
  y = layout::adspinner_y;
  layer = layout::layer_ad + 1;
}

}  // namespace keno
