#include "platform/sdl/sdl_game.hpp"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__) && !defined(__IPHONEOS__)
#include <SDL_opengl.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "build_settings.hpp"
#include "platform/sdl/memory_storage.hpp"
#include "platform/posix/file_storage.hpp"

namespace keno::sdl {

namespace {

void report(const std::string& message) {
  std::fprintf(stderr, "keno: %s\n", message.c_str());
}

// The window opens at the size asked for, or smaller on a screen that has no
// room for it, keeping the game's proportions.
void fit_to_display(int& w, int& h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const double room = std::min(usable.w * 0.9 / w, usable.h * 0.9 / h);
  if (room >= 1) return;
  w = static_cast<int>(w * room);
  h = static_cast<int>(h * room);
}

// OpenGL drawn by the CPU (llvmpipe: a virtual machine, Xvfb, no GPU driver)
// costs more than a whole core for what SDL's own software renderer does with
// a tenth of one. Unless the user chose a renderer, such a one is swapped.
bool on_software_opengl(SDL_Renderer* renderer) {
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__) || defined(__IPHONEOS__)
  (void)renderer;
  return false;
#else
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  const std::string_view name = info.name;
  if (name != "opengl" && name != "opengles2") return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const auto* gl = reinterpret_cast<const char*>(get_string(GL_RENDERER));
  if (!gl) return false;
  const std::string_view gl_renderer = gl;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (gl_renderer.find(soft) != std::string_view::npos) return true;
  return false;
#endif
}

// A Linux machine without a GPU device node draws OpenGL on the CPU for sure:
// take the software renderer at once and skip loading a GL stack (a tenth of
// a second and some 60 MB) only to find that out.
bool no_graphics_device() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
  std::error_code ec;
  return !std::filesystem::exists("/dev/dri", ec);
#else
  return false;
#endif
}

std::unique_ptr<keno::IniFile> open_storage(const Options& options) {
  if (options.memory_save) return std::make_unique<MemoryStorage>();
  std::filesystem::path dir = options.save_dir;
  if (dir.empty()) {
    char* pref = SDL_GetPrefPath("keno", "keno");
    if (!pref) {
      report(std::string("no folder for the save file (") + SDL_GetError() +
             "); nothing will be kept");
      return std::make_unique<MemoryStorage>();
    }
    dir = pref;
    SDL_free(pref);
  } else {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  return std::make_unique<keno::FileStorage>(dir / "savedata.ini");
}

}  // namespace

std::filesystem::path default_asset_dir() {
  if (const char* env = std::getenv("KENO_ASSET_DIR"); env && *env) return env;
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path beside = std::filesystem::path(base) / "assets";
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_directory(beside / "images", ec)) return beside;
  }
#ifdef KENO_SOURCE_ASSETS
  return KENO_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

SdlGame::SdlGame(Options options) : options_(std::move(options)) {}

SdlGame::~SdlGame() {
  shutdown();
}

