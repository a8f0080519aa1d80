#include "platform/sdl/sdl_game.hpp"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "build_settings.hpp"
#include "platform/sdl/before_threads.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/png_export.hpp"
#include "platform/sdl/save_location.hpp"
#include "platform/sdl/window_setup.hpp"
#include "runtime/sound_table.hpp"

namespace keno::sdl {

namespace {

void report(const std::string& message) {
  std::fprintf(stderr, "keno: %s\n", message.c_str());
}

// glibc keeps freed memory for the allocations to come, and the pictures
// decoded and let go as screens and draws come and go would stay in the
// process: blocks as large as a picture are mapped each of its own and go
// back to the system as they are freed. One arena: the helper that decodes
// keeps no heap of its own beside the main thread's.
void give_large_blocks_back() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  mallopt(M_ARENA_MAX, 1);
#endif
}

bool is_pointer_input(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return true;
    default:
      return false;
  }
}

}  // namespace

SdlGame::SdlGame(Options options) : options_(std::move(options)) {}

SdlGame::~SdlGame() {
  shutdown();
}

bool SdlGame::incomplete_files(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) report(p);
  report("the game's files are incomplete; reinstall it or rebuild its assets");
  return false;
}

bool SdlGame::init() {
  Start start = Start::more;
  while (start == Start::more) start = init_piece();
  return start == Start::started;
}

SdlGame::Start SdlGame::init_piece() {
  switch (start_piece_) {
    case 0:
      ++start_piece_;
      return start_sdl() ? Start::more : Start::failed;
    case 1:
      ++start_piece_;
      open_sound();
      return Start::more;
    case 2:
      ++start_piece_;
      return open_window() ? Start::more : Start::failed;
    case 3:
      ++start_piece_;
      return open_renderer_piece() ? Start::more : Start::failed;
    case 4:
      ++start_piece_;
      load_pictures();
      return Start::more;
    case 5:
      // The pictures' files checked a few a piece, where the checks are the
      // start's own to do (the rest are waited for by the last piece).
      if (options_.small_start_pieces && painter_.images().check_some()) return Start::more;
      ++start_piece_;
      return load_fonts() ? Start::more : Start::failed;
    case 6:
      ++start_piece_;
      open_services();
      return Start::more;
    case 7:
      ++start_piece_;
      launch_game();
      return Start::more;
    case 8:
      ++start_piece_;
      painter_.prefetch(frame_);
      return Start::more;
    case 9:
      // A piece for each picture and text the first frame needs made; the
      // last, with nothing left to make, draws it unseen (the next paints it).
      if (options_.small_start_pieces &&
          painter_.prepare(renderer_.get(), window_viewport(), frame_))
        return Start::more;
      ++start_piece_;
      if (!options_.small_start_pieces) return init_piece();
      rehearse_first_frame();
      return Start::more;
    case 10:
      ++start_piece_;
      show_first_frame();
      return Start::more;
    case 11:
      ++start_piece_;
      return finish_start() ? Start::started : Start::failed;
    default:
      return Start::failed;
  }
}

bool SdlGame::start_sdl() {
  give_large_blocks_back();
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A mouse click is a touch already; it must not come back as a finger too.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A click on a window that has just lost or gained the focus is a touch
  // like any other (SDL would drop one that comes with the focus change).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_APP_NAME, "Keno");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    report(std::string("cannot start SDL: ") + SDL_GetError());
    return false;
  }
  sdl_ready_ = true;
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && unseen_by_default(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    return false;
  }
  settle_sdl_before_threads();
  // A gamepad is welcome, not needed: a build or a machine without them
  // plays on.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open_gamepad(i);
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    report(std::string("cannot read PNG images: ") + IMG_GetError());
    return false;
  }
  if (TTF_Init() != 0) {
    report(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    return false;
  }
  return true;
}

void SdlGame::open_sound() {
  // The sounds are decoded on a thread of their own from here on, while the
  // window opens and the first frame is painted.
  if (options_.later_pictures) {
    std::vector<std::string_view> later;
    for (const keno::SoundInfo& sound : keno::sound_table())
      if (!sound.title) later.push_back(sound.name);
    audio_.expect_later(later);
  }
  audio_.open_device(options_.asset_dir / "sounds", start_problems_);
  audio_.start_loading();
}

