// The game's own part of what a handler reaches: the runtime carries it in
// every context without knowing what it holds.
#pragma once

#include <string>

#include "state/game_state.hpp"

namespace keno {

class SaveFile;
class PlayRecord;

// Build settings the game reads (never shown, never logged).
struct AdSettings {
  std::string interstitial_id;
  std::string app_id;
};

struct Game {
  GameState& state;
  SaveFile& save;
  const AdSettings& ad_settings;
  PlayRecord* record = nullptr;  // none where no record is kept
};

}  // namespace keno