bool SdlGame::init() {
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A mouse click is a touch already; it must not come back as a finger too.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_APP_NAME, "Keno");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    report(std::string("cannot start SDL: ") + SDL_GetError());
    return false;
  }
  sdl_ready_ = true;
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    report(std::string("cannot read PNG images: ") + IMG_GetError());
    return false;
  }
  if (TTF_Init() != 0) {
    report(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    return false;
  }

  int w = options_.window_w, h = options_.window_h;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.hidden)
    flags |= SDL_WINDOW_HIDDEN;
  else
    fit_to_display(w, h);
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
  window_.reset(
      SDL_CreateWindow("Keno", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
  if (!window_) {
    report(std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_.get(), 240, 160);
  const auto software_renderer = [&] {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  };
  if (no_graphics_device()) {
    software_renderer();
  } else {
    renderer_.reset(SDL_CreateRenderer(
        window_.get(), -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
    if (renderer_ && on_software_opengl(renderer_.get())) {
      renderer_.reset();
      software_renderer();
    }
  }
  // Where there is no accelerated renderer (the dummy video driver) the
  // software one does.
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) {
    report(std::string("cannot draw in the window: ") + SDL_GetError());
    return false;
  }

  const std::filesystem::path icon_path = options_.asset_dir / "images" / "icon.png";
  if (SurfacePtr icon{IMG_Load(icon_path.c_str())}) SDL_SetWindowIcon(window_.get(), icon.get());

  std::vector<std::string> problems;
  painter_.load(renderer_.get(), options_.asset_dir, problems);
  audio_.open(options_.asset_dir / "sounds", problems);
  if (!problems.empty()) {
    for (const std::string& p : problems) report(p);
    report("the game's files are incomplete; reinstall it or rebuild its assets");
    return false;
  }

  storage_ = open_storage(options_);
  if (options_.wrap_storage) storage_ = options_.wrap_storage(std::move(storage_));
  ads_ = make_platform_ads({renderer_.get(), options_.asset_dir});
  if (options_.wrap_ads) ads_ = options_.wrap_ads(std::move(ads_));
  keno::Random& random = options_.random ? *options_.random : own_random_;
  app_ = std::make_unique<keno::App>(
      keno::Services{audio_, random, *storage_, *ads_, *this,
                     keno::AdSettings{KENO_AD_INTERSTITIAL_ID, KENO_AD_APP_ID}});

  // App start, and its first frame on screen at once.
  app_->launch();
  app_->frame(keno::FrameInput{}, frame_);
  present();
  clock_.reset();
  last_time_ = now_seconds();
  return !quit_;
}

void SdlGame::shutdown() {
  // Gone from the screen at once; closing the audio device can take a while.
  if (window_) SDL_HideWindow(window_.get());
  app_.reset();
  ads_.reset();
  storage_.reset();
  audio_.close();
  // Textures go before their renderer.
  painter_ = Painter{};
  renderer_.reset();
  window_.reset();
  if (!sdl_ready_) return;
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  sdl_ready_ = false;
}

double SdlGame::now_seconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlGame::overlay_active() const {
  if (!ads_) return false;
  const ModalOverlay* overlay = ads_->overlay();
  return overlay && overlay->active();
}

bool SdlGame::iterate() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle_event(event);
  if (quit_) return false;
  // Between the game's frames, so that what the service does here (reading
  // an interstitial, where there are no threads) never lands inside one.
  if (ads_) ads_->pump();

  const double now = now_seconds();
  const double elapsed = now - last_time_;
  last_time_ = now;

  if (paused()) {
    // Nothing runs until the app is back. A window still on screen (only
    // unfocused) shows the frame where the game stopped, repainted when
    // uncovered or resized; hidden, nothing is drawn at all.
    if (dirty_ && (pause_reasons_ & (Background | Minimised)) == 0) present();
    if (options_.pace) SDL_WaitEventTimeout(nullptr, 250);
    return true;
  }

  if (overlay_active()) {
    was_modal_ = true;
    present();
    if (options_.pace) SDL_Delay(static_cast<Uint32>(clock_.tick() * 1000));
    return true;
  }
  if (was_modal_) {
    // The game takes up where it stopped: the time the overlay held the
    // window is not owed to it.
    was_modal_ = false;
    clock_.reset();
    dirty_ = true;
  } else {
    run_frames(clock_.advance(elapsed));
  }
  if (quit_) return false;

  if (dirty_) present();
  if (options_.pace) {
    // Rounded up: waking a little late costs nothing (the clock keeps the
    // time), spinning through the last fraction of a millisecond costs a core.
    const double wait = clock_.until_next() - (now_seconds() - last_time_);
    if (wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
  }
  return true;
}

void SdlGame::run_frames(int count) {
  for (int i = 0; i < count; ++i) {
    if (paused() || overlay_active() || quit_) return;
    keno::FrameInput input = std::exchange(pending_, keno::FrameInput{});
    // Only the last frame of a batch is seen; the others need not draw.
    if (i < count - 1) {
      app_->frame(input, unseen_);
      continue;
    }
    app_->frame(input, frame_);
    // Most of the time the screen stands still: a frame drawn exactly as the
    // one on show is not painted again.
    if (!(frame_ == shown_)) dirty_ = true;
  }
}

void SdlGame::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      set_paused(Background, true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      set_paused(Background, false);
      return;
    case SDL_WINDOWEVENT:
      handle_window_event(event.window);
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
      break;
    case SDL_RENDER_DEVICE_RESET: {
      // The graphics device was lost (a phone back from the background, a
      // GPU reset): every texture went with it. The files were all checked
      // at start, so reading them again only fails if they vanished since.
      std::vector<std::string> problems;
      painter_.reload(renderer_.get(), options_.asset_dir, problems);
      for (const std::string& p : problems) report(p);
      dirty_ = true;
      break;  // an overlay has textures of its own to make again
    }
    case SDL_RENDER_TARGETS_RESET:
      dirty_ = true;
      break;
    default:
      break;
  }
  if (ads_) {
    if (ModalOverlay* overlay = ads_->overlay(); overlay && overlay->active()) {
      overlay->handle_event(event);
      return;
    }
  }
  if (paused()) return;

  switch (event.type) {
    case SDL_FINGERDOWN: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      int out_w = 0, out_h = 0;
      SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
      add_touch(static_cast<double>(event.tfinger.x) * out_w,
                static_cast<double>(event.tfinger.y) * out_h);
      return;
    }
    case SDL_MOUSEBUTTONDOWN: {
      // A finger's own mouse echo: the finger event was the touch.
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      if (event.button.button != SDL_BUTTON_LEFT) return;
      int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
      SDL_GetWindowSize(window_.get(), &win_w, &win_h);
      SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
      add_touch(points_to_pixels(event.button.x, win_w, out_w),
                points_to_pixels(event.button.y, win_h, out_h));
      return;
    }
    case SDL_KEYDOWN: {
      if (event.key.repeat) return;
      const SDL_Scancode key = event.key.keysym.scancode;
      if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK) pending_.back = true;
      if (key == SDL_SCANCODE_F12) save_screenshot_to_dir();
      return;
    }
    default:
      return;
  }
}

