#include "controls/focus.hpp"

#include <cmath>
#include <limits>

#include "controls/screens.hpp"

namespace keno {

namespace {

struct Shortcut {
  char letter;
  const char* target;
};

constexpr Shortcut shortcuts[] = {
    {'s', "StartRoll"},        {'q', "QuickPick"},      {'e', "Erase"},
    {'b', "BetOne"},           {'m', "BetMax"},         {'x', "Additional"},
    {'n', "CancelAdditional"}, {'c', "OpenButtonLong"},
};

double centre_x(const Rect& r) {
  return (r.x1 + r.x2) / 2;
}
double centre_y(const Rect& r) {
  return (r.y1 + r.y2) / 2;
}

int index_of(const ScreenInfo& info, std::string_view name) {
  for (std::size_t i = 0; i < info.controls.size(); ++i)
    if (info.controls[i].name == name) return static_cast<int>(i);
  return -1;
}

// The control nearest to `from` in a direction: straight along it counts
// once, off to the side twice, so that a grid's neighbour wins over its
// diagonal and a row of buttons is walked in order. Only what lies within
// a wide cone that way counts: from the board's left edge, left leads
// nowhere rather than down to the console. Up and down, where the board
// and the console meet off centre, fall back on the whole half. -1 for
// none that way.
int nearest(const ScreenInfo& info, const Rect& from, double dx, double dy, int skip) {
  int best = -1, best_wide = -1;
  double best_score = std::numeric_limits<double>::infinity(), best_wide_score = best_score;
  for (std::size_t i = 0; i < info.controls.size(); ++i) {
    if (static_cast<int>(i) == skip) continue;
    const Rect& r = info.controls[i].area;
    const double ox = centre_x(r) - centre_x(from), oy = centre_y(r) - centre_y(from);
    const double along = ox * dx + oy * dy;
    if (along <= 1) continue;
    const double side = std::abs(ox * dy - oy * dx);
    const double score = along + 2 * side;
    if (side <= 2 * along && score < best_score) {
      best_score = score;
      best = static_cast<int>(i);
    }
    if (score < best_wide_score) {
      best_wide_score = score;
      best_wide = static_cast<int>(i);
    }
  }
  if (best < 0 && dy != 0) return best_wide;
  return best;
}

void outline(Canvas& canvas, const Rect& r, double width, std::uint32_t colour) {
  canvas.rect({r.x1, r.y1, r.x2, r.y1 + width, colour});
  canvas.rect({r.x1, r.y2 - width, r.x2, r.y2, colour});
  canvas.rect({r.x1, r.y1 + width, r.x1 + width, r.y2 - width, colour});
  canvas.rect({r.x2 - width, r.y1 + width, r.x2, r.y2 - width, colour});
}

Rect grown(const Rect& r, double by) {
  return {r.x1 - by, r.y1 - by, r.x2 + by, r.y2 + by};
}

}  // namespace

std::string_view shortcut_target(char letter) {
  for (const Shortcut& s : shortcuts)
    if (s.letter == letter) return s.target;
  return {};
}

std::string_view keys_help_text() {
  return "KEYS: Tab or the arrows move, Enter or Space touches, Esc or Backspace goes back#"
         "PLAY SCREEN: S START   Q QUICK PICK   E ERASE   B BET ONE   M BET MAX   C CREDIT#"
         "EXTRA DRAW: X BUY   N NO THANKS      GAMEPAD: D-pad moves, A touches, B back, Start";
}

void Focus::focus_on(Context& ctx, std::string_view name) {
  const ScreenInfo info = describe_screen(ctx);
  const int at = index_of(info, name);
  if (at < 0) return;
  screen_ = info.screen;
  focused_ = info.controls[static_cast<std::size_t>(at)].name;
  last_area_ = info.controls[static_cast<std::size_t>(at)].area;
  shown_ = true;
}

void Focus::after_frame(const Context& ctx) {
  if (ctx.world.screen() == screen_) return;
  screen_ = ctx.world.screen();
  focused_.clear();
  last_area_ = Rect{};
}

void Focus::follow_screen(const ScreenInfo& info) {
  if (info.screen != screen_) {
    screen_ = info.screen;
    focused_.clear();
    last_area_ = Rect{};
    return;
  }
  // A control that went (BUY once bought) leaves its place to go on from.
  if (!focused_.empty() && index_of(info, focused_) < 0) focused_.clear();
}

void Focus::move(const ScreenInfo& info, KeyCommand::Kind kind) {
  const int count = static_cast<int>(info.controls.size());
  if (count == 0) return;
  const int at = focused_.empty() ? -1 : index_of(info, focused_);
  int to = -1;
  using K = KeyCommand::Kind;
  if (kind == K::next) {
    to = at < 0 ? 0 : (at + 1) % count;
  } else if (kind == K::previous) {
    to = at < 0 ? count - 1 : (at + count - 1) % count;
  } else if (at < 0 && last_area_.x2 <= last_area_.x1) {
    to = 0;  // nothing focused yet: an arrow starts at the first control
  } else {
    const Rect from = at < 0 ? last_area_ : info.controls[static_cast<std::size_t>(at)].area;
    const double dx = kind == K::left ? -1 : kind == K::right ? 1 : 0;
    const double dy = kind == K::up ? -1 : kind == K::down ? 1 : 0;
    to = nearest(info, from, dx, dy, at);
    if (to < 0) to = at;  // at the edge the focus stays
  }
  if (to < 0) return;
  focused_ = info.controls[static_cast<std::size_t>(to)].name;
  last_area_ = info.controls[static_cast<std::size_t>(to)].area;
}

void Focus::press(const KeyCommand& command, Context& ctx, FrameInput& input) {
  const ScreenInfo info = describe_screen(ctx);
  follow_screen(info);
  shown_ = true;
  using K = KeyCommand::Kind;
  switch (command.kind) {
    case K::back:
      input.back = true;
      return;
    case K::activate:
      if (focused_.empty()) return;
      if (const auto at = touch_point(ctx.world, focused_)) input.touches.push_back(*at);
      return;
    case K::shortcut: {
      if (info.screen != play_screen) return;
      const std::string_view target = shortcut_target(command.letter);
      if (target.empty()) return;
      if (const auto at = touch_point(ctx.world, target)) input.touches.push_back(*at);
      return;
    }
    default:
      move(info, command.kind);
      return;
  }
}

std::optional<Rect> Focus::ring(const Context& ctx) const {
  if (!shown_ || focused_.empty() || ctx.world.screen() != screen_) return std::nullopt;
  const Object* o = ctx.world.find(focused_);
  if (!o) return std::nullopt;
  return o->area();
}

void Focus::draw_ring(const Context& ctx, Canvas& canvas) const {
  const std::optional<Rect> area = ring(ctx);
  if (!area) return;
  outline(canvas, grown(*area, 5), 2, 0x000000);
  outline(canvas, grown(*area, 3), 3, 0xFFFFFF);
}

}  // namespace keno
