// The game in an SDL window: window and renderer, the services the game runs
// on (canvas, sound, storage, ads, host), input, and the main loop.
//
// The loop is one call, iterate(), so that each host decides who calls it:
// the native main() loops over it; the web build hands it to
// emscripten_set_main_loop (with Options::pace off, the browser paces it).
//
//   SdlGame game(options);
//   if (!game.init()) return 1;   // a message naming the problem went to stderr
//   while (game.iterate()) {}
//   game.shutdown();
//
// One iteration: take the pending events (touches, back key, window and app
// events); unless the app is paused (in the background, hidden or minimised) or an
// overlay holds the window (modal_overlay.hpp), run the game frames that real
// time asks for (see FrameClock in runtime/frame.hpp), only the
// last of them drawn; paint and present it when it differs from the frame on
// screen; then sleep until the next frame is due.
//
// Tools drive it frame by frame instead (see tools/keno_shot/): handle_event()
// and run_frames() are the same paths the loop takes, without the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/app.hpp"
#include "platform/sdl/asset_dir.hpp"
#include "platform/sdl/display_list.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/mixer_audio.hpp"
#include "platform/sdl/painter.hpp"
#include "platform/sdl/pause_state.hpp"
#include "platform/sdl/platform_ads.hpp"
#include "runtime/frame.hpp"
#include "runtime/random.hpp"
#include "runtime/services.hpp"

namespace keno::sdl {

inline constexpr double logical_width = screen_width;
inline constexpr double logical_height = screen_height;

struct Options {
  std::filesystem::path asset_dir;  // holds images/, fonts/, sounds/, ads/
  // Where savedata.ini (and history.ini beside it) lives. Empty: SDL's pref path (keno/keno), or a
  // store in memory when there is none.
  std::filesystem::path save_dir;
  bool memory_save = false;  // keep the save file in memory only (tools)
  bool hidden = false;       // no window on screen (tools, screenshots)
  bool pace = true;          // sleep between frames (not on the web)
  // run_frames() draws every frame and presents each that changed, as the
  // loop does at 60 frames a second (tools that measure what a window holds).
  bool present_each_frame = false;
  int window_w = static_cast<int>(screen_width);  // initial window size, in points
  int window_h = static_cast<int>(screen_height);
  std::optional<std::uint64_t> seed;  // instead of the clock (tools)
  keno::Random* random = nullptr;     // instead of the game's own source (tools)
  // Wraps the ad service of the build (tools script its answers); may be null.
  std::function<std::unique_ptr<PlatformAds>(std::unique_ptr<PlatformAds>)> wrap_ads;
  // Wraps the storage of the save file and of history.ini (the web build
  // copies them to the browser's storage after each write); may be null.
  std::function<std::unique_ptr<keno::IniFile>(std::unique_ptr<keno::IniFile>)> wrap_storage;
  // The win show without its motion (presentation/win_show.hpp).
  bool reduced_motion = false;
  // Whether the window of the GPU renderer, once made, keeps its picture
  // between presents (a web page's canvas can); may be null: it does not.
  std::function<bool()> window_keeps_picture;
  // Told after each present where the window's pixels changed: all of them
  // (`whole`), or only `areas` (in the window's pixels, maybe none), each
  // with the number of its pixels in `names` and in `repeats`, where it is 0
  // at their first sight (Painter::painted_names(), painted_repeats()); may
  // be null. A web page that shows the picture elsewhere copies just those,
  // or the pixels it kept.
  std::function<void(bool whole, const std::vector<SDL_Rect>& areas,
                     const std::vector<std::uint32_t>& names,
                     const std::vector<std::uint32_t>& repeats)>
      presented;
  // The pictures the title screen does not draw, the sounds it does not
  // play and the fonts it does not draw with come after the launch (a web
  // page downloads them while the title shows): until pictures_arrived(), a
  // frame that would draw one of those pictures, or a text in one of those
  // fonts, is held, not shown, and the game waits on it as if paused (no
  // screen but the title's plays a sound the title does not); `on_hold`
  // (may be null) hears when such a wait begins and ends.
  bool later_pictures = false;
  std::function<void(bool)> on_hold;
  // init_piece() makes the first frame's pictures and texts one a piece
  // before it paints the frame, instead of all within the piece that paints
  // it (a web page, whose one thread each piece holds).
  bool small_start_pieces = false;
  // F12 saves a 960x640 picture of the screen here; empty: F12 does nothing.
  std::filesystem::path screenshot_dir;
};

class SdlGame final : public keno::Host {
 public:
  explicit SdlGame(Options options);
  ~SdlGame() override;
  SdlGame(const SdlGame&) = delete;
  SdlGame& operator=(const SdlGame&) = delete;

  // Opens the window and everything the game needs, checks every asset and
  // launches the game. False (with messages on stderr) when it cannot run.
  bool init();
  // init() a piece at a time, for a host whose one thread must not be held
  // long (a web page runs a piece a task): starting SDL; the sound; the
  // window; its renderer; the pictures' files checked; the fonts; the
  // services; the launch and its first frame drawn; that frame's pictures
  // decoded (with Options::small_start_pieces, made one a piece, its texts
  // too, then the frame drawn unseen for the renderer to make its
  // programs); painting it; the rest of the files. Call until it answers
  // other than `more`.
  enum class Start { more, started, failed };
  Start init_piece();
  // One iteration of the main loop; false once the app should end.
  bool iterate();
  void shutdown();

