#include "presentation/win_show.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "game/common.hpp"
#include "game/layout.hpp"
#include "game/paytable.hpp"
#include "runtime/image_table.hpp"
#include "state/game.hpp"

namespace keno {

namespace {

// Its timeline in frames, by tier: the count-up, then the banner holds over
// the board, then it flies to the top band in `fly` frames. The larger the
// pay, the longer the board waits: at most four seconds for a top award.
struct Timeline {
  int count_up, hold;
};
constexpr Timeline ordinary{40, 50};  // 1.5 s over the board
constexpr Timeline big{90, 60};       // 2.5 s
constexpr Timeline top{150, 90};      // 4 s
constexpr int zoom = 14;              // the banner's entrance
constexpr int fly = 24;

const Timeline& timeline(WinTier t) {
  if (t == WinTier::TopAward) return top;
  if (t == WinTier::BigWin) return big;
  return ordinary;
}

// The banner image's own geometry: its box, and the window of the amount.
constexpr double banner_w = 440, banner_h = 176;
constexpr double window_mid_y = 109;
constexpr double digit_w = 34, digit_h = 48;
constexpr double digit_advance = 30, comma_advance = 14;
constexpr int comma_frame = 10;

// Over the board's centre first; settled in the top band's free left part
// (the offer's buttons are gone once a game is paid) at a size that fits it.
constexpr double show_x = (layout::board_x + layout::board_x + 10 * layout::cell_w) / 2;
constexpr double show_y = (layout::board_y + layout::board_y + 8 * layout::cell_h) / 2;
constexpr double settled_x = 348, settled_y = 46;
constexpr double settled_scale = 0.46;

// Drawn at its own size: a software renderer blends an image drawn larger
// than it is many times slower.
constexpr double rays_w = 480, rays_h = 264;

// Glints around the banner: offsets from its centre (in banner units) and a
// phase each, so they never all flare at once.
struct Glint {
  double dx, dy;
  int phase;
};
constexpr std::array<Glint, 8> glints{{{-200, -70, 0},
                                       {-120, 78, 7},
                                       {-20, -86, 3},
                                       {90, 82, 11},
                                       {196, -60, 5},
                                       {214, 30, 9},
                                       {-214, 20, 2},
                                       {150, -84, 13}}};
constexpr int glint_frames = 6;  // then as long again unseen

// Coins over the board for the big win and the top award: where each falls,
// how fast and how late it starts. A fixed table: the show must not draw on
// the game's random source.
struct Coin {
  double x;
  double speed;
  int delay;
};
constexpr std::array<Coin, 24> coins{{
    {226, 6.0, 0},  {262, 7.5, 31}, {300, 5.5, 12}, {338, 8.0, 44}, {372, 6.5, 5},  {410, 7.0, 22},
    {446, 5.0, 38}, {484, 8.5, 9},  {520, 6.0, 27}, {556, 7.5, 2},  {592, 5.5, 35}, {628, 8.0, 16},
    {664, 6.5, 48}, {700, 7.0, 7},  {244, 5.0, 55}, {318, 8.5, 60}, {392, 6.0, 52}, {466, 7.5, 66},
    {538, 5.5, 58}, {610, 8.0, 70}, {682, 6.5, 63}, {708, 7.0, 75}, {282, 6.0, 80}, {574, 7.5, 84},
}};
constexpr int big_win_coins = 12;
constexpr double coin_size = 32;
// They fall inside the board's frame, clear of the prompt line under it.
constexpr double coin_top = layout::board_y;
constexpr double coin_bottom = layout::board_y + 8 * layout::cell_h - coin_size;
constexpr int coin_frames = 8;

double ease_out_back(double t) {
  const double c = 1.7, u = t - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}

double smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

int tier_index(WinTier t) {
  if (t == WinTier::TopAward) return 2;
  if (t == WinTier::BigWin) return 1;
  return 0;
}

}  // namespace

WinTier win_tier(int spots, int hits) {
  const int m = Paytable::multiplier(spots, hits);
  if (m <= 0) return WinTier::None;
  if (hits == spots) return WinTier::TopAward;
  if (m >= big_win_multiple) return WinTier::BigWin;
  return WinTier::Win;
}

std::string win_amount_text(int amount) {
  std::string digits = std::to_string(amount);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<std::size_t>(i)];
  }
  return out;
}

