// keno_shot: plays the real game offscreen, through the same SDL canvas, input
// and assets as the window, and saves what a player would see as PNG files.
//
//   build/keno_shot [OPTIONS] ACTION...
//
// Options:
//   --assets DIR     assets to use (default as for keno)
//   --save DIR       keep savedata.ini in DIR (default: in memory, a fresh first
//                    launch every run)
//   --seed N         seed of the random source (default 1)
//   --scale S        screenshots at S pixels per unit (default 1: 960x640);
//                    text is rasterised at that scale, as on a high-DPI screen
//   --window WxH     window size in pixels (default 960x640), for wshot: and
//                    click:
//   --sounds         print every sound played or stopped
//   --reduced-motion the win show without its motion, as KENO_REDUCED_MOTION=1
//   --present        present every frame that changed into the window, as
//                    the game's loop does (frames:N otherwise draws only the
//                    last): what a player's window holds and costs
//
// Actions, run in order (a frame is 1/60 s of game time):
//   frames:N         run N frames
//   touch:NAME       touch the centre of the object NAME (Play, Normal17,
//                    StartRoll, ...) and run one frame; fails when not on screen
//   tap:X,Y          touch the logical point (X, Y) and run one frame
//   back             press the back key (Escape) and run one frame
//   key:NAME         press a key by its SDL name (Tab, Shift+Tab, Return,
//                    Space, Left, Up, Backspace, s, q, ...) and run one frame
//   pad:NAME         press a gamepad button by its SDL name (a, b, start,
//                    dpup, dpdown, dpleft, dpright) and run one frame
//   focus            print the control the keyboard's focus is on
//   said             print what was announced since the last said, a line each
//   describe         print the screen's description as JSON
//   finger:X,Y       a finger on a touch screen at the logical point (X, Y):
//                    the finger event and SDL's mouse echo of it; one frame
//   click:PX,PY      a left click at window pixel (PX, PY), bars included;
//                    one frame
//   event:NAME       send an app or window event: background, foreground,
//                    minimise, restore, hide, show, expose, focus-lost,
//                    focus-gained, back-repeat (Escape held down),
//                    android-back, device-reset (the renderer lost its
//                    textures). No frame runs.
//   until:NAME[,N]   run frames until an object of that kind or name exists
//                    (at most N, default 3600); fails if it never does
//   gone:NAME[,N]    run frames until none exists
//   set:FIELD=V      set a GameState field: credit=20, bet=5, speedpick=2,
//                    n17=1 (cell 17 marked), z3=42, ... Play-screen fields are
//                    reset on entering the play screen: set them after it.
//   queue:A,B,...    the next numbers the random source gives (quick pick, draw)
//   ads:STATUS       what the ad service's status answers from now on (Ready)
//   shot:FILE.png    save the last frame drawn (960x640 times --scale)
//   wshot:FILE.png   save the whole window, letterbox bars included
//   print:FIELD      print a GameState field; print:screen the screen's name;
//                    print:frame the number of frames run and whether paused
//   list             print the objects on screen: name image frame x y
//   decoded          wait until every image decoded ahead is a texture (as a
//                    window has them once it has run a second). No frame runs.
//   paint:N          paint the last frame N times into the window and print the
//                    time a paint takes (the renderer's cost of one frame)
//
// The launch and its first frame happen before the first action, as when the
// app starts. Frames do not run while the app is paused (event:background,
// ...) or while an ad covers the game, as in the window; "ad show" is printed
// when the game shows one, and shots include it. Same script, same seed: the
// same pictures, byte for byte. Runs without a display: SDL_VIDEODRIVER and
// SDL_AUDIODRIVER default to "dummy" (set them to use another driver).
//
// Example, the play screen with a 5-credit bet and seven numbers marked:
//   keno_shot touch:Play set:bet=5 touch:Normal7 touch:Normal8 touch:Normal9
//     touch:Normal17 touch:Normal18 touch:Normal19 touch:Normal27 shot:play.png
//   (one command line)
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/sdl_game.hpp"
#include "runtime/frame.hpp"
#include "state/game_state.hpp"
#include "state/game_state_fields.hpp"
#include "testing/headless.hpp"