bool SdlGame::open_window() {
  int w = options_.window_w, h = options_.window_h;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.hidden)
    flags |= SDL_WINDOW_HIDDEN;
  else
    fit_to_display(w, h);
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
#if defined(__EMSCRIPTEN__)
  // The renderer draws in 2D, with no use for a depth buffer: a page's
  // WebGL context makes none beside its picture (the size of the screen),
  // which is made as the context is, while the page waits. The window is
  // made for the renderer's OpenGL ES 2 at once, so that the renderer need
  // not make it again (its canvas sized to nothing and back, its context's
  // pictures with it, where the page made that context ahead).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  flags |= SDL_WINDOW_OPENGL;
#endif
  window_.reset(
      SDL_CreateWindow("Keno", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
  if (!window_) {
    report(std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_.get(), 240, 160);
#if !defined(__EMSCRIPTEN__)
  // A page's icons are its own (a browser tab has no window icon to set).
  const std::filesystem::path icon_path = options_.asset_dir / "images" / "icon.png";
  if (SurfacePtr icon{IMG_Load(icon_path.c_str())}) SDL_SetWindowIcon(window_.get(), icon.get());
#endif
  return true;
}

bool SdlGame::open_renderer_piece() {
  // A piece of its own: the renderer's context and GPU programs are each a
  // wait for the GPU's process.
  renderer_ = open_renderer(window_.get());
  if (!renderer_) {
    report(std::string("cannot draw in the window: ") + SDL_GetError());
    return false;
  }
  return true;
}

void SdlGame::load_pictures() {
  SDL_RendererInfo info;
  software_ =
      SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (options_.later_pictures) {
    painter_.images().expect_later(keno::later_images());
    painter_.text_cache().expect_later();
  }
  painter_.load_images(
      renderer_.get(), options_.asset_dir, start_problems_,
      !software_ && options_.window_keeps_picture && options_.window_keeps_picture());
}

bool SdlGame::load_fonts() {
  painter_.load_fonts(options_.asset_dir, start_problems_);
  if (!start_problems_.empty()) return incomplete_files(start_problems_);
  return true;
}

void SdlGame::open_services() {
  SaveStorage save = open_save_storage(options_.save_dir, options_.memory_save);
  storage_ = std::move(save.storage);
  save_path_ = std::move(save.path);
  history_ = open_save_storage(options_.save_dir, options_.memory_save, "history.ini").storage;
  if (options_.wrap_storage) {
    storage_ = options_.wrap_storage(std::move(storage_));
    history_ = options_.wrap_storage(std::move(history_));
  }
  ads_ = make_platform_ads({renderer_.get(), options_.asset_dir});
  if (options_.wrap_ads) ads_ = options_.wrap_ads(std::move(ads_));
  keno::Random& random = options_.random ? *options_.random : own_random_;
  app_ = std::make_unique<keno::App>(
      keno::Services{audio_, random, *storage_, *ads_, *this,
                     keno::AdSettings{KENO_AD_INTERSTITIAL_ID, KENO_AD_APP_ID}, history_.get()});

  app_->set_reduced_motion(options_.reduced_motion);
}

void SdlGame::launch_game() {
  // App start, and its first frame drawn (painted by the pieces after).
  app_->launch();
  app_->frame(keno::FrameInput{}, frame_);
}

void SdlGame::rehearse_first_frame() {
  // The renderer makes its programs for the GPU as it first draws with
  // each, each a wait for the GPU's process: they are made here, drawing
  // the frame into a target of a pixel, the window untouched.
  TexturePtr target{
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1)};
  if (!target || SDL_SetRenderTarget(renderer_.get(), target.get()) != 0) return;
  painter_.paint(renderer_.get(), window_viewport(), frame_);
  SDL_RenderFlush(renderer_.get());
  SDL_SetRenderTarget(renderer_.get(), nullptr);
}

void SdlGame::show_first_frame() {
  // What the window on screen went through while it opened (shown,
  // exposed, sized) is taken now: the first frame is painted after it, and
  // painting the next one whole again for it would cost a phone's millions
  // of pixels. (A hidden window's tools hand the game its events themselves.)
  if (!options_.hidden) {
    SDL_PumpEvents();
    for (SDL_Event event;
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1;)
      handle_window_event(event.window);
  }
  // A first frame that needs a file still to come (the title's save-file
  // notice) waits for it like any other.
  present_or_hold();
}

bool SdlGame::finish_start() {
  // The sounds were decoded meanwhile, and the images' files checked.
  std::vector<std::string>& problems = start_problems_;
  audio_.finish_loading(problems);
  painter_.finish_loading(problems);
  if (!problems.empty()) return incomplete_files(problems);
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
  history_.reset();
  audio_.close();
  // Textures go before their renderer.
  painter_ = Painter{};
  renderer_.reset();
  for (SDL_GameController* pad : gamepads_) SDL_GameControllerClose(pad);
  gamepads_.clear();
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
  audio_.load_some();

  const double now = now_seconds();
  const double elapsed = now - last_time_;
  last_time_ = now;

  // The held frame first, as it would have been shown; the game goes on
  // from it at the next iteration.
  if (resume_if_arrived()) return true;

  if (paused()) {
    // Nothing runs and nothing is drawn until the app is on screen again.
    if (options_.pace) SDL_WaitEventTimeout(nullptr, 250);
    return true;
  }

  if (overlay_active()) {
    was_modal_ = true;
    // The game stands still under an ad, its last frame shown: what that
    // frame does not show goes all the same (a draw's pictures, with the ad
    // come right after its show).
    ++covered_frames_;
    painter_.let_go_idle(shown_frames(), frame_);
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

  if (dirty_ || changed_) present_or_hold();
  if (options_.pace) {
    // Rounded up: waking a little late costs nothing (the clock keeps the
    // time), spinning through the last fraction of a millisecond costs a core.
    const double wait = clock_.until_next() - (now_seconds() - last_time_);
    if (wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
  }
  return true;
}

void SdlGame::run_frames(int count) {
  resume_if_arrived();
  if (options_.present_each_frame && count > 1) {
    for (int i = 0; i < count; ++i) run_frames(1);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (paused() || overlay_active() || quit_) return;
    keno::FrameInput input = std::exchange(pending_, keno::FrameInput{});
    const bool touched = !input.touches.empty();
    // Only the last frame of a batch is seen; the others need not draw.
    if (i < count - 1) {
      app_->frame(input, unseen_);
      if (touched) touched_frame_ = app_->world().frame_number();
      focus_.after_frame(app_->context());
      continue;
    }
    app_->frame(input, frame_);
    if (touched) touched_frame_ = app_->world().frame_number();
    focus_.after_frame(app_->context());
    focus_.draw_ring(app_->context(), frame_);
    // Most of the time the screen stands still: a frame drawn exactly as the
    // one on show is not painted again.
    if (!(frame_ == painter_.window_frame())) changed_ = true;
  }
  // Between frames there is time to make textures of what was decoded ahead,
  // and to let go of what has not been on screen for a while.
  painter_.images().adopt_decoded(renderer_.get(), ImageBank::adopt_at_once);
  painter_.let_go_idle(shown_frames(), frame_);
  if (options_.present_each_frame && changed_) present_or_hold();
}

void SdlGame::present_or_hold() {
  if (holding_) return;
  if (!painter_.awaits(frame_)) {
    present();
    return;
  }
  // Never a screen drawn without its pictures: the game stops on this frame
  // (its sounds with it) until they are there, as when paused.
  holding_ = true;
  set_paused(PauseState::Arriving, true);
  if (options_.on_hold) options_.on_hold(true);
}

bool SdlGame::resume_if_arrived() {
  if (!holding_ || painter_.awaits(frame_)) return false;
  holding_ = false;
  // Owing nothing for the wait, as after any pause.
  set_paused(PauseState::Arriving, false);
  if (options_.on_hold) options_.on_hold(false);
  if (paused()) return false;
  present();
  return true;
}

void SdlGame::pictures_arrived() {
  std::vector<std::string> problems;
  painter_.images().arrived(problems);
  painter_.text_cache().arrived(problems);
  audio_.arrived(options_.asset_dir / "sounds", problems);
  for (const std::string& p : problems) report(p);
}

void SdlGame::handle_event(const SDL_Event& event) {
  // A click or a touch reaches only a window on screen: whatever the window
  // and app events said before (some never come, without a window manager),
  // the app is back, and the input counts.
  if (is_pointer_input(event)) {
    set_paused(PauseState::Hidden, false);
    set_paused(PauseState::Background, false);
  }
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      set_paused(PauseState::Background, true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      set_paused(PauseState::Background, false);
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
    case SDL_CONTROLLERDEVICEADDED:
      open_gamepad(event.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = gamepads_.begin(); it != gamepads_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != event.cdevice.which)
          continue;
        SDL_GameControllerClose(*it);
        gamepads_.erase(it);
        break;
      }
      return;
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

  const GameInput input = translate_event(event, window_size(), &stick_);
  switch (input.kind) {
    case GameInput::Kind::touch:
      focus_.touched();
      pending_.touches.push_back({input.x, input.y});
      return;
    case GameInput::Kind::command:
      focus_.press(input.command, app_->context(), pending_);
      return;
    case GameInput::Kind::back:
      pending_.back = true;
      return;
    case GameInput::Kind::screenshot:
      save_screenshot_to_dir();
      return;
    case GameInput::Kind::nothing:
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
      set_paused(PauseState::Hidden, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      // Drawn on screen: shown again, whichever of these events the window
      // system sends for it.
      set_paused(PauseState::Hidden, false);
      dirty_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      dirty_ = true;
      break;
    default:
      break;
  }
}

void SdlGame::set_paused(PauseState::Reason reason, bool on) {
  if (!pause_.set(reason, on)) return;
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

WindowSize SdlGame::window_size() const {
  WindowSize size;
  SDL_GetWindowSize(window_.get(), &size.window_w, &size.window_h);
  SDL_GetRendererOutputSize(renderer_.get(), &size.output_w, &size.output_h);
  return size;
}

Viewport SdlGame::window_viewport() const {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
  return fit_viewport(out_w, out_h, logical_width, logical_height);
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
  // Only a changed frame over the game's own last picture is painted where
  // it changed; after anything else (an overlay, a resize, the window
  // uncovered) the whole window is painted.
  const bool overlay = overlay_active();
  painter_.paint_window(renderer_.get(), window_viewport(), frame_,
                        dirty_ || overlay || overlay_shown_);
  overlay_shown_ = overlay;
  if (overlay) {
    SDL_RenderSetViewport(renderer_.get(), nullptr);
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    const Viewport vp = window_viewport();
    ads_->overlay()->render(renderer_.get(), SDL_Rect{vp.x, vp.y, vp.w, vp.h});
  }
  // The software renderer paints into the window's own pixels, and a
  // present hands every one of them to the window system: of a partial
  // paint only its areas are handed over.
  bool presented = false;
  if (software_ && !overlay && !painter_.painted_whole()) {
    const std::vector<SDL_Rect>& areas = painter_.painted_areas();
    presented =
        SDL_RenderFlush(renderer_.get()) == 0 &&
        (areas.empty() || SDL_UpdateWindowSurfaceRects(window_.get(), areas.data(),
                                                       static_cast<int>(areas.size())) == 0);
  }
  if (!presented) SDL_RenderPresent(renderer_.get());
  if (options_.presented)
    options_.presented(overlay || painter_.painted_whole(), painter_.painted_areas(),
                       painter_.painted_names(), painter_.painted_repeats());
  ++presents_;
  dirty_ = false;
  changed_ = false;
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
  // The window's picture is not touched, but it is repainted to be sure.
  return export_png(
      renderer_.get(), w, h,
      [&] {
        paint_into(vp);
        dirty_ = true;
      },
      path);
}

void SdlGame::save_screenshot_to_dir() {
  if (options_.screenshot_dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(options_.screenshot_dir, ec);
  const std::filesystem::path path =
      next_screenshot_path(options_.screenshot_dir, screenshot_count_);
  if (save_png(path)) std::fprintf(stderr, "keno: saved %s\n", path.c_str());
}

bool SdlGame::activate(std::string_view name) {
  if (!app_ || paused() || overlay_active() || quit_) return false;
  const std::optional<keno::Touch> at = keno::touch_point(app_->world(), name);
  if (!at) return false;
  pending_.touches.push_back(*at);
  return true;
}

void SdlGame::open_gamepad(int device) {
  if (!SDL_IsGameController(device)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
  for (SDL_GameController* pad : gamepads_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(device)) gamepads_.push_back(pad);
}

std::uint64_t SdlGame::clock_seed() {
  if (options_.seed) return *options_.seed;
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count());
  return nanos ^ (SDL_GetPerformanceCounter() << 17);
}

}  // namespace keno::sdl
