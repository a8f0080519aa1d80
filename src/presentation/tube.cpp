/*
 * Runs the ball tube through the shared hitball flags and falldown count. drop_ball creates balls
 * in alternating columns; each falls until it overlaps the stopper, which halts it and counts it
 * once. FalseTop follows that count upward, and on_clear_tube resets everything but the column
 * choice.
 */
#include "presentation/tube.hpp"

#include <string>

#include "game/common.hpp"
#include "game/layout.hpp"
#include "state/game.hpp"

namespace keno {

Bs::Bs(int k) : Object("Bs", k) {
  set_image("ball" + std::to_string(k));
  set_layer(layout::layer_balls);
}

void Bs::on_create(Context&) {
  set_velocity(0, layout::ball_fall_speed);
}

void Bs::on_overlap(Context& ctx, Object&) {
  GameState& s = ctx.game.state;
  const auto k = static_cast<std::size_t>(number());
  int& landed = s.hitball[k];
  if (landed == 0) {
    set_velocity(0, 0);
    landed = 1;
    s.falldown += 1;
  }
  // Landed, it has nothing more to do here until its landing is undone.
  rest_overlaps_on(s.hitball, k);
}

FalseTop::FalseTop() : Object("FalseTop") {
  set_image("falsetop");
  set_position(layout::stopper_x, layout::stopper_home_y);
  set_visible(false);
}

void FalseTop::on_update(Context& ctx) {
  const int f = ctx.game.state.falldown;
  // Two landings put it 40 above home, 18 put it 360 above; odd counts leave it in place.
  if (f >= 2 && f <= 18 && f % 2 == 0) set_y(layout::stopper_home_y - 20.0 * f);
}

Tube::Tube() : Object("Tube") {
  set_image("tube");
  set_position(layout::tube_x, layout::tube_y);
  set_layer(layout::layer_tube);
}

TubeCap::TubeCap() : Object("TubeCap") {
  set_image("tubecap");
  set_position(layout::tube_x, layout::tube_y);
  set_layer(layout::layer_tube_cap);
}

void drop_ball(Context& ctx, int p) {
  GameState& s = ctx.game.state;
  s.leftside = s.leftside == 0 ? 1 : 0;
  Bs& ball = ctx.world.create<Bs>(p);
  ball.set_position(s.leftside == 1 ? layout::tube_left_x : layout::tube_right_x, 0);
}

void on_clear_tube(Context& ctx, Object&) {
  GameState& s = ctx.game.state;
  ctx.world.remove_all("Bs");
  s.hitball.fill(0);
  s.falldown = 0;
  // A falldown of 0 moves nothing in FalseTop::on_update, so the stopper has to be sent home here.
  if (Object* stopper = ctx.world.find("FalseTop")) {
    stopper->set_position(layout::stopper_x, layout::stopper_home_y);
  }
}

}  // namespace keno
