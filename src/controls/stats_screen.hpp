// The stats screen StatsRoom, reached from the help screen by Stats: the
// lifetime figures, the figures by spot count beside the exact returns of the
// paytable, the 10-spot hits, this session, and the recall of the last ten
// games, a page at a time. It only reads GameState and the player's record.
#pragma once

#include <array>
#include <string_view>

#include "runtime/world.hpp"

namespace keno {

struct GameState;

inline constexpr std::string_view stats_screen = "StatsRoom";

// Pages: the figures first, then the recall, two games a page.
constexpr int games_per_recall_page = 2;
int stats_page_count(int games_recorded);

// Returns of the paytable in percent, per spot count 3 ... 10, as the par
// sheet computes them exactly.
struct PaytableReturns {
  std::array<double, 11> declined{};  // the extra draw never bought
  std::array<double, 11> best{};      // bought exactly when it is worth more
};
PaytableReturns paytable_returns();

// On the help screen: to the stats screen.
class Stats final : public Object {
 public:
  Stats();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

// The stats screen's controller: the back key and every text of the page
// shown.
class ControllerStats final : public Object {
 public:
  ControllerStats();
  void on_create(Context& ctx) override;
  void on_update(Context& ctx) override;
  void on_draw(Context& ctx, Canvas& canvas) override;

  int page() const { return page_; }  // 0 the figures, then the recall
  int page_count(const Context& ctx) const;
  // Turns the page; false (nothing changes) beyond the first or the last.
  bool turn(const Context& ctx, int by);

 private:
  int page_ = 0;
  PaytableReturns returns_;
};

// Back to the help screen.
class StatsReturn final : public Object {
 public:
  StatsReturn();
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

// The page before and after; refused, silently, at the first and the last.
class StatsPrev final : public Object {
 public:
  StatsPrev();
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

class StatsNext final : public Object {
 public:
  StatsNext();
  void on_update(Context& ctx) override;
  bool has_touch() const override { return true; }
  void on_touch(Context& ctx) override;
};

void build_stats_screen(World& world);

}  // namespace keno