namespace {

using keno::GameState;

// The build's ad service, with the status answer scripted when asked for.
class ScriptAds final : public keno::sdl::PlatformAds {
 public:
  explicit ScriptAds(std::unique_ptr<keno::sdl::PlatformAds> inner) : inner_(std::move(inner)) {}
  void init(std::string_view id, std::string_view app) override { inner_->init(id, app); }
  void load() override { inner_->load(); }
  std::string status() override { return answer ? *answer : inner_->status(); }
  void show() override {
    std::printf("ad show\n");
    inner_->show();
  }
  keno::sdl::ModalOverlay* overlay() override { return inner_->overlay(); }
  void pump() override { inner_->pump(); }
  std::optional<std::string> answer;

 private:
  std::unique_ptr<keno::sdl::PlatformAds> inner_;
};

// A window position for a point of the logical screen, as a click there
// would come in: logical units to output pixels through the letterbox, then
// to window points.
SDL_Point window_point(keno::sdl::SdlGame& game, double x, double y) {
  SDL_Window* window = game.window();
  int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(window, &win_w, &win_h);
  SDL_GetRendererOutputSize(SDL_GetRenderer(window), &out_w, &out_h);
  const keno::sdl::Viewport vp =
      keno::sdl::fit_viewport(out_w, out_h, keno::screen_width, keno::screen_height);
  const double px = vp.x + x * vp.scale, py = vp.y + y * vp.scale;
  return {static_cast<int>(std::floor(keno::sdl::points_to_pixels(px, out_w, win_w))),
          static_cast<int>(std::floor(keno::sdl::points_to_pixels(py, out_h, win_h)))};
}

int fail(const std::string& message) {
  std::fprintf(stderr, "keno_shot: %s\n", message.c_str());
  return 1;
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// "NAME" or "NAME,MAX".
std::pair<std::string, int> name_and_limit(std::string_view arg) {
  const std::size_t comma = arg.find(',');
  if (comma == std::string_view::npos) return {std::string(arg), 3600};
  return {std::string(arg.substr(0, comma)), std::atoi(std::string(arg.substr(comma + 1)).c_str())};
}

// A left click at a window position, as SDL delivers it.
void click(keno::sdl::SdlGame& game, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.which = 0;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  game.handle_event(event);
}

void tap(keno::sdl::SdlGame& game, double x, double y) {
  const SDL_Point p = window_point(game, x, y);
  click(game, p.x, p.y);
  game.run_frames(1);
}

// A finger on a touch screen: the finger event, then the mouse event SDL
// makes of it, as a phone delivers them.
void finger(keno::sdl::SdlGame& game, double x, double y) {
  const SDL_Point p = window_point(game, x, y);
  int w = 0, h = 0;
  SDL_GetWindowSize(game.window(), &w, &h);
  SDL_Event event{};
  event.type = SDL_FINGERDOWN;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = 1;
  event.tfinger.x = static_cast<float>((p.x + 0.5) / w);
  event.tfinger.y = static_cast<float>((p.y + 0.5) / h);
  game.handle_event(event);
  SDL_Event echo{};
  echo.type = SDL_MOUSEBUTTONDOWN;
  echo.button.which = SDL_TOUCH_MOUSEID;
  echo.button.button = SDL_BUTTON_LEFT;
  echo.button.state = SDL_PRESSED;
  echo.button.x = p.x;
  echo.button.y = p.y;
  game.handle_event(echo);
  game.run_frames(1);
}

// The app and window events a platform sends, by a short name.
bool send_event(keno::sdl::SdlGame& game, std::string_view name) {
  SDL_Event event{};
  const auto window_event = [&](Uint8 what) {
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = SDL_GetWindowID(game.window());
  };
  if (name == "background") {
    event.type = SDL_APP_WILLENTERBACKGROUND;
  } else if (name == "foreground") {
    event.type = SDL_APP_DIDENTERFOREGROUND;
  } else if (name == "minimise") {
    window_event(SDL_WINDOWEVENT_MINIMIZED);
  } else if (name == "restore") {
    window_event(SDL_WINDOWEVENT_RESTORED);
  } else if (name == "hide") {
    window_event(SDL_WINDOWEVENT_HIDDEN);
  } else if (name == "show") {
    window_event(SDL_WINDOWEVENT_SHOWN);
  } else if (name == "expose") {
    window_event(SDL_WINDOWEVENT_EXPOSED);
  } else if (name == "focus-lost") {
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  } else if (name == "focus-gained") {
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  } else if (name == "device-reset") {
    event.type = SDL_RENDER_DEVICE_RESET;
  } else if (name == "back-repeat") {
    // A held key repeating: not another press.
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = 1;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  } else if (name == "android-back") {
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  } else {
    return false;
  }
  game.handle_event(event);
  return true;
}

void press_back(keno::sdl::SdlGame& game) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  event.key.keysym.sym = SDLK_ESCAPE;
  game.handle_event(event);
  game.run_frames(1);
}

// A key pressed, as SDL delivers it: "Shift+Tab" holds Shift down.
bool press_key(keno::sdl::SdlGame& game, std::string_view name) {
  Uint16 mod = KMOD_NONE;
  if (starts_with(name, "Shift+")) {
    mod = KMOD_LSHIFT;
    name.remove_prefix(6);
  }
  const SDL_Keycode sym = SDL_GetKeyFromName(std::string(name).c_str());
  if (sym == SDLK_UNKNOWN) return false;
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  event.key.keysym.mod = mod;
  game.handle_event(event);
  game.run_frames(1);
  return true;
}

bool press_pad(keno::sdl::SdlGame& game, std::string_view name) {
  const SDL_GameControllerButton button =
      SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  if (button == SDL_CONTROLLER_BUTTON_INVALID) return false;
  SDL_Event event{};
  event.type = SDL_CONTROLLERBUTTONDOWN;
  event.cbutton.button = static_cast<Uint8>(button);
  event.cbutton.state = SDL_PRESSED;
  game.handle_event(event);
  game.run_frames(1);
  return true;
}

void print_number(const char* name, double v) {
  std::printf("%s=%.17g\n", name, v);
}

}  // namespace

