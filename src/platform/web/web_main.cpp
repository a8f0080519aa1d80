// The game in a web page: the same SdlGame as on the desktop, handed to the
// browser, which calls one iteration per animation frame (the desktop loop
// sleeps between frames instead). Everything else that is particular to the
// page (the IndexedDB folder of the save file, the browser's back gesture,
// the turn-your-phone screen, the interstitial's download) lives in page.js
// and shell.html, and the talk with a publisher's ad network in
// ad_network.js (network_ads.hpp).
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "build_settings.hpp"
#include "controls/screen_description.hpp"
#include "platform/sdl/sdl_game.hpp"
#include "platform/web/fetched_interstitial.hpp"
#include "platform/web/network_ads.hpp"
#include "platform/web/synced_storage.hpp"
#include "state/game_state.hpp"
#include "state/game_state_fields.hpp"

namespace {

// Where page.js mounts the IndexedDB folder before main() runs.
constexpr const char* save_dir = "/save";
constexpr const char* asset_dir = "/assets";
// Where the interstitial is fetched to (the house ads read it there).
constexpr const char* interstitial_file = "/assets/ads/house_ad.png";

// The browser calls back into a function without a closure, so the game it
// drives lives here, from main() until the page closes.
keno::sdl::SdlGame* game = nullptr;

// Time spent in the game's iterations since the last reset, in ms.
struct IterationTimes {
  int count = 0;
  double total = 0, longest = 0;
} times;

// The page keeps the back gesture only off the title screen, so it is told
// of every change of screen.
void tell_screen() {
  static std::string told;
  const std::string& screen = game->app().world().screen();
  if (screen == told) return;
  told = screen;
  EM_ASM({ kenoPage.screen(UTF8ToString($0)); }, told.c_str());
}

// The game starts a piece at a time (SdlGame::init_piece), so that no piece
// holds the page long, each in a task of its own posted as the one before
// ends: the start waits for no animation frame. Until it has started, the
// page's calls find no game.
bool started = false;

bool live() {
  return game && started && !game->quitting();
}

void run_iteration();

// The next piece, in a task of its own as soon as the page has dealt with
// what came meanwhile (a message to a channel of the page's own: neither a
// timer's least delay nor a message that other scripts of the page see).
void post_start_piece() {
  EM_ASM({
    var port = Module.kenoStartPort;
    if (!port) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function() {
        Module._keno_web_start_piece();
      };
      port = Module.kenoStartPort = channel.port2;
    }
    port.postMessage(0);
  });
}

void start_piece() {
  switch (game->init_piece()) {
    case keno::sdl::SdlGame::Start::more:
      post_start_piece();
      return;
    case keno::sdl::SdlGame::Start::failed:
      EM_ASM(kenoPage.failed());
      return;
    case keno::sdl::SdlGame::Start::started:
      started = true;
      EM_ASM(kenoPage.started());
      tell_screen();
      // 0 frames per second: one iteration per animation frame.
      emscripten_set_main_loop(run_iteration, 0, 0);
      return;
  }
}

void run_iteration() {
  const double start = emscripten_get_now();
  const bool more = game->iterate();
  const double spent = emscripten_get_now() - start;
  ++times.count;
  times.total += spent;
  if (spent > times.longest) times.longest = spent;
  if (more) {
    tell_screen();
    return;
  }
  emscripten_cancel_main_loop();
  game->shutdown();
  EM_ASM(kenoPage.ended());
}

// The GameState fields the probe reports, by their names.
constexpr const char* probed_fields[] = {"credit",    "bet",      "denom",        "numberspicked",
                                         "ispicking", "gameover", "hit",          "paid",
                                         "wins",      "losses",   "waitingbonus", "speedpick"};

void persist_save_dir() {
  EM_ASM(kenoPage.persist());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void keno_web_start_piece() {
  start_piece();
}

// The browser's back gesture, forwarded by page.js: the device's back key,
// as Android delivers it.
EMSCRIPTEN_KEEPALIVE void keno_web_back() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  event.key.keysym.sym = SDLK_AC_BACK;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

// The page's turn-your-phone screen covers the game (page.js): to the game
// that is the background, where it pauses, as a phone app does.
EMSCRIPTEN_KEEPALIVE void keno_web_set_background(int background) {
  SDL_Event event{};
  event.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&event);
}

// The tab hidden or shown again (the page's visibilitychange). No animation
// frame comes while hidden, so SDL's own note of it would be read only on
// return: the game is paused now, its sound with it, as on the desktop.
EMSCRIPTEN_KEEPALIVE void keno_web_set_hidden(int hidden) {
  if (!live()) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = hidden ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
  game->handle_event(event);
}