WinShow::WinShow(const bool* reduced_motion) : Object("WinShow"), reduced_motion_(reduced_motion) {
  set_layer(layout::layer_win_show);
  banner_ = find_image("winbanner");
  digits_ = find_image("windigits");
  sparkle_ = find_image("winsparkle");
  coin_ = find_image("wincoin");
  rays_ = find_image("winrays");
}

int WinShow::settled_at() const {
  const Timeline& t = timeline(tier_);
  return t.count_up + t.hold + fly;
}

int WinShow::shown_amount() const {
  if (age_ < 0) return 0;
  const int n = timeline(tier_).count_up;
  if (age_ >= n) return amount_;
  return static_cast<int>(static_cast<std::int64_t>(amount_) * age_ / n);
}

void WinShow::on_update(Context& ctx) {
  const GameState& s = ctx.game.state;
  // A game's pay stands in PAID from its settlement to the next START; the
  // result marker goes earlier with erase and quick pick. The show lasts
  // while both stand.
  if (s.paid <= 0 || !ctx.world.exists("Crown")) {
    tier_ = WinTier::None;
    age_ = -1;
    return;
  }
  if (tier_ == WinTier::None) {
    tier_ = win_tier(s.numberspicked, s.hit);
    if (tier_ == WinTier::None) tier_ = WinTier::Win;  // a pay the table cannot give
    amount_ = s.paid;
    age_ = 0;
  } else if (age_ < settled_at()) {
    ++age_;
  }
  // Settled at once, and it stays so: the last frame of the show is still.
  if (reduced_motion_ && *reduced_motion_) age_ = settled_at();
}

void WinShow::on_draw(Context&, Canvas& canvas) {
  if (age_ < 0 || banner_ < 0) return;
  const Timeline& t = timeline(tier_);
  const int hold_end = t.count_up + t.hold;
  const bool over_board = age_ < hold_end;

  // Where the banner stands and how large it is.
  double cx = show_x, cy = show_y, scale = 1;
  if (age_ < zoom) {
    scale = 0.3 + 0.7 * ease_out_back(static_cast<double>(age_) / zoom);
  } else if (!over_board) {
    const double k = smoothstep(static_cast<double>(age_ - hold_end) / fly);
    cx = show_x + (settled_x - show_x) * k;
    cy = show_y + (settled_y - show_y) * k;
    scale = 1 + (settled_scale - 1) * k;
  }

  if (over_board) {
    if (rays_ >= 0) canvas.image(rays_, (age_ / 5) % 4, show_x - rays_w / 2, show_y - rays_h / 2);
    const int n = tier_ == WinTier::TopAward ? static_cast<int>(coins.size())
                  : tier_ == WinTier::BigWin ? big_win_coins
                                             : 0;
    for (int i = 0; i < n && coin_ >= 0; ++i) {
      const Coin& c = coins[static_cast<std::size_t>(i)];
      const int since = age_ - c.delay;
      if (since < 0) continue;
      const double fall = coin_bottom - coin_top;
      const double coin_y = coin_top + std::fmod(since * c.speed, fall);
      canvas.image(coin_, (since / 3 + i) % coin_frames, c.x, coin_y);
    }
  }

  const int light = (age_ / (over_board ? 8 : 20)) % 2;
  canvas.image(banner_, tier_index(tier_) * 2 + light, cx - banner_w * scale / 2,
               cy - banner_h * scale / 2, scale, scale);

  if (digits_ >= 0) {
    const std::string text = win_amount_text(shown_amount());
    double width = 0;
    for (char ch : text) width += ch == ',' ? comma_advance : digit_advance;
    width += digit_w - digit_advance;
    double dx_run = cx - width * scale / 2;
    const double digit_y = cy + (window_mid_y - banner_h / 2 - digit_h / 2) * scale;
    for (char ch : text) {
      const bool comma = ch == ',';
      const double dx = comma ? (comma_advance - digit_w) / 2 : 0;
      canvas.image(digits_, comma ? comma_frame : ch - '0', dx_run + dx * scale, digit_y, scale,
                   scale);
      dx_run += (comma ? comma_advance : digit_advance) * scale;
    }
  }

  if (over_board && sparkle_ >= 0)
    for (const Glint& g : glints) {
      const int f = (age_ / 3 + g.phase) % (2 * glint_frames);
      if (f >= glint_frames) continue;
      canvas.image(sparkle_, f, cx + g.dx * scale - 18, cy + g.dy * scale - 18);
    }
}

}  // namespace keno
