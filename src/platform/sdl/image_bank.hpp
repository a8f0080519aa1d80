// The images of the image table as textures: assets/images/<name>.png, a
// horizontal strip of `frames` frames of width x height each.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/sdl_handles.hpp"

namespace keno::sdl {

class ImageBank {
 public:
  // Loads every image of the table. A file that is missing, unreadable or not
  // the size the table gives adds a message naming it to `problems`; the
  // image then draws as nothing.
  void load(SDL_Renderer* renderer, const std::filesystem::path& image_dir,
            std::vector<std::string>& problems);

  // Frame `frame` (wrapped to the strip) with its top-left corner at logical
  // (x, y); a negative scale mirrors the image about that corner.
  void draw(SDL_Renderer* renderer, const Viewport& vp, int image, int frame, double x, double y,
            double xscale, double yscale) const;

 private:
  struct Image {
    TexturePtr texture;
    std::vector<bool> empty_frames;  // wholly transparent: nothing to draw
  };
  std::vector<Image> images_;  // by image-table index
};

}  // namespace keno::sdl