  // --- Driving the game by hand (tools). ---
  // An SDL event as the loop would take it (touches are queued for the next
  // frame).
  void handle_event(const SDL_Event& event);
  // Runs `count` frames now, the queued input going to the first; the last is
  // kept for painting. Frames do not run while paused or under an overlay.
  void run_frames(int count);
  // Paints the kept frame (and an active overlay) into a picture of 960x640
  // logical units at `scale` pixels per unit, or of the whole window when
  // `whole_window` is set, and saves it as PNG.
  bool save_png(const std::filesystem::path& path, double scale = 1, bool whole_window = false);
  // Paints the kept frame into the window and presents it, as the loop does.
  void present();
  // The last frame the game drew (the loop presents it when it differs from
  // the painter's window_frame()).
  const DisplayList& drawn_frame() const { return frame_; }
  keno::App& app() { return *app_; }
  // savedata.ini on disk; empty when the save is kept in memory only.
  const std::filesystem::path& save_path() const { return save_path_; }
  MixerAudio& audio() { return audio_; }
  SDL_Window* window() const { return window_.get(); }
  bool quitting() const { return quit_; }
  bool paused() const { return pause_.paused(); }
  // An ad network's interstitial covers the page (the web build's network
  // ads): the game is held as in the background, its sounds paused at once
  // and no frame run, and takes up where it stopped when released. A touch
  // on the page meanwhile is the advert's, not the game's, and releases
  // nothing.
  void hold_for_advert(bool on) { set_paused(PauseState::Advert, on); }
  bool overlay_active() const;
  // The pictures, sounds and fonts of Options::later_pictures are there now: a
  // frame held for them is shown at the next iteration, and the game goes on
  // from it.
  void pictures_arrived();
  // A frame is held for pictures still to come.
  bool holding() const { return holding_; }
  // Pictures handed to the window so far (a still screen hands none).
  std::uint64_t presents() const { return presents_; }
  // The world's frame number once the frame that took the last touch had
  // run: what a touch did is counted from it, however many frames ran since
  // in the same iteration (a busy machine's catch-up runs several).
  std::uint64_t touched_frame() const { return touched_frame_; }
  // The painter of the window (benchmarks and tests look at its work).
  Painter& painter() { return painter_; }
  // A touch at the centre of the object of that name, queued for the next
  // frame as a finger's would be (a screen reader's button stands for it);
  // false when it is not on screen or the game is not running now.
  bool activate(std::string_view name);
  void set_reduced_motion(bool on) { app_->set_reduced_motion(on); }
  // The keyboard's and the gamepad's focus (its ring is drawn over each frame).
  const keno::Focus& focus() const { return focus_; }
  // Moves the focus, shown, to the named control (the page's own focus).
  void focus_control(std::string_view name) { focus_.focus_on(app_->context(), name); }

  // keno::Host
  std::uint64_t clock_seed() override;
  void quit() override { quit_ = true; }
  void draw_begins() override { painter_.images().draw_begins(); }
  void draw_ends() override { painter_.images().draw_ends(); }

 private:
  bool incomplete_files(const std::vector<std::string>& problems);
  // The pieces of init_piece().
  bool start_sdl();
  void open_sound();
  bool open_window();
  bool open_renderer_piece();
  void load_pictures();
  bool load_fonts();
  void open_services();
  void launch_game();
  void rehearse_first_frame();
  void show_first_frame();
  bool finish_start();
  void set_paused(PauseState::Reason reason, bool on);
  WindowSize window_size() const;
  void handle_window_event(const SDL_WindowEvent& event);
  Viewport window_viewport() const;
  void paint_into(const Viewport& vp);
  double now_seconds() const;
  void save_screenshot_to_dir();
  void open_gamepad(int device);
  // Presents the frame, or holds it while it needs pictures still to come.
  void present_or_hold();
  // A frame held for pictures that are there now is presented and the game
  // let go; true when it was.
  bool resume_if_arrived();

  Options options_;
  bool sdl_ready_ = false;
  int start_piece_ = 0;                      // the next piece of init_piece()
  std::vector<std::string> start_problems_;  // missing or wrong files met on the way
  WindowPtr window_;
  RendererPtr renderer_;
  Painter painter_;
  MixerAudio audio_;
  std::unique_ptr<keno::IniFile> storage_;
  std::unique_ptr<keno::IniFile> history_;  // the player's record beside it
  std::filesystem::path save_path_;
  std::unique_ptr<PlatformAds> ads_;
  keno::StdRandom own_random_;
  std::unique_ptr<keno::App> app_;

  DisplayList frame_;  // the last frame the game drew (the painter has the one on screen)
  keno::NullCanvas unseen_;
  keno::FrameInput pending_;
  FrameClock clock_;
  double last_time_ = 0;
  PauseState pause_;
  bool was_modal_ = false;
  // Frames an overlay held the window, the game's frames standing still: with
  // those the game ran, the frames pictures and texts are idle by.
  std::uint64_t covered_frames_ = 0;
  std::uint64_t shown_frames() const { return app_->world().frame_number() + covered_frames_; }
  bool dirty_ = true;           // the whole window is to be painted again
  bool changed_ = false;        // the game drew a frame unlike the one on screen
  bool overlay_shown_ = false;  // the last present had an overlay over the game
  bool software_ = false;       // the renderer paints into the window's own surface
  std::uint64_t presents_ = 0;
  std::uint64_t touched_frame_ = 0;
  bool quit_ = false;
  bool holding_ = false;  // a frame waits for its pictures
  int screenshot_count_ = 0;
  keno::Focus focus_;
  StickLatch stick_;
  std::vector<SDL_GameController*> gamepads_;
};

}  // namespace keno::sdl
