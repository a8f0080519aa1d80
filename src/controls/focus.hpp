// The keyboard's and the gamepad's way into the game: a focus that moves over
// the screen's controls as the screen description lists them (on the play
// screen over the board as its 10 x 8 grid too), and commands that become
// exactly what a finger or the back key would do: a touch at the centre of
// the focused control, or of the control a shortcut stands for, refusals
// included. Nothing here touches GameState or the world.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/screen_description.hpp"
#include "runtime/world.hpp"

namespace keno {

struct KeyCommand {
  enum class Kind {
    next,      // Tab
    previous,  // Shift+Tab
    left,
    right,
    up,
    down,
    activate,  // Enter, Space, the gamepad's A
    back,      // Escape, Backspace, the device's back key, the gamepad's B
    shortcut,  // a letter of the play screen; the gamepad's Start is START
  };
  Kind kind = Kind::activate;
  char letter = 0;  // of a shortcut: 's', 'q', 'e', 'b', 'm', 'x', 'n', 'c'
};

// The object a shortcut letter touches on the play screen; "" for none.
std::string_view shortcut_target(char letter);

// The line the help screen shows about the keys.
std::string_view keys_help_text();

class Focus {
 public:
  // A key or a gamepad button: adds the touch or the back key it stands for
  // to `input`, or moves the focus. Any command shows the ring.
  void press(const KeyCommand& command, Context& ctx, FrameInput& input);
  // A finger or a click: the ring goes until the next key.
  void touched() { shown_ = false; }
  // Focus on the control of that name, the ring shown (a screen reader's or
  // the web page's own focus moved there); nothing when it is not on screen.
  void focus_on(Context& ctx, std::string_view name);
  // After every frame: a screen entered afresh (even the one just left)
  // starts with no focus.
  void after_frame(const Context& ctx);

  // The focused control's name ("" for none) on the screen as it stands.
  const std::string& focused() const { return focused_; }
  bool shown() const { return shown_; }
  // Where the ring goes: the focused control's area, while it is shown and
  // the control is on screen.
  std::optional<Rect> ring(const Context& ctx) const;
  // The ring drawn over a frame's picture: an outline outside the area,
  // light within dark, so that it shows on every background.
  void draw_ring(const Context& ctx, Canvas& canvas) const;

 private:
  void follow_screen(const ScreenInfo& info);
  void move(const ScreenInfo& info, KeyCommand::Kind kind);

  std::string screen_;
  std::string focused_;
  Rect last_area_{};  // of the control focused last, to go on from when it goes
  bool shown_ = false;
};

}  // namespace keno
