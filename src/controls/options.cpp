#include "controls/options.hpp"

#include <string>

#include "ads/ad_break.hpp"
#include "game/common.hpp"
#include "game/layout.hpp"
#include "state/game.hpp"
#include "state/save_file.hpp"
#include "state/sound_option.hpp"

namespace keno {

De::De(int value) : Object("De", value) {
  set_image("de" + std::to_string(value));
  set_layer(layout::layer_controls);
}

void De::on_update(Context& ctx) {
  set_frame(ctx.game.state.denom == number() ? 1 : 0);
}

void De::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (s.denom == number()) return;
  // A title-screen button: it sounds whatever the sound setting.
  ctx.audio.play("MenuSelect");
  s.denom = number();
  ctx.game.save.open().write("prefs", "denom", s.denom);
}

SpeedPick::SpeedPick() : Object("SpeedPick") {
  set_image("speed");
  set_position(layout::speed_x, layout::buttons_y);
  set_layer(layout::layer_controls);
}

void SpeedPick::on_update(Context& ctx) {
  // A stored speed outside 1..3 keeps whatever frame is showing.
  const int speed = ctx.game.state.speedpick;
  if (speed >= 1 && speed <= 3) set_frame(speed - 1);
}

void SpeedPick::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (ad_break_shown(ctx)) return;
  if (s.ispicking == 1) return;
  play_if_music(ctx, "MenuSelect");
  s.speedpick += 1;
  if (s.speedpick > 3) s.speedpick = 1;
  ctx.game.save.open().write("prefs", "speedpick", s.speedpick);
}

SoundOnOff::SoundOnOff() : Object("SoundOnOff") {
  set_image("sound");
  set_position(layout::sound_x, layout::buttons_y);
  set_layer(layout::layer_controls);
}

void SoundOnOff::on_update(Context& ctx) {
  set_frame(ctx.game.state.music == 1 ? 0 : 1);
}

void SoundOnOff::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  if (ad_break_shown(ctx)) return;
  if (s.ispicking == 1) return;
  if (s.music == 1) {
    s.music = 2;
  } else {
    // The one sound that plays with sound off: it confirms sound is back on.
    ctx.audio.play("MenuSelect");
    s.music = 1;
  }
  ctx.game.save.open().write("prefs", "music", s.music);
}

OpenButtonLong::OpenButtonLong() : Object("OpenButtonLong") {
  set_image("openlong");
  set_position(layout::openlong_x, layout::strip_y);
  set_layer(layout::layer_controls);
}

void OpenButtonLong::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  // No test of the ad-break overlay: an ad break always falls inside a game.
  if (s.ispicking == 1) return;
  play_if_music(ctx, "MenuSelect");
  s.showcredits += 1;
  if (s.showcredits > 2) s.showcredits = 1;
}

}  // namespace keno
