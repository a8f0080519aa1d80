#include "presentation/wheel.hpp"

#include "game/common.hpp"
#include "game/layout.hpp"
#include "state/game.hpp"

namespace keno {

// Named Wheel1 ... Wheel80 after the cell each one lies over.
Wheel::Wheel(int k) : Object("Wheel", k) {
  set_image("wheel");
  set_position(layout::cell_x(k), layout::cell_y(k));
  set_layer(layout::layer_overlay);
  set_visible(false);  // until its cell is hit
}

void Wheel::on_update(Context& ctx) {
  const auto k = static_cast<std::size_t>(number());
  // Either way it then keeps its look by itself until its cell changes.
  rest_on(ctx.game.state.n, k);
  if (ctx.game.state.n[k] == Hit) {
    // Carries on from the frame it shows, one image frame per screen frame.
    set_anim_speed(1);
    set_visible(true);
    return;
  }
  set_anim_speed(0);
  set_frame(0);
  // At rest it shows its empty frame 0: eighty overlays that draw nothing
  // need not be drawn at all.
  set_visible(false);
}

BonusText::BonusText() : Object("BonusText") {
  set_image("bonustext");
  set_position(layout::bonustext_x, layout::bonustext_y);
  set_layer(layout::layer_controls);
}

void BonusText::on_create(Context&) {
  set_anim_speed(0.6);
}

}  // namespace keno
