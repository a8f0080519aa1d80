// What a save file may hold, and what is read of one that holds more: the
// rules every storage of the save file applies before the game reads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keno {

// A file larger than this cannot be a save file of ours; it is not even read.
inline constexpr std::uintmax_t max_save_size = 1 << 20;

// What a save file may hold: valid UTF-8 without NUL and without control
// characters other than tab, line feed, carriage return, form feed and
// vertical tab.
bool is_text(std::string_view text);

// The lines of `text` that are text, each with its line ending.
std::string text_lines(std::string_view text);

// What is read of the content of a regular file not over max_save_size: the
// content without NUL bytes at its very end (what a power cut during a write
// that was not made safe leaves), or, when that is not text, its lines that
// are, so that a file damaged in one place keeps the rest of its keys.
// `damaged` tells that the file must be set aside.
std::string readable_part(std::string content, bool& damaged);

}  // namespace keno
