#include "ads/ad_break.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "game/common.hpp"
#include "game/layout.hpp"
#include "game/palette.hpp"
#include "game/sequencer.hpp"
#include "state/game.hpp"
#include "state/number_text.hpp"

namespace keno {
namespace {

constexpr int summary_font = 3;
using palette::orange;
using palette::white;
using palette::yellow;

void summary_line(Canvas& canvas, int line, std::string text, std::uint32_t colour) {
  canvas.text({std::move(text), summary_font, layout::centre_x,
               layout::summary_y + layout::summary_pitch * line, colour, Align::Centre, 1, 1});
}

}  // namespace

AdTransparent::AdTransparent() : Object("AdTransparent") {
  set_image("adtransparent");
  set_layer(layout::layer_ad);
}

// The percentage belongs to the frames that show the summary, drawn or not:
// kept up here, in the update, it is right in the frame the overlay appears
// (created by a timer, it updates in that frame) and in frames nobody draws.
void AdTransparent::on_update(Context& ctx) {
  if (ctx.world.exists("AdSpinner")) return;
  GameState& s = ctx.game.state;
  // A break needs five staked games since launch, so the divisor is never 0.
  s.sessionpercent = s.sessionmoney / s.sessionwagered * 100;
}

void AdTransparent::on_draw(Context& ctx, Canvas& canvas) {
  draw_self(canvas);
  if (ctx.world.exists("AdSpinner")) return;
  std::array<std::string, 3> lines = session_summary(ctx.game.state);
  summary_line(canvas, 0, std::move(lines[0]), orange);
  summary_line(canvas, 1, std::move(lines[1]), white);
  summary_line(canvas, 2, std::move(lines[2]), yellow);
}

std::array<std::string, 3> session_summary(const GameState& s) {
  return {
      "CURRENT SESSION",
      "WAGERED: $" + number_text(s.sessionwagered) + "     WON: $" + number_text(s.sessionmoney),
      "PAYBACK PERCENTAGE: " + number_text(s.sessionpercent) + "%"};
}

AdContinue::AdContinue() : Object("AdContinue") {
  set_image("adcontinue");
  set_position(layout::adcontinue_x, layout::adcontinue_y);
  set_layer(layout::layer_ad + 1);
}

void AdContinue::on_touch(Context& ctx) {
  ctx.world.remove(*this);
  ctx.world.create<AdSpinner>();
  if (Object* sequencer = start_roll(ctx)) sequencer->set_timer(sequencer::show_ad, frames_of(1.5));
}

AdSpinner::AdSpinner() : Object("AdSpinner") {
  set_image("adspinner");
  set_position(layout::adspinner_x, layout::adspinner_y);
  set_layer(layout::layer_ad + 1);
  set_anim_speed(0.5);  // one turn of its 12 frames in 0.4 s
}

}  // namespace keno
