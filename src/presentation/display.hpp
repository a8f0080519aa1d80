// The texts of the three screens, drawn by their controllers every frame.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/world.hpp"

namespace keno {

struct GameState;

// The play-screen texts, drawn by ControllerGame every frame.
void draw_play_display(Context& ctx, Canvas& canvas);

// The same drawing, kept from one frame to the next: most frames show the
// same counters, paytable and prompts as the last, and only a change of what
// they show makes them again.
class PlayDisplay {
 public:
  void draw(Context& ctx, Canvas& canvas);

 private:
  // Everything the display shows, exactly (money by its bits).
  using Shown = std::array<std::uint64_t, 15>;
  static Shown shown(Context& ctx);
  bool made_ = false;
  Shown shown_{};
  // The texts in order, and each rectangle with the number of texts drawn
  // before it.
  std::vector<TextDraw> texts_;
  std::vector<std::pair<std::size_t, RectDraw>> rects_;
};
// The prompt line of the play screen; null while a game is in progress.
const char* play_prompt(const GameState& s);

// The two-line header of the title screen.
void draw_title_header(Context& ctx, Canvas& canvas);
// The four paragraphs of the help screen.
void draw_help_text(Context& ctx, Canvas& canvas);

}  // namespace keno
