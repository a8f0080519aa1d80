// The three screens of the rules, their controllers and the ways between
// them; build_screen() builds the stats screen too (controls/stats_screen.hpp).
#pragma once

#include <string_view>

#include "presentation/display.hpp"
#include "runtime/world.hpp"

namespace keno {

inline constexpr std::string_view title_screen = "GameStart";
inline constexpr std::string_view help_screen = "HelpRoom";
inline constexpr std::string_view play_screen = "ClassicRoom";

// What the play screen holds beyond the rules' layout: the win show (laid
// over the board after every other object; only tests that compare a game
// with and without it leave it out) and how it moves.
struct PlayExtras {
  bool win_show = true;
  const bool* reduced_motion = nullptr;
};

// Creates the objects of a screen in layout order, every object of it.
void build_screen(World& world, std::string_view screen, const PlayExtras& extras = {});

// A screen's background picture.
class Backdrop final : public Object {
 public:
  explicit Backdrop(std::string_view image);
};

// Title screen controller: runs launch when the app starts, draws the header,
// and its back key ends the app.
class Controller final : public Object {
 public:
  Controller();
  void on_game_start(Context& ctx) override;
  void on_update(Context& ctx) override;
  void on_draw(Context& ctx, Canvas& canvas) override;
};

class ControllerHelp final : public Object {
 public:
  ControllerHelp();
  void on_update(Context& ctx) override;
  void on_draw(Context& ctx, Canvas& canvas) override;
};

// Play screen controller: the entry reset, the back key and the display.
class ControllerGame final : public Object {
 public:
  ControllerGame();
  void on_screen_start(Context& ctx) override;
  void on_update(Context& ctx) override;
  void on_draw(Context& ctx, Canvas& canvas) override;

 private:
  PlayDisplay display_;
};

class Info final : public Object {
 public:
  Info();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

class Play final : public Object {
 public:
  Play();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

class Return final : public Object {
 public:
  Return();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

class HomeButton final : public Object {
 public:
  HomeButton();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

// The resets of every way back from the play or help screen to the title.
void leave_for_title(Context& ctx);

}  // namespace keno
