// Runs the real game, headless, frame by frame, driven as a player would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/focus.hpp"
#include "controls/screen_description.hpp"
#include "runtime/frame.hpp"
#include "runtime/services.hpp"
#include "state/game_state.hpp"

namespace keno {
class App;
class FileStorage;
}  // namespace keno

namespace keno::testing {

using keno::Align;
using keno::RectDraw;
using keno::TextDraw;

class RecordingCanvas;
class RecordingAudio;
class QueuedRandom;
class ScriptedAds;
class TestHost;

struct Options {
  std::filesystem::path save_dir;  // folder of savedata.ini; created if missing
  std::uint64_t seed = 1;          // seed of the random source
  std::string ad_status;           // what the ad service's status answers, e.g. "Ready"
  bool win_show = true;            // false: the play screen without the win show
  // The runtime with every fast path off (World::run_plainly): the
  // yardstick a run of the real runtime is held to, frame by frame.
  bool plain_runtime = false;
};

// An image drawn in the last frame: its name in the image table, its frame,
// its top-left corner and scale.
struct ImageShot {
  std::string image;
  int frame;
  double x, y, xscale, yscale;
};

class Harness {
 public:
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  void launch();  // app start: title screen, launch sequence, one frame
  void frame(int count = 1);
  int run_until(std::function<bool()> done, int max_frames);  // frames run, -1 if never
  bool touch(std::string_view name);  // touch the centre of that object's area, run one frame
  void touch_at(double x, double y);  // touch a point, run one frame
  void back_key();                    // press the back key, run one frame
  bool quit_requested() const;
  std::string screen() const;  // "GameStart", "HelpRoom", "ClassicRoom" or "StatsRoom"

  keno::GameState& state();
  int count(std::string_view kind_or_name) const;
  bool exists(std::string_view kind_or_name) const;
  int frame_of(std::string_view name) const;
  std::string image_of(std::string_view name) const;
  std::pair<double, double> position_of(std::string_view name) const;

  std::vector<std::string> take_sounds();
  const std::vector<TextDraw>& texts() const;
  const std::vector<RectDraw>& rects() const;
  std::vector<std::vector<std::string>> take_save_log();
  std::string save_file_text() const;
  void queue_random(std::initializer_list<int> values);
  void set_ad_status(std::string status);
  std::vector<std::string> take_ad_calls();
  static constexpr int fps = frames_per_second;

  // Beyond the fixed interface.
  keno::App& app();
  std::filesystem::path save_path() const;
  // history.ini, the player's record of games beside the save file.
  std::filesystem::path history_path() const;
  std::string history_file_text() const;  // "" when absent
  std::uint64_t frames_run() const { return frames_run_; }
  std::vector<ImageShot> images() const;  // images drawn in the last frame, in order
  // Heard at each step of every replace of savedata.ini and history.ini, with
  // the file's name and the step: "creating" (its temporary file), "created",
  // "written", "renamed" (over the file); for tests that kill the game there.
  void set_file_step_hook(std::function<void(std::string_view file, std::string_view step)> hook);
  // What the game told its host of its draws since the last call, in order:
  // "begins", "ends".
  std::vector<std::string> take_draw_notices();

  // What the screen says (controls/screen_description.hpp): what was
  // announced since the last call, in order, and the screen's controls in
  // reading order with their labels and states.
  std::vector<std::string> announcements();
  std::vector<keno::ControlInfo> controls();
  keno::ScreenInfo describe();
  std::string describe_json();
  // A key or a gamepad button (controls/focus.hpp): it moves the focus, or
  // becomes the touch or the back key it stands for; one frame runs.
  void press(keno::KeyCommand command);
  const keno::Focus& focus() const { return focus_; }
  // The win show without its motion, as a player who asked for less motion sees it.
  void set_reduced_motion(bool on);

 private:
  void step(bool back, const std::vector<std::pair<double, double>>& touches);

  Options options_;
  std::unique_ptr<RecordingCanvas> canvas_;
  std::unique_ptr<RecordingAudio> audio_;
  std::unique_ptr<QueuedRandom> random_;
  std::unique_ptr<ScriptedAds> ads_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<keno::FileStorage> storage_;
  std::unique_ptr<keno::FileStorage> history_;
  std::unique_ptr<keno::App> app_;
  std::vector<std::vector<std::string>> save_log_;
  std::uint64_t frames_run_ = 0;
  keno::Focus focus_;
};

}  // namespace keno::testing
