/*
 * Sells three more balls once the main draw is over and plays them one timer step at a time.
 * Opening the offer raises a banner and two buttons and leaves the game waiting; touching either
 * button removes the other and hands control back to the StartRoll object by setting one of its
 * timers. After a purchase each ball arms the timer for the next, until settlement. GameState
 * carries the progress between steps: marked is the place in the draw, and the slots read their
 * numbers from there.
 */
#include "keno/extra_draw.hpp"

#include <string>

#include "game/common.hpp"
#include "game/layout.hpp"
#include "keno/start_roll.hpp"
#include "runtime/fonts.hpp"
#include "runtime/image_table.hpp"
#include "state/game.hpp"
#include "state/save_file.hpp"
#include "state/sound_option.hpp"

namespace keno {
namespace {

constexpr double bonusflash_speed = 0.3;
constexpr double buy_speed = 0.1;
constexpr int slot_number_colour = 0x000000;

// The offer's sound is stopped by both buttons whatever the sound setting:
// it may have been started before sound was turned off.
void stop_offer_sound(Context& ctx) {
  ctx.audio.stop("ExtraDrawChance");
}

}  // namespace

BonusFlash::BonusFlash() : Object("BonusFlash") {
  set_image("bonusflash");
  set_position(layout::bonusflash_x, layout::bonusflash_y);
  set_layer(layout::layer_offer);
  set_anim_speed(bonusflash_speed);
}

CancelAdditional::CancelAdditional() : Object("CancelAdditional") {
  set_image("cancel");
  set_position(layout::cancel_x, layout::offer_y);
  set_layer(layout::layer_offer);
}

// waitingbonus is cleared before settlement is armed, because settlement takes a 1 to mean that
// the extra draw was bought.
void CancelAdditional::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  stop_offer_sound(ctx);
  play_if_music(ctx, "MenuSelect");
  s.waitingbonus = 0;
  ctx.world.remove_all("BonusFlash");
  ctx.world.remove_all("Additional");
  ctx.world.remove(*this);
  if (Object* sequencer = start_roll(ctx)) sequencer->set_timer(StartRoll::settlement, 1);
}

Additional::Additional() : Object("Additional") {
  set_image("buy");
  set_position(layout::buy_x, layout::offer_y);
  set_layer(layout::layer_offer);
  set_anim_speed(buy_speed);
}

void Additional::on_touch(Context& ctx) {
  GameState& s = ctx.game.state;
  const double price = s.bet * s.denom2;
  stop_offer_sound(ctx);
  play_if_music(ctx, "MenuSelect");
  ctx.world.remove_all("CancelAdditional");
  ctx.world.remove(*this);
  // The timer step adds 1 before it draws, so 20 puts the first extra ball at 21.
  s.marked = 20;
  // The test uses the credit before the price comes off: 49 becomes 549 and then pays, while 50
  // pays from what it has.
  if (s.credit < 50) s.credit += 500;
  s.credit -= price;
  s.credits = credits_of(s.credit, s.denom2);
  s.overall -= price;
  s.session += price;
  s.extrachances += 1;
  {
    auto f = ctx.game.save.open();
    f.write("fakemoney", "credit", s.credit);
    f.write("fakemoney", "overall", s.overall);
    f.write("fakemoney", "extrachances", s.extrachances);
  }
  if (Object* sequencer = start_roll(ctx)) sequencer->set_timer(StartRoll::next_extra_ball, 1);
}

ExtraBall::ExtraBall(int k) : Object("ExtraBall", k) {
  set_image("extraball");
  face_ = find_image("extraballface");
  set_position(layout::extraball_x + (k - 1) * layout::extraball_pitch, layout::extraball_y);
  set_layer(layout::layer_offer);
}

int ExtraBall::number_shown(const GameState& s) const {
  switch (number()) {
    case 1:
      return s.extraballnumber1;
    case 2:
      return s.extraballnumber2;
    case 3:
      return s.extraballnumber3;
    default:
      return 0;
  }
}

void ExtraBall::on_update(Context& ctx) {
  set_anim_speed(0);
  set_frame(number_shown(ctx.game.state) > 0 ? 1 : 0);
}

// The face index counts tens from 1, so 1 to 10 give face 0, 11 to 20 face 1 and 71 to 80 face 7.
void ExtraBall::on_draw(Context& ctx, Canvas& canvas) {
  draw_self(canvas);
  const int shown = number_shown(ctx.game.state);
  if (shown <= 0) return;
  // The ball in the slot wears the colour of its ten, like the tube's balls.
  if (face_ >= 0) canvas.image(face_, (shown - 1) / 10 % 8, x() + face_inset, y() + face_inset);
  const Rect box = area();
  const FontInfo* font = find_font(layout::badge_font);
  const double line = font ? font->line_height : 0;
  canvas.text({std::to_string(shown), layout::badge_font, (box.x1 + box.x2) / 2,
               (box.y1 + box.y2 - line) / 2, slot_number_colour, Align::Centre, 1, 1});
}

void open_extra_draw_offer(Context& ctx) {
  play_if_music(ctx, "ExtraDrawChance");
  ctx.world.create<BonusFlash>();
  ctx.world.create<CancelAdditional>();
  ctx.world.create<Additional>();
  ctx.game.state.waitingbonus = 1;
}

void on_next_extra_ball(Context& ctx, Object& start_roll) {
  GameState& s = ctx.game.state;
  s.marked += 1;
  if (s.marked == 24) {
    s.marked = 0;
    s.gameover = 1;
    start_roll.set_timer(StartRoll::settlement, 1);
    return;
  }
  PickBallsExtra(ctx);
  if (s.same == 1) {
    s.same = 0;
    // Stepping back makes the retry fill the same entry, so a repeated number costs a short delay
    // and not one of the three balls.
    s.marked -= 1;
    start_roll.set_timer(StartRoll::next_extra_ball, 1);
    return;
  }
  if (s.tempsound == 1) {
    play_if_music(ctx, "Ding");
    // While hitanextra is 1, further hits still ring but add nothing to extrawins.
    if (s.hitanextra == 0) {
      s.hitanextra = 1;
      s.extrawins += 1;
      ctx.game.save.open().write("fakemoney", "extrawins", s.extrawins);
    }
  } else {
    play_if_music(ctx, "Dong");
  }
  s.tempsound = 0;
  start_roll.set_timer(StartRoll::next_extra_ball, frames_of(0.9));
}

void PickBallsExtra(Context& ctx) {
  GameState& s = ctx.game.state;
  // Entries not drawn yet hold 0 and never match.
  const int p = draw_ball(ctx, 23);
  // Without a new number the slots keep what they had, and the caller retries when same is set.
  if (p == 0) return;
  if (s.marked == 21) s.extraballnumber1 = p;
  if (s.marked == 22) s.extraballnumber2 = p;
  if (s.marked == 23) s.extraballnumber3 = p;
}

}  // namespace keno
