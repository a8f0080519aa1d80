// The game's numbered fonts. A text's anchor is the top of its first line: x is
// its left end, centre or right end by its alignment; '#' starts a new line
// one line height (times the vertical scale) further down.
//
// The sizes are chosen so that every text of the three screens fits its place
// at its widest (a balance of $99999.99, a payout of 25000, the help text's
// longest line); tests/presentation/text_layout_test.cpp checks that with the widths
// measured from these files. After changing a face or a size, run
// tools/font_metrics.py.
//
// The files are DejaVu faces cut down by tools/install_fonts.sh to printable
// ASCII and the cent sign: a text with any other character draws boxes.
#pragma once

#include <string_view>

namespace keno {

struct FontInfo {
  int number;
  std::string_view file;  // in assets/fonts
  int size;               // pixel size at scale 1
  int line_height;        // distance between the tops of two lines
  // The title screen draws with it (a web page downloads the files of the
  // others after its first frame). The save-file notice's font is not one:
  // it shows rarely, and a title that shows it waits for its file.
  bool title = false;
};

inline constexpr FontInfo fonts[] = {
    {0, "DejaVuSans-Bold-Subset.ttf", 17, 20, true},  // counters, paytable, prompt, header, help
    {1, "DejaVuSans-Bold-Subset.ttf", 24, 28},        // denomination badge, "EXTRA DRAW"
    {2, "DejaVuSans-Subset.ttf", 15, 18},             // the idle advertisement's small lines, notes
    {3, "DejaVuSans-Bold-Subset.ttf", 20, 24},        // price on BUY, the ad-break summary
    {5, "DejaVuSansCondensed-Bold-Subset.ttf", 15, 18},  // counter labels
};

inline constexpr const FontInfo* find_font(int number) {
  for (const FontInfo& f : fonts)
    if (f.number == number) return &f;
  return nullptr;
}

// A file the title screen needs: one of its fonts is a title font.
inline constexpr bool title_font_file(std::string_view file) {
  for (const FontInfo& f : fonts)
    if (f.file == file && f.title) return true;
  return false;
}

}  // namespace keno
