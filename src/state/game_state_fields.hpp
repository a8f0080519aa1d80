// Every GameState field by its name, for the tools and probes that read or
// set the game's state from outside (scripts, a page's tests): the names of
// the struct ("credit", "bet", ...) and the numbered entries of its arrays as
// the name and the index ("n17", "z3", "hitball5", "ball7", "ball10h8").
#pragma once

#include <span>
#include <string_view>

#include "state/game_state.hpp"

namespace keno {

// One field that is not an array: a whole number or an amount.
struct GameStateField {
  const char* name;
  int GameState::*whole = nullptr;
  double GameState::*amount = nullptr;
};

// The fields that are not arrays, in the order of GameState.
std::span<const GameStateField> game_state_fields();

// Where a field named so lives in `s`; neither pointer set when no field, or
// no entry of an array within its numbered range, is named so.
struct GameStateFieldRef {
  int* whole = nullptr;
  double* amount = nullptr;

  explicit operator bool() const { return whole || amount; }
  double get() const { return whole ? *whole : *amount; }
  // A whole number takes the value truncated, as a script's "bet=5.9" means 5.
  void set(double v) const {
    if (whole)
      *whole = static_cast<int>(v);
    else
      *amount = v;
  }
};

GameStateFieldRef find_field(GameState& s, std::string_view name);

}  // namespace keno
