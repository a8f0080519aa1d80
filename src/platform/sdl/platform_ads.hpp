// The ad service of the SDL build, and the seam where a real one plugs in.
//
// make_platform_ads() (platform_ads.cpp) picks the service of this build once
// the window and renderer exist. A service that shows its ads inside the
// window returns its ModalOverlay from overlay(); the main loop then hands the
// window to it whenever it is active (see modal_overlay.hpp). The identifiers
// passed to init() are build settings: never log or show them.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/modal_overlay.hpp"
#include "runtime/services.hpp"

namespace keno::sdl {

class PlatformAds : public keno::AdService {
 public:
  // What covers the game while an ad shows; nullptr when ads never show in
  // the window.
  virtual ModalOverlay* overlay() { return nullptr; }
  // Work the service does on the main loop (where there are no threads);
  // called once an iteration, between the game's frames.
  virtual void pump() {}
};

// No advertisements: nothing ever becomes ready, so the game never asks to
// show one.
class NoAds final : public PlatformAds {
 public:
  void init(std::string_view, std::string_view) override {}
  void load() override {}
  std::string status() override { return "NotReady"; }
  void show() override {}
};

struct AdEnvironment {
  SDL_Renderer* renderer;
  std::filesystem::path asset_dir;  // assets/, with ads/ inside
};

std::unique_ptr<PlatformAds> make_platform_ads(const AdEnvironment& env);

}  // namespace keno::sdl
