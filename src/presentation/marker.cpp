/*
 * Sets the result marker's image: crown at first, replaced on creation by an animated sAlien when
 * the theme is 2.
 */
#include "presentation/marker.hpp"

#include "game/common.hpp"
#include "game/layout.hpp"
#include "state/game.hpp"

namespace keno {

Crown::Crown() : Object("Crown") {
  set_image("crown");
  set_layer(layout::layer_marker);
}

void Crown::on_create(Context& ctx) {
  if (ctx.game.state.theme != 2) return;
  set_image("sAlien");
  set_frame(0);
  set_anim_speed(1);
}

}  // namespace keno
