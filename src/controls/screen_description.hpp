// What the screen says, in words: for a player who cannot see it (a screen
// reader, a braille display), and for the keyboard and the gamepad, which
// move over the same controls. It is read from GameState and the screen's
// objects and changes neither; a control is acted on only by the touch a
// finger would make at the centre of its area (touch_point()).
//
// The description, as JSON text (describe_json()):
//
//   {"screen": "ClassicRoom",            the screen's object name
//    "title": "Play",                    its name in words
//    "controls": [                       in reading (and focus) order
//      {"name": "StartRoll",             the object a touch goes to
//       "label": "START",                the lettering it shows
//       "role": "button" | "toggle" | "cell",
//       "state": {"disabled": false,     it refuses a touch now
//                 "pressed": false},     a toggle on, a cell marked or hit
//       "value": "speed 2 of 3",         only where the control shows a value
//       "x": 734, "y": 550, "w": 96, "h": 84},   its touch area
//      ...],
//    "cells": [                          the board, 1 to 80, on the play screen
//      {"name": "Normal17", "number": 17,
//       "state": "free" | "marked" | "hit" | "drawn",
//       "x": .., "y": .., "w": .., "h": ..}, ...],
//    "figures": [{"label": "Balance", "text": "$500"}, ...],
//    "texts": ["...", ...]}              other texts of the screen, in reading order
//
// Coordinates are units of the 960x640 logical screen, top-left origin. The
// board's cells are controls too (role "cell", label their number): "cells"
// gives the board as a grid, joined to its controls by name. While an ad
// break covers the play screen its controls are the ad break's alone.
//
// The announcements (Announcer): short sentences of what just happened, in
// order, for a live region: "Ball 23, hit", "Ball 41", "4 of 8 hit, paid 20
// credits", "3 of 8 hit, no win", the EXTRA DRAW offer and its price, each
// extra ball, the $500 top-up, the ad break's summary, the saving notice and
// the screen entered. They are found by comparing what a frame changed, so
// nothing of the game announces anything itself.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/world.hpp"

namespace keno {

struct GameState;

struct ControlInfo {
  std::string name;
  std::string label;
  std::string role;  // "button", "toggle" or "cell"
  bool disabled = false;
  bool pressed = false;
  std::string value;  // "" when it shows none
  Rect area;
};

struct CellInfo {
  int number = 0;
  std::string state;  // "free", "marked", "hit" or "drawn"
  Rect area;
};

struct FigureInfo {
  std::string label;
  std::string text;
};

struct ScreenInfo {
  std::string screen;
  std::string title;
  std::vector<ControlInfo> controls;
  std::vector<CellInfo> cells;
  std::vector<FigureInfo> figures;
  std::vector<std::string> texts;
};

// The screen as it stands after the last frame. Reads only (the Context is
// not const because the screens' text functions take it so).
ScreenInfo describe_screen(Context& ctx);
std::string to_json(const ScreenInfo& info);
inline std::string describe_json(Context& ctx) {
  return to_json(describe_screen(ctx));
}

// The screen's name in words ("Title", "Help", "Play", "Stats").
std::string_view screen_title(std::string_view screen);

// Where a finger touches the object of that name: the centre of its area.
// None when no such object is on screen.
std::optional<Touch> touch_point(const World& world, std::string_view name);

// A JSON array of strings.
std::string to_json(const std::vector<std::string>& strings);

// Watches each frame for what it changed and says so.
class Announcer {
 public:
  // The host's frame is bracketed by these two: what a test or a tool sets
  // between frames is never taken for the game's doing.
  void before_frame(Context& ctx);
  void after_frame(Context& ctx);

  // What was announced since the last call, in order.
  std::vector<std::string> take();
  // Announcements nobody takes (a window without a screen reader) are kept
  // only this many.
  static constexpr std::size_t kept = 64;

 private:
  struct Seen {
    std::string screen;
    std::array<int, 24> z{};
    int ispicking = 0, hit = 0, paid = 0, marked = 0;
    double credit = 0;
    bool crown = false, offer = false, ad_summary = false, ad_break = false;
    std::string save_problem;
  };
  Seen look(Context& ctx);
  // What look() asks the world of every frame, twice, looked up by name once.
  struct Keys {
    const World* world = nullptr;
    World::Key crown, offer, ad_break, ad_spinner;
  };
  Keys keys_;
  void say(std::string text);
  void compare(Context& ctx, const Seen& was, const Seen& now);

  Seen before_;
  bool started_ = false;
  bool result_said_ = false;
  std::string last_problem_;
  std::deque<std::string> said_;
};

}  // namespace keno
