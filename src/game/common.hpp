// Small helpers every game object uses.
#pragma once

#include <string_view>

#include "runtime/frame.hpp"
#include "runtime/world.hpp"
#include "state/game_state.hpp"
#include "state/save_file.hpp"

namespace keno {

constexpr int fps = frames_per_second;

// A delay in seconds as whole frames.
constexpr int frames_of(double seconds) {
  return static_cast<int>(seconds * fps + 0.5);
}

// Play-screen sounds play only while sound is on.
inline void play_if_music(Context& ctx, std::string_view sound) {
  if (ctx.state.music == 1) ctx.audio.play(sound);
}

inline bool ad_break_shown(const Context& ctx) {
  return ctx.world.exists("AdTransparent");
}

}  // namespace keno