int main(int argc, char** argv) {
  // As the game: a write past a file-size limit is a failed write, not the end.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  keno::sdl::Options options;
  options.asset_dir = keno::sdl::default_asset_dir();
  options.memory_save = true;
  options.hidden = true;
  options.pace = false;
  options.seed = 1;
  double scale = 1;
  bool print_sounds = false;
  std::vector<std::string_view> actions;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--assets" && has_value) {
      options.asset_dir = argv[++i];
    } else if (arg == "--save" && has_value) {
      options.save_dir = argv[++i];
      options.memory_save = false;
    } else if (arg == "--seed" && has_value) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--scale" && has_value) {
      scale = std::atof(argv[++i]);
      if (scale <= 0 || scale > 8) return fail("--scale must be above 0 and at most 8");
    } else if (arg == "--window" && has_value) {
      if (std::sscanf(argv[++i], "%dx%d", &options.window_w, &options.window_h) != 2 ||
          options.window_w <= 0 || options.window_h <= 0)
        return fail("--window wants WxH, e.g. 1280x720");
    } else if (arg == "--sounds") {
      print_sounds = true;
    } else if (arg == "--reduced-motion") {
      options.reduced_motion = true;
    } else if (arg == "--present") {
      options.present_each_frame = true;
    } else if (starts_with(arg, "--")) {
      return fail("unknown option " + std::string(arg) +
                  " (see the header of tools/keno_shot/keno_shot.cpp)");
    } else {
      actions.push_back(arg);
    }
  }

  // Queued numbers first, then the seeded source: a script can fix a draw.
  keno::testing::QueuedRandom random;
  options.random = &random;
  ScriptAds* ads = nullptr;
  options.wrap_ads = [&ads](std::unique_ptr<keno::sdl::PlatformAds> inner) {
    auto wrapped = std::make_unique<ScriptAds>(std::move(inner));
    ads = wrapped.get();
    return std::unique_ptr<keno::sdl::PlatformAds>(std::move(wrapped));
  };

  keno::sdl::SdlGame game(std::move(options));
  if (print_sounds)
    game.audio().listener = [](const std::string& s) { std::printf("sound %s\n", s.c_str()); };
  if (!game.init()) return 1;

  for (const std::string_view action : actions) {
    const std::size_t colon = action.find(':');
    const std::string_view verb = action.substr(0, colon);
    const std::string_view arg =
        colon == std::string_view::npos ? std::string_view{} : action.substr(colon + 1);
    keno::World& world = game.app().world();
    GameState& state = game.app().state();

    if (verb == "frames") {
      game.run_frames(std::atoi(std::string(arg).c_str()));
    } else if (verb == "touch") {
      const keno::Object* o = world.find(arg);
      if (!o) return fail("touch: no " + std::string(arg) + " on screen " + world.screen());
      const keno::Rect r = o->area();
      tap(game, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
    } else if (verb == "tap") {
      double x = 0, y = 0;
      if (std::sscanf(std::string(arg).c_str(), "%lf,%lf", &x, &y) != 2)
        return fail("tap wants X,Y");
      tap(game, x, y);
    } else if (verb == "back") {
      press_back(game);
    } else if (verb == "key") {
      if (!press_key(game, arg)) return fail("key: no key named " + std::string(arg));
    } else if (verb == "pad") {
      if (!press_pad(game, arg)) return fail("pad: no gamepad button named " + std::string(arg));
    } else if (verb == "said") {
      for (const std::string& line : game.app().announcer().take())
        std::printf("said %s\n", line.c_str());
    } else if (verb == "describe") {
      std::printf("%s\n", game.app().describe_json().c_str());
    } else if (verb == "focus") {
      std::printf("focus=%s\n", game.focus().focused().c_str());
    } else if (verb == "finger") {
      double x = 0, y = 0;
      if (std::sscanf(std::string(arg).c_str(), "%lf,%lf", &x, &y) != 2)
        return fail("finger wants X,Y");
      finger(game, x, y);
    } else if (verb == "click") {
      int x = 0, y = 0;
      if (std::sscanf(std::string(arg).c_str(), "%d,%d", &x, &y) != 2)
        return fail("click wants X,Y");
      click(game, x, y);
      game.run_frames(1);
    } else if (verb == "event") {
      if (!send_event(game, arg)) return fail("unknown event " + std::string(arg));
    } else if (verb == "until" || verb == "gone") {
      const auto [name, limit] = name_and_limit(arg);
      const bool want = verb == "until";
      int n = 0;
      while (world.exists(name) != want) {
        if (n++ >= limit || game.quitting())
          return fail(std::string(action) + ": not after " + std::to_string(limit) + " frames");
        game.run_frames(1);
      }
    } else if (verb == "set") {
      const std::size_t eq = arg.find('=');
      if (eq == std::string_view::npos) return fail("set wants FIELD=VALUE");
      const keno::GameStateFieldRef f = keno::find_field(state, arg.substr(0, eq));
      if (!f) return fail("set: no field " + std::string(arg.substr(0, eq)));
      f.set(std::atof(std::string(arg.substr(eq + 1)).c_str()));
    } else if (verb == "print" && arg == "screen") {
      std::printf("screen=%s\n", world.screen().c_str());
    } else if (verb == "print" && arg == "frame") {
      std::printf("frame=%llu paused=%d\n", static_cast<unsigned long long>(world.frame_number()),
                  game.paused() ? 1 : 0);
    } else if (verb == "print") {
      const keno::GameStateFieldRef f = keno::find_field(state, arg);
      if (!f) return fail("print: no field " + std::string(arg));
      print_number(std::string(arg).c_str(), f.get());
    } else if (verb == "queue") {
      std::string list(arg);
      for (char* tok = std::strtok(list.data(), ","); tok; tok = std::strtok(nullptr, ","))
        random.queue.push_back(std::atoi(tok));
    } else if (verb == "ads") {
      ads->answer = std::string(arg);
    } else if (verb == "shot" || verb == "wshot") {
      if (arg.empty()) return fail(std::string(verb) + " wants a file name");
      if (!game.save_png(std::string(arg), scale, verb == "wshot")) return 1;
      std::printf("saved %s\n", std::string(arg).c_str());
    } else if (verb == "paint") {
      const int n = std::max(1, std::atoi(std::string(arg).c_str()));
      const Uint64 start = SDL_GetPerformanceCounter();
      for (int i = 0; i < n; ++i) game.present();
      const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                        static_cast<double>(SDL_GetPerformanceFrequency()) / n;
      std::printf("paint %.3f ms\n", ms);
    } else if (verb == "decoded") {
      // What a window holds from its first second on: the script itself runs
      // in a tenth of a second, before the helper has decoded much.
      game.painter().images().finish_decoding();
    } else if (verb == "list") {
      for (const auto& o : world.objects()) {
        if (!o->alive()) continue;
        std::printf("%s %s %d %g %g\n", o->name().c_str(),
                    o->image_name().empty() ? "-" : std::string(o->image_name()).c_str(),
                    static_cast<int>(o->frame()), o->x(), o->y());
      }
    } else {
      return fail("unknown action " + std::string(action) +
                  " (see the header of tools/keno_shot/keno_shot.cpp)");
    }
    if (game.quitting()) {
      std::printf("the game asked to end\n");
      break;
    }
  }
  game.shutdown();
  return 0;
}
