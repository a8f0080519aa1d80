/*
 * Fills the world with the objects of the screen asked for and moves the player from screen to
 * screen. build_screen() picks a builder by name; from then on the controllers take the back key
 * and draw the texts, and the buttons take touches. Both change screen by go_to() on the world.
 * The play screen's back key and home button share leave_play_screen(), which ends the host's draw
 * before the round's figures are cleared.
 */
#include "controls/screens.hpp"

#include "ads/ad_break.hpp"
#include "controls/bet_buttons.hpp"
#include "controls/focus.hpp"
#include "controls/options.hpp"
#include "controls/save_notice.hpp"
#include "controls/stats_screen.hpp"
#include "game/common.hpp"
#include "game/layout.hpp"
#include "keno/board.hpp"
#include "keno/extra_draw.hpp"
#include "keno/start_roll.hpp"
#include "presentation/display.hpp"
#include "presentation/tube.hpp"
#include "presentation/wheel.hpp"
#include "presentation/win_show.hpp"
#include "state/game.hpp"
#include "state/launch.hpp"
#include "state/sound_option.hpp"

namespace keno {

namespace {

// One De is made for each value, in this order from left to right; a value added here takes the
// next place on the right.
constexpr int denominations[] = {1, 2, 5, 10, 25, 50, 100};

constexpr int keys_font = 2;
constexpr std::uint32_t keys_colour = 0xB4C3FF;  // pale, like the other footnotes

// A draw left unfinished (its balls falling, its offer open) is over.
void leave_play_screen(Context& ctx) {
  ctx.host.draw_ends();
  leave_for_title(ctx);
}

void build_title(World& world) {
  world.create<Backdrop>("bg_title");
  world.create<Controller>();
  world.create<BonusText>();
  world.create<Info>();
  world.create<Play>();
  int i = 0;
  for (int v : denominations) {
    De& button = world.create<De>(v);
    // i++ steps after its value is used: the first stands at de_x, the seventh at de_x + 6 *
    // de_pitch.
    button.set_position(layout::de_x + layout::de_pitch * i++, layout::de_y);
  }
  world.create<SaveNotice>();
}

void build_help(World& world) {
  world.create<Backdrop>("bg_help");
  world.create<ControllerHelp>();
  world.create<Return>();
  world.create<Stats>();
}

void build_play(World& world, const PlayExtras& extras) {
  world.create<Backdrop>("bg_play");
  world.create<ControllerGame>();
  for (int k = 1; k <= 80; ++k) world.create<Normal>(k);
  // A loop of its own, so that the 80 cells all come before the first wheel in creation order.
  for (int k = 1; k <= 80; ++k) world.create<Wheel>(k);
  world.create<Tube>();
  world.create<TubeCap>();
  world.create<FalseTop>();
  world.create<QuickPick>();
  world.create<Erase>();
  world.create<StartRoll>();
  world.create<BetOne>();
  world.create<BetMax>();
  world.create<SpeedPick>();
  world.create<SoundOnOff>();
  world.create<OpenButtonLong>();
  world.create<HomeButton>();
  for (int k = 1; k <= 3; ++k) world.create<ExtraBall>(k);
  if (extras.win_show) world.create<WinShow>(extras.reduced_motion);
}

}  // namespace

// A name that is none of the four creates nothing and reports nothing, so a new screen needs its
// branch here.
void build_screen(World& world, std::string_view screen, const PlayExtras& extras) {
  if (screen == title_screen)
    build_title(world);
  else if (screen == help_screen)
    build_help(world);
  else if (screen == play_screen)
    build_play(world, extras);
  else if (screen == stats_screen)
    build_stats_screen(world);
}

Backdrop::Backdrop(std::string_view image) : Object("Backdrop") {
  set_image(image);
  set_layer(layout::layer_background);
}

Controller::Controller() : Object("Controller") {
  set_layer(layout::layer_texts);
}

void Controller::on_game_start(Context& ctx) {
  // Tied to the start of the game, not of the screen: coming back to the title does not launch
  // again.
  launch(ctx);
}

void Controller::on_update(Context& ctx) {
  if (ctx.world.back_pressed()) ctx.host.quit();
}

void Controller::on_draw(Context& ctx, Canvas& canvas) {
  draw_title_header(ctx, canvas);
}

ControllerHelp::ControllerHelp() : Object("ControllerHelp") {
  set_layer(layout::layer_texts);
}

void ControllerHelp::on_update(Context& ctx) {
  if (!ctx.world.back_pressed()) return;
  leave_for_title(ctx);
}

void ControllerHelp::on_draw(Context& ctx, Canvas& canvas) {
  draw_help_text(ctx, canvas);
  // The keys are no part of the help text: a line of their own in the free
  // space beneath it.
  canvas.text({std::string(keys_help_text()), keys_font, layout::centre_x, layout::help_keys_y,
               keys_colour, Align::Centre, 1, 1});
}

ControllerGame::ControllerGame() : Object("ControllerGame") {
  set_layer(layout::layer_texts);
}

void ControllerGame::on_screen_start(Context& ctx) {
  // The reset belongs to the entry, so it runs whichever screen the player comes from.
  play_screen_entry_reset(ctx.game.state);
}

void ControllerGame::on_update(Context& ctx) {
  if (!ctx.world.back_pressed()) return;
  leave_play_screen(ctx);
}

void ControllerGame::on_draw(Context& ctx, Canvas& canvas) {
  display_.draw(ctx, canvas);
}

// Clears the round's hits, bet, payout and game-over mark before asking for the title; credit and
// lifetime figures are left alone.
void leave_for_title(Context& ctx) {
  GameState& s = ctx.game.state;
  s.hit = 0;
  s.bet = 0;
  s.paid = 0;
  s.gameover = 0;
  ctx.world.go_to(title_screen);
}

Info::Info() : Object("Info") {
  set_image("info");
  set_position(layout::info_x, layout::title_buttons_y);
  set_layer(layout::layer_controls);
}

void Info::on_touch(Context& ctx) {
  ctx.audio.play("MenuSelect");
  ctx.world.go_to(help_screen);
}

Play::Play() : Object("Play") {
  set_image("play");
  set_position(layout::play_x, layout::title_buttons_y);
  set_layer(layout::layer_controls);
}

void Play::on_touch(Context& ctx) {
  ctx.audio.play("MenuSelect");
  ctx.world.go_to(play_screen);
}

Return::Return() : Object("Return") {
  set_image("return");
  set_position(layout::return_x, layout::return_y);
  set_layer(layout::layer_controls);
}

void Return::on_touch(Context& ctx) {
  ctx.audio.play("MenuSelect");
  ctx.world.go_to(title_screen);
}

HomeButton::HomeButton() : Object("HomeButton") {
  set_image("home");
  set_position(layout::home_x, layout::buttons_y);
  set_layer(layout::layer_controls);
}

void HomeButton::on_touch(Context& ctx) {
  // While an ad break covers the screen the touch is dropped before the sound and before the draw
  // is ended, so the round behind it is left as it stands.
  if (ad_break_shown(ctx)) return;
  play_if_music(ctx, "MenuSelect");
  leave_play_screen(ctx);
}

}  // namespace keno
