// The images of the image table as textures: assets/images/<name>.png, a
// horizontal strip of `frames` frames of width x height each.
//
// On SDL's software renderer a scaled copy costs several times a plain one,
// and a window larger than 960x640 scales every image every frame. There each
// image is scaled once for the window's scale when first drawn at it, and
// drawn unscaled from then on (up to `max_prescale`, beyond which the copies
// would cost more memory than they save time).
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
            double xscale, double yscale);

  static constexpr double max_prescale = 2.0;

 private:
  struct Image {
    TexturePtr texture;
    std::vector<bool> empty_frames;  // wholly transparent: nothing to draw
    SurfacePtr pixels;               // kept to scale from (software renderer)
    TexturePtr scaled;               // at scaled_for_, made when first needed
    int scaled_w = 0, scaled_h = 0;  // of one frame
    bool scale_failed = false;
  };
  Image* prescaled(Image& img, int image, double scale, SDL_Renderer* renderer);

  std::vector<Image> images_;  // by image-table index
  bool software_ = false;
  double scaled_for_ = 0;
};

}  // namespace keno::sdl