void SdlGame::handle_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      set_paused(Minimised, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      set_paused(Minimised, false);
      dirty_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      set_paused(Unfocused, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      set_paused(Unfocused, false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
      dirty_ = true;
      break;
    default:
      break;
  }
}

void SdlGame::set_paused(PauseReason reason, bool on) {
  const bool was = paused();
  if (on)
    pause_reasons_ |= reason;
  else
    pause_reasons_ &= ~static_cast<unsigned>(reason);
  if (paused() == was) return;
  if (paused()) {
    audio_.pause();
    // A touch made just before going away is not acted on when coming back.
    pending_ = keno::FrameInput{};
    return;
  }
  audio_.resume();
  clock_.reset();
  last_time_ = now_seconds();
  dirty_ = true;
}

void SdlGame::add_touch(double px, double py) {
  const auto point = to_logical(window_viewport(), px, py, logical_width, logical_height);
  // A click in the bars beside the picture touches nothing.
  if (!point) return;
  pending_.touches.push_back({point->x, point->y});
}

Viewport SdlGame::window_viewport() const {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
  return fit_viewport(out_w, out_h, logical_width, logical_height);
}

SDL_Point SdlGame::window_point(double x, double y) const {
  const Viewport vp = window_viewport();
  int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(window_.get(), &win_w, &win_h);
  SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
  const double px = vp.x + x * vp.scale, py = vp.y + y * vp.scale;
  return {static_cast<int>(std::floor(points_to_pixels(px, out_w, win_w))),
          static_cast<int>(std::floor(points_to_pixels(py, out_h, win_h)))};
}

void SdlGame::paint_into(const Viewport& vp) {
  painter_.paint(renderer_.get(), vp, frame_);
  if (!ads_) return;
  if (ModalOverlay* overlay = ads_->overlay(); overlay && overlay->active()) {
    SDL_RenderSetViewport(renderer_.get(), nullptr);
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    overlay->render(renderer_.get(), SDL_Rect{vp.x, vp.y, vp.w, vp.h});
  }
}

void SdlGame::present() {
  SDL_SetRenderTarget(renderer_.get(), nullptr);
  paint_into(window_viewport());
  SDL_RenderPresent(renderer_.get());
  shown_ = frame_;
  dirty_ = false;
}

bool SdlGame::save_png(const std::filesystem::path& path, double scale, bool whole_window) {
  Viewport vp;
  int w = 0, h = 0;
  if (whole_window) {
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    vp = fit_viewport(w, h, logical_width, logical_height);
  } else {
    w = static_cast<int>(std::lround(logical_width * scale));
    h = static_cast<int>(std::lround(logical_height * scale));
    vp = Viewport{0, 0, w, h, scale};
  }
  if (w <= 0 || h <= 0) return false;
  TexturePtr target(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!target || !pixels || SDL_SetRenderTarget(renderer_.get(), target.get()) != 0) {
    report(std::string("cannot make a picture: ") + SDL_GetError());
    return false;
  }
  paint_into(vp);
  const bool read = SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         pixels->pixels, pixels->pitch) == 0;
  SDL_SetRenderTarget(renderer_.get(), nullptr);
  dirty_ = true;  // the window's picture was not touched, but repaint to be sure
  if (!read || IMG_SavePNG(pixels.get(), path.c_str()) != 0) {
    report("cannot save " + path.string() + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void SdlGame::save_screenshot_to_dir() {
  if (options_.screenshot_dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(options_.screenshot_dir, ec);
  std::filesystem::path path;
  do {
    char name[32];
    std::snprintf(name, sizeof name, "keno-%04d.png", ++screenshot_count_);
    path = options_.screenshot_dir / name;
  } while (std::filesystem::exists(path, ec));
  if (save_png(path)) std::fprintf(stderr, "keno: saved %s\n", path.c_str());
}

std::uint64_t SdlGame::clock_seed() {
  if (options_.seed) return *options_.seed;
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count());
  return nanos ^ (SDL_GetPerformanceCounter() << 17);
}

}  // namespace keno::sdl