// What a player would read off the screen, as JSON, for the page's tests and
// for looking into a running page from the browser's console. Changes nothing.
EMSCRIPTEN_KEEPALIVE const char* keno_web_probe() {
  static std::string json;
  if (!live()) return "{}";
  keno::GameState& s = game->app().state();
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "{\"screen\":\"%s\",\"frame\":%llu,\"paused\":%s,\"overlay\":%s,\"muted\":%s",
                game->app().world().screen().c_str(),
                static_cast<unsigned long long>(game->app().world().frame_number()),
                game->paused() ? "true" : "false", game->overlay_active() ? "true" : "false",
                game->audio().paused() ? "true" : "false");
  json = buf;
  for (const char* name : probed_fields) {
    const keno::GameStateFieldRef f = keno::find_field(s, name);
    if (f.whole)
      std::snprintf(buf, sizeof buf, ",\"%s\":%d", name, *f.whole);
    else
      std::snprintf(buf, sizeof buf, ",\"%s\":%.17g", name, *f.amount);
    json += buf;
  }
  std::snprintf(buf, sizeof buf,
                ",\"iterations\":%d,\"iteration_ms\":%.4f,\"longest_iteration_ms\":%.4f,"
                "\"presents\":%llu,\"partial_paints\":%llu,\"whole_paints\":%llu,\"touched\":%llu}",
                times.count, times.count ? times.total / times.count : 0.0, times.longest,
                static_cast<unsigned long long>(game->presents()),
                static_cast<unsigned long long>(game->painter().partial_paints()),
                static_cast<unsigned long long>(game->painter().whole_paints()),
                static_cast<unsigned long long>(game->touched_frame()));
  json += buf;
  return json.c_str();
}

// The pictures of the other screens are in the file system now (page.js
// fetched and checked later.data after the first frame).
EMSCRIPTEN_KEEPALIVE void keno_web_pictures_arrived() {
  if (game && !game->quitting()) game->pictures_arrived();
}

// The ad network's advert covers the page, or has gone (ad_network.js, from
// its beforeAd and afterAd): the game is held meanwhile. The only way in for
// the network: it reaches neither the game's state nor its files.
EMSCRIPTEN_KEEPALIVE void keno_web_ad_hold(int on) {
  if (!live()) return;
  game->hold_for_advert(on != 0);
}

EMSCRIPTEN_KEEPALIVE void keno_web_reset_times() {
  times = IterationTimes{};
}

// The touch area of the object of that name on screen, in the game's logical
// units, as JSON ({"x1":..,"y1":..,"x2":..,"y2":..}), or null when there is none.
EMSCRIPTEN_KEEPALIVE const char* keno_web_area(const char* name) {
  static std::string json;
  if (!live()) return "null";
  const keno::Object* object = game->app().world().find(name);
  if (!object) return "null";
  const keno::Rect r = object->area();
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"x1\":%.3f,\"y1\":%.3f,\"x2\":%.3f,\"y2\":%.3f}", r.x1, r.y1,
                r.x2, r.y2);
  json = buf;
  return json.c_str();
}

// --- the accessible layer (a11y.js) ------------------------------------------

// What the screen says (controls/screen_description.hpp) with the focus of
// the keyboard: {"focus": name or "", "ring": shown, "screen": ..., ...}.
EMSCRIPTEN_KEEPALIVE const char* keno_a11y_describe() {
  static std::string json;
  if (!live()) return "{}";
  const std::string described = game->app().describe_json();
  const std::string focus = keno::to_json(std::vector<std::string>{game->focus().focused()});
  json = "{\"focus\":" + focus.substr(1, focus.size() - 2) +
         ",\"ring\":" + (game->focus().shown() ? "true" : "false") +
         (described.size() > 2 ? "," + described.substr(1) : std::string("}"));
  return json.c_str();
}

// What was announced since the last call, as a JSON array of strings.
EMSCRIPTEN_KEEPALIVE const char* keno_a11y_take_announcements() {
  static std::string json;
  if (!live()) return "[]";
  json = keno::to_json(game->app().announcer().take());
  return json.c_str();
}

// An accessible control activated (a click, Enter or Space on it, a screen
// reader's double tap): the touch of its object. 1 when it was on screen.
EMSCRIPTEN_KEEPALIVE int keno_a11y_activate(const char* name) {
  return live() && game->activate(name) ? 1 : 0;
}

// The page's focus moved to an accessible control: so does the game's.
EMSCRIPTEN_KEEPALIVE void keno_a11y_focus(const char* name) {
  if (live()) game->focus_control(name);
}

