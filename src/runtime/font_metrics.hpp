// Measured widths of the game's fonts, so that code without a text renderer
// (the headless tests) knows how much room every text takes. The table is
// generated from the font files by tools/font_metrics.py.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/services.hpp"

namespace keno {

struct FontMetrics {
  int number;
  std::string_view file;
  int size;
  std::uint64_t file_hash;               // FNV-1a 64 of the whole file
  int ascent;                            // baseline below the top of a line
  int descent;                           // lowest point below the baseline, negative
  int height;                            // height of one rendered line
  int line_skip;                         // the font's own distance between lines
  int cent_advance;                      // U+00A2
  std::array<std::uint8_t, 95> advance;  // ' ' .. '~'
};

std::span<const FontMetrics> font_metrics();
const FontMetrics* find_font_metrics(int font);

// Width of one line of text (no '#') in font `font`, UTF-8; a character the
// table does not hold counts as one em.
double text_width(int font, std::string_view text, double xscale = 1);

struct TextBox {
  double x1, y1, x2, y2;
  bool intersects(const TextBox& o) const {
    return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2;
  }
};

// The box a drawn text covers: its widest line, aligned on its anchor, and
// every line one line height of fonts.hpp below the last.
TextBox text_box(const TextDraw& text);

// 64-bit FNV-1a, the hash of the table's file_hash.
std::uint64_t fnv1a64(std::string_view bytes);

}  // namespace keno
