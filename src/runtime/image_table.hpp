// Metadata of every image the game shows. The headless build uses it as is;
// the SDL backend loads assets/images/<name>.png, a horizontal strip of
// `frames` frames of width x height each, and checks it against this table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace keno {

// When the game may draw an image, which is when a host that holds images
// (decoded pixels, textures) needs it held: the game's decision, stated with
// each image, so that no host guesses it from the image's size or name.
enum class Residency : std::uint8_t {
  Always,      // any time: held from its first draw on
  Screen,      // while it is on screen, its screen's (a background), or
               // only now and then: decoded as it first shows, let go with
               // the first frame that does not show it
  AroundDraw,  // during a draw and the show after it: held from the moment a
               // draw begins (Host::draw_begins) until a while after it ends
               // and nothing draws it
};

struct ImageInfo {
  std::string_view name;
  int frames;
  int width;
  int height;
  Residency residency = Residency::Always;
  // Drawn on the title screen, the launch's first: a host that gets the
  // pictures in parts (a web page over a slow line) gets these first and
  // the others while the title shows.
  bool title = false;
};

// The images of the table that the title screen draws (`title`), and the
// others, by index into image_table().
std::span<const int> title_images();
std::span<const int> later_images();

std::span<const ImageInfo> image_table();

// A screen's backdrop whose art goes on beyond the logical screen, on a
// window of another shape: `art` is that art over the logical screen widened
// by `margin_x` on the left and right and `margin_y` above and below, drawn
// stretched to that size. What the logical screen shows is the backdrop's
// own; the art shows only where the window has room beyond it.
struct Surround {
  std::string_view backdrop;
  std::string_view art;
  int margin_x;
  int margin_y;
};
std::span<const Surround> surrounds();
// Index into image_table(), or -1 when no image has that name.
int find_image(std::string_view name);

}  // namespace keno
