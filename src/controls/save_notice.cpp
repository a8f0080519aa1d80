#include "controls/save_notice.hpp"

#include "game/layout.hpp"
#include "state/save_file.hpp"

namespace keno {

namespace {

constexpr int notice_font = 2;
constexpr std::uint32_t notice_colour = 0xFFB878;  // soft amber: noticed, not alarming

}  // namespace

SaveNotice::SaveNotice() : Object("SaveNotice") {
  set_layer(layout::layer_texts);
}

void SaveNotice::on_draw(Context& ctx, Canvas& canvas) {
  const std::string why = ctx.save.write_problem();
  if (why.empty()) return;
  canvas.text(TextDraw{"Progress can't be saved: " + why, notice_font, layout::centre_x,
                       layout::save_notice_y, notice_colour, Align::Centre});
}

}  // namespace keno
