// The sound option as the play screen's sounds obey it.
#pragma once

#include <string_view>

#include "runtime/world.hpp"
#include "state/game.hpp"

namespace keno {

// Play-screen sounds play only while sound is on.
inline void play_if_music(Context& ctx, std::string_view sound) {
  if (ctx.game.state.music == 1) ctx.audio.play(sound);
}

}  // namespace keno
