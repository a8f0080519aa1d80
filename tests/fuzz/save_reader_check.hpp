// One save-file text through what the game does with it, in three depths.
// Shared by the fuzz targets and the test that replays their corpus.
#pragma once

#include <string>
#include <string_view>

namespace keno::fuzz {

// "" when every invariant holds, else the first one broken.

// The reader and writer alone: an opening reads every saved key as the file
// holds it (setting aside a file that cannot be ours), a write of every key
// gives a file every reader reads alike without losing anything, and the
// next opening reads it back. Cheap enough to fuzz fast.
std::string check_reader_text(std::string_view file);

// The launch sequence over the file (on its own, without the screens): every
// field by the rules, then every key written and read back at the next launch.
std::string check_launch_text(std::string_view file);

// "" when the whole game's launch (the title screen started and a few frames
// run) leaves the same fields and the same file as the launch sequence alone.
std::string check_game_launch(std::string_view file);

}  // namespace keno::fuzz
