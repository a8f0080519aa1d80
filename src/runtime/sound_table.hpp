// The sounds the game plays, by name (assets/sounds/<name>.ogg, or .wav),
// and which of them the title screen plays: a host that gets the files in
// parts (a web page over a slow line) gets those first and the others while
// the title shows.
#pragma once

#include <span>
#include <string_view>

namespace keno {

struct SoundInfo {
  std::string_view name;
  bool title = false;
};

std::span<const SoundInfo> sound_table();

}  // namespace keno
