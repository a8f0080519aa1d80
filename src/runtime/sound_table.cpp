#include "runtime/sound_table.hpp"

namespace keno {

std::span<const SoundInfo> sound_table() {
  // The title's touches (PLAY, INFO, a denomination) all sound MenuSelect.
  static constexpr SoundInfo all[] = {
      {"MenuSelect", true}, {"Ding"}, {"Dong"}, {"Win"}, {"WinJackpot"}, {"Lose"},
      {"ExtraDrawChance"},
  };
  return all;
}

}  // namespace keno
