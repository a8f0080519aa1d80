// A tool of the web build, run at build time (under node): writes which of
// the game's pictures, sounds and font files go into the page's first
// download (those of the title screen) and which come after the first frame,
// one a line, "title images NAME", "later sounds NAME", "title fonts NAME"
// (a font file's name without its ".ttf"), ..., in their tables' order. The
// split is the game's own (ImageInfo::title, SoundInfo::title,
// FontInfo::title), so it never drifts from what the title draws and plays
// (tests hold the tables to that).
#include <cstdio>
#include <string_view>

#include "runtime/fonts.hpp"
#include "runtime/image_table.hpp"
#include "runtime/sound_table.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_lists OUT_FILE\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const auto line = [out](bool title, const char* kind, std::string_view name) {
    std::fprintf(out, "%s %s %.*s\n", title ? "title" : "later", kind,
                 static_cast<int>(name.size()), name.data());
  };
  for (const keno::ImageInfo& info : keno::image_table()) line(info.title, "images", info.name);
  for (const keno::SoundInfo& info : keno::sound_table()) line(info.title, "sounds", info.name);
  for (const keno::FontInfo& info : keno::fonts) {
    // Several numbered fonts share a file: it is listed once.
    bool seen = false;
    for (const keno::FontInfo& other : keno::fonts) {
      if (&other == &info) break;
      if (other.file == info.file) seen = true;
    }
    std::string_view stem = info.file;
    if (stem.ends_with(".ttf")) stem.remove_suffix(4);
    if (!seen) line(keno::title_font_file(info.file), "fonts", stem);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
