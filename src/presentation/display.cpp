// The texts of the three screens.
// TODO(screens): the full play-screen display, header and help text.
#include "controls/layout.hpp"
#include "controls/screens.hpp"
#include "keno/common.hpp"
#include "state/number_text.hpp"

namespace keno {

void draw_play_display(Context& ctx, Canvas& canvas) {
  const GameState& s = ctx.state;
  canvas.text({"CREDIT " + number_text(s.credits), 0, 700, 610, 0xFFFF00, Align::Right, 1, 1});
  canvas.text({"BET " + number_text(s.bet) + "   MARKED " + number_text(s.numberspicked) +
                   "   HIT " + number_text(s.hit),
               0, 20, 610, 0xFFFF00, Align::Left, 1, 1});
}

void draw_title_header(Context& ctx, Canvas& canvas) {
  canvas.text({"CREDIT $" + number_text(ctx.state.credit), 0, layout::centre_x, layout::header_y,
               0xFFFF00, Align::Centre, 1, 1});
}

void draw_help_text(Context&, Canvas&) {}

}  // namespace keno
