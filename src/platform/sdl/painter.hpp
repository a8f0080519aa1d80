// Paints a kept frame (a DisplayList) with SDL_Renderer into the current
// render target: the window, or a texture for a screenshot.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/display_list.hpp"
#include "platform/sdl/image_bank.hpp"
#include "platform/sdl/text_cache.hpp"

namespace keno::sdl {

class Painter {
 public:
  // Loads the images and fonts under `asset_dir`; every file that is missing
  // or wrong adds a message to `problems`.
  void load(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
            std::vector<std::string>& problems);

  // Makes every texture anew after the renderer lost them.
  void reload(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
              std::vector<std::string>& problems);

  // Clears the target to black (the letterbox bars) and paints the frame
  // inside `vp`, clipped to it.
  void paint(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame);

  TextCache& text_cache() { return text_; }

 private:
  ImageBank images_;
  TextCache text_;
};

}  // namespace keno::sdl
