/*
 * Draws one centred line on the title screen when saving has gone wrong, asking the save file and
 * the record afresh at each draw so that the line follows their state without a copy kept here.
 */
#include "controls/save_notice.hpp"

#include "game/layout.hpp"
#include "keno/play_record.hpp"
#include "state/game.hpp"
#include "state/save_file.hpp"

namespace keno {

namespace {

constexpr int notice_font = 2;
constexpr std::uint32_t notice_colour = 0xFFB878;  // soft amber: noticed, not alarming

}  // namespace

std::string save_notice_text(const Context& ctx) {
  if (!ctx.game.save.last_write_ok())
    return "Progress can't be saved: " + ctx.game.save.write_problem();
  if (!ctx.game.save.kept_as().empty())
    return "Your saved game could not be read; it was kept as " + ctx.game.save.kept_as();
  // The record comes last, so it is mentioned only when the save file has nothing to report; a
  // game without a record gives no line for it.
  if (ctx.game.record && !ctx.game.record->last_write_ok())
    return "Your record of games can't be saved: " + ctx.game.record->write_problem();
  return {};
}

SaveNotice::SaveNotice() : Object("SaveNotice") {
  set_layer(layout::layer_texts);
}

void SaveNotice::on_create(Context& ctx) {
  ctx.game.save.title_visit();
}

void SaveNotice::on_update(Context& ctx) {
  ctx.game.save.kept_as_shown();
}

void SaveNotice::on_draw(Context& ctx, Canvas& canvas) {
  std::string notice = save_notice_text(ctx);
  if (notice.empty()) return;
  canvas.text(TextDraw{std::move(notice), notice_font, layout::centre_x, layout::save_notice_y,
                       notice_colour, Align::Centre});
}

}  // namespace keno
