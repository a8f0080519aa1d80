// A tool of the web build, run at build time (under node): writes which of
// the image table's pictures go into the page's first download (those the
// title screen draws) and which come after the first frame, one picture a
// line, "title NAME" or "later NAME", in the table's order. The split is the
// game's own (ImageInfo::title), so it never drifts from what the title
// draws (a test holds the table to that).
#include <cstdio>

#include "runtime/image_table.hpp"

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
  for (const keno::ImageInfo& info : keno::image_table())
    std::fprintf(out, "%s %.*s\n", info.title ? "title" : "later",
                 static_cast<int>(info.name.size()), info.name.data());
  return std::fclose(out) == 0 ? 0 : 1;
}
