// Metadata of every image the game shows. The headless build uses it as is;
// the SDL backend loads assets/images/<name>.png, a horizontal strip of
// `frames` frames of width x height each, and checks it against this table.
#pragma once

#include <span>
#include <string_view>

namespace keno {

struct ImageInfo {
  std::string_view name;
  int frames;
  int width;
  int height;
};

std::span<const ImageInfo> image_table();
// Index into image_table(), or -1 when no image has that name.
int find_image(std::string_view name);

}  // namespace keno
