// The game's numbered fonts. A text's anchor is the top of its first line: x is
// its left end, centre or right end by its alignment; '#' starts a new line
// one line height (times the vertical scale) further down.
#pragma once

#include <string_view>

namespace keno {

struct FontInfo {
  int number;
  std::string_view file;  // in assets/fonts
  int size;               // pixel size at scale 1
  int line_height;        // distance between the tops of two lines
};

inline constexpr FontInfo fonts[] = {
    {0, "DejaVuSans-Bold.ttf", 16, 19},
    {1, "DejaVuSans-Bold.ttf", 24, 28},
    {2, "DejaVuSans.ttf", 14, 17},
    {3, "DejaVuSans-Bold.ttf", 22, 26},
    {5, "DejaVuSansCondensed-Bold.ttf", 14, 17},
};

inline constexpr const FontInfo* find_font(int number) {
  for (const FontInfo& f : fonts)
    if (f.number == number) return &f;
  return nullptr;
}

}  // namespace keno
