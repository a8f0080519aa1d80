/*
 * Decides whether the bytes of a save file are text and salvages the good lines when they are not.
 * The whole content is tested first; only if that fails does the same test run again line by line.
 */
#include "state/save_text.hpp"

namespace keno {

bool is_text(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
      ++p;
      continue;
    }
    // The shortest form only, no surrogates, nothing above U+10FFFF.
    std::size_t more = 0;
    // These bounds apply to the second byte only. For example, E0 80 80 fails because 80 is below
    // A0, the lowest second byte allowed after E0.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (static_cast<std::size_t>(end - p) <= more) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (std::size_t i = 2; i <= more; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += more + 1;
  }
  return true;
}

std::string text_lines(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Cutting at these bytes cannot split a valid UTF-8 character, whose later bytes are all 0x80
    // or above.
    auto end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // CR LF counts as one ending; otherwise each pair would add an empty line.
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    if (!is_text(line)) continue;
    out += line;
    // Whatever ending the line had, even none, it gets a line feed.
    out += '\n';
  }
  return out;
}

std::string readable_part(std::string content, bool& damaged) {
  while (!content.empty() && content.back() == '\0') content.pop_back();
  damaged = !is_text(content);
  return damaged ? text_lines(content) : content;
}

}  // namespace keno
