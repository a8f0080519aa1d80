// The whole game over a set of platform services: what every host (the SDL
// window, the headless harness, the web page) runs.
#pragma once

#include <memory>

#include "controls/screen_description.hpp"
#include "keno/play_record.hpp"
#include "runtime/world.hpp"
#include "state/game.hpp"
#include "state/game_state.hpp"
#include "state/save_file.hpp"

namespace keno {

struct Services {
  Audio& audio;
  Random& random;
  IniFile& storage;
  AdService& ads;
  Host& host;
  AdSettings ad_settings;
  // history.ini, the player's record; null keeps the record in memory only.
  IniFile* history = nullptr;
};

class App {
 public:
  // `win_show` lays the win show over the play screen; only tests that
  // compare a game with and without it turn it off.
  explicit App(Services services, bool win_show = true);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // App start: the title screen and the launch sequence. No frame runs.
  void launch();
  void frame(const FrameInput& input, Canvas& canvas) {
    announcer_.before_frame(context_);
    world_.step(input, canvas);
    announcer_.after_frame(context_);
  }

  GameState& state() { return state_; }
  World& world() { return world_; }
  const World& world() const { return world_; }
  SaveFile& save() { return save_; }
  PlayRecord& record() { return record_; }
  Context& context() { return context_; }

  // What the screen says (controls/screen_description.hpp), for the hosts
  // that read it out or move a focus over it.
  ScreenInfo describe() { return describe_screen(context_); }
  std::string describe_json() { return keno::describe_json(context_); }
  Announcer& announcer() { return announcer_; }

  // Less motion for a player who asked for it (presentation/win_show.hpp);
  // it takes effect at once, even in the middle of a show.
  void set_reduced_motion(bool on) { reduced_motion_ = on; }
  bool reduced_motion() const { return reduced_motion_; }

 private:
  Services services_;
  GameState state_;
  SaveFile save_;
  PlayRecord record_;
  World world_;
  Game game_;
  Context context_;
  Announcer announcer_;
  bool reduced_motion_ = false;
};

}  // namespace keno
