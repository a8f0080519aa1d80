/*
 * Measures text from the advance table alone: text_box splits a text at each '#', takes the widest
 * text_width among the lines and places the box by the alignment.
 */
#include "runtime/font_metrics.hpp"

#include <algorithm>

#include "runtime/fonts.hpp"

namespace keno {

const FontMetrics* find_font_metrics(int font) {
  for (const FontMetrics& m : font_metrics())
    if (m.number == font) return &m;
  return nullptr;
}

double text_width(int font, std::string_view text, double xscale) {
  const FontMetrics* m = find_font_metrics(font);
  if (!m) return 0;
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      width += m->advance[c - 32];
      ++i;
      continue;
    }
    // One UTF-8 sequence: its length from the lead byte.
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A stray continuation byte counts as one character and substr clips a sequence cut short, so
    // the loop still advances and ends.
    if (text.substr(i, len) == "\xC2\xA2")
      width += m->cent_advance;
    else
      width += m->size;
    i += len;
  }
  return width * xscale;
}

TextBox text_box(const TextDraw& t) {
  const FontMetrics* m = find_font_metrics(t.font);
  const FontInfo* info = find_font(t.font);
  if (!m || !info) return {t.x, t.y, t.x, t.y};
  double widest = 0;
  int lines = 0;
  std::string_view rest = t.text;
  // Empty text still counts as one line, and "A#" as two.
  while (true) {
    const std::size_t hash = rest.find('#');
    widest = std::max(widest, text_width(t.font, rest.substr(0, hash), t.xscale));
    ++lines;
    if (hash == std::string_view::npos) break;
    rest.remove_prefix(hash + 1);
  }
  double x1 = t.x;
  if (t.align == Align::Centre) x1 = t.x - widest / 2;
  if (t.align == Align::Right) x1 = t.x - widest;
  // Three lines of font 0 take 2 x 20 plus one rendered height, times yscale; the widths already
  // hold xscale.
  const double height = ((lines - 1) * info->line_height + m->height) * t.yscale;
  return {x1, t.y, x1 + widest, t.y + height};
}

std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up would sign-extend without the cast and change the
    // hash.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h;
}

}  // namespace keno