// A key pressed outside the canvas (on the page or one of its controls):
// the same SDL key the canvas would have had, so that it means what it
// means in the window (controls/focus.hpp, platform/sdl/input.cpp).
EMSCRIPTEN_KEEPALIVE void keno_a11y_key(int sym, int shift, int repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  event.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

// The browser's prefers-reduced-motion, told by the page at start and
// whenever it changes: the win show stands settled (presentation/win_show.hpp).
EMSCRIPTEN_KEEPALIVE void keno_set_reduced_motion(int on) {
  if (live()) game->set_reduced_motion(on != 0);
}

}  // extern "C"

int main() {
  keno::sdl::Options options;
  options.asset_dir = asset_dir;
  options.save_dir = save_dir;
  // The browser paces the frames (requestAnimationFrame); sleeping would
  // only block its thread.
  options.pace = false;
  // A page address ending in ?seed=N replays the same draws (tests, bug reports).
  if (const int seed = EM_ASM_INT(return kenoPage.seed()); seed >= 0)
    options.seed = static_cast<std::uint64_t>(seed);
  // page.js asks for a canvas that keeps its picture, so that a frame is
  // painted only where it changed; whether the browser gave one is seen once
  // the renderer has made its context.
  options.window_keeps_picture = [] {
    return EM_ASM_INT(return kenoPage.canvasKeepsPicture()) != 0;
  };
  // Where the browser's WebGL is drawn in software, the page shows the
  // picture on a 2D canvas and copies there only what changed (picture.js),
  // or puts back the pixels it kept of an area painted the same before.
  options.presented = [](bool whole, const std::vector<SDL_Rect>& areas,
                         const std::vector<std::uint32_t>& names,
                         const std::vector<std::uint32_t>& repeats) {
    EM_ASM({ kenoPicture.presented($0 != 0, $1, $2, $3, $4); }, whole ? 1 : 0, areas.data(),
           static_cast<int>(areas.size()), names.data(), repeats.data());
  };
  // Only the title screen's pictures, sounds and fonts came with the first
  // frame's download; the page fetches the others while the title shows and says when they are
  // in. A frame that needs one before then waits, with the page's progress
  // bar over it.
  options.later_pictures = true;
  options.on_hold = [](bool on) {
    if (on)
      EM_ASM(kenoPage.holding(true));
    else
      EM_ASM(kenoPage.holding(false));
  };
  options.wrap_storage = [](std::unique_ptr<keno::IniFile> file) -> std::unique_ptr<keno::IniFile> {
    return std::make_unique<keno::web::SyncedStorage>(std::move(file), persist_save_dir);
  };
  // The page's choice of ads (ad_network.js): its ad network, or the house
  // interstitial behind it.
  options.wrap_ads = [](std::unique_ptr<keno::sdl::PlatformAds> ads) {
    std::unique_ptr<keno::sdl::PlatformAds> house = std::move(ads);
    if (KENO_HOUSE_ADS != 0) {
      house = std::make_unique<keno::web::FetchedInterstitial>(
          std::move(house),
          [] { EM_ASM({ kenoPage.fetchAd(UTF8ToString($0)); }, interstitial_file); },
          [] { return EM_ASM_INT(return kenoPage.adFetched()); });
    }
    keno::web::AdPage page{
        [](bool sound_on) {
          if (sound_on)
            EM_ASM(kenoAds.init(true));
          else
            EM_ASM(kenoAds.init(false));
        },
        [] { return static_cast<keno::web::AdRoute>(EM_ASM_INT(return kenoAds.route())); },
        [] { return EM_ASM_INT(return kenoAds.ready() ? 1 : 0) != 0; },
        [] { EM_ASM(kenoAds.show()); },
        [](bool sound_on) {
          if (sound_on)
            EM_ASM(kenoAds.sound(true));
          else
            EM_ASM(kenoAds.sound(false));
        },
    };
    return std::make_unique<keno::web::NetworkAds>(
        std::move(house), std::move(page), [] { return game && game->app().state().music == 1; });
  };

  // SDL takes the keys the canvas gets (a click gives it the focus); those
  // of the page and its accessible controls come through keno_a11y_key, so
  // that Tab can move the page's own focus.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  // The first frame's pictures and texts are made a piece each, before the
  // piece that paints it.
  options.small_start_pieces = true;
  game = new keno::sdl::SdlGame(std::move(options));
  // The first piece at once: a game that cannot even start SDL says so.
  if (game->init_piece() == keno::sdl::SdlGame::Start::failed) {
    EM_ASM(kenoPage.failed());
    return 1;
  }
  post_start_piece();
  // The game lives on in the page's tasks and animation frames.
  emscripten_exit_with_live_runtime();
  return 0;
}
