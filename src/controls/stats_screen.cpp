/*
 * Draws the stats screen from the game state and the play record, and turns its pages. Page 0
 * holds the figures; the pages from 1 on recall finished games, or say that there are none.
 * ControllerStats keeps the page number and the paytable returns worked out at its creation; the
 * two page buttons find it by name and ask it to turn. The record may be null, and its readers
 * here then fall back to zeros or an empty list. Nothing here changes the state or the record.
 */
#include "controls/stats_screen.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/screens.hpp"
#include "game/layout.hpp"
#include "game/palette.hpp"
#include "keno/par_returns.hpp"
#include "keno/play_record.hpp"
#include "runtime/fonts.hpp"
#include "state/game.hpp"
#include "state/number_text.hpp"

namespace keno {
namespace {

using palette::orange;
using palette::white;
using palette::yellow;
constexpr std::uint32_t gold = 0xFFC628;
constexpr std::uint32_t pale = 0xB4C3FF;  // the footnotes, as on the title screen
constexpr std::uint32_t band = 0x0C1640;  // every other row of a table

// The board of a recalled game: a cell's fill, its number's colour, and the
// marks that tell the kinds apart without their colours (red, green and
// orange are one colour to many eyes): a ring round a hit, a dot on a ball
// drawn that missed, a tag in the corner of an extra ball.
enum Mark : unsigned { no_mark = 0, ring_mark = 1, dot_mark = 2, tag_mark = 4 };
// Looks are compared member by member in list_colour(), so the hit looks must stay different from
// the others: two looks with equal members could not be told apart there.
struct Look {
  std::uint32_t fill, number;
  unsigned marks = no_mark;
  std::uint32_t mark_colour = 0xFFFFFF;
  bool operator==(const Look&) const = default;
};
constexpr Look open_look{0x16235E, 0x7F8DC0};
constexpr Look marked_look{0xFFC628, 0x7A0008};
constexpr Look hit_look{0xD2141C, 0xFFFFFF, ring_mark};
// White marks, the default, would hardly show on this pale fill, so the look brings its own dark
// mark colour; extra_hit_look does the same.
constexpr Look drawn_look{0xE6EAF2, 0x101010, dot_mark, 0x101010};
constexpr Look extra_look{0x2E9E3E, 0xFFFFFF, tag_mark | dot_mark};
constexpr Look extra_hit_look{0xFF8A1E, 0x1A0A00, tag_mark | ring_mark, 0x1A0A00};
// A number in the lists beside the board, by what it did.
constexpr std::uint32_t hit_number = 0xFF6A5A;
constexpr std::uint32_t extra_hit_number = palette::orange;

constexpr int value_font = 0;
constexpr int label_font = 5;
constexpr int note_font = 2;

// Where things stand. The panel of the backdrop spans x 24 ... 935 and
// y 20 ... 548, its title down to y 84.
constexpr double left = 48, right = 912;
constexpr double label_dy = layout::label_dy;
constexpr double footer_y = 520;

// Figures page.
constexpr double pair_width = 196, pair_pitch = 220;
constexpr double lifetime_y = 94, lifetime_values_y = 116;
// Eight rows of 21 from y 206 end at 374, just above the ten-spot title at 384; a ninth would run
// into it.
constexpr double spots_y = 146, spots_head_y = 166, spots_row_y = 206, spots_pitch = 21;
// The right ends of the columns; the first, the spot count, is centred there.
constexpr double spots_columns[] = {76, 196, 326, 456, 576, 744, right};
constexpr double tenspot_y = 384, tenspot_labels_y = 406, tenspot_values_y = 424;
// Nine columns are drawn, so the last is centred at 220 + 8 * 80 = 860. A tenth, at 940, would
// fall outside the panel.
constexpr double tenspot_first_x = 220, tenspot_pitch = 80;
constexpr double session_y = 458, session_values_y = 480;

// Recall pages: two panes, each a board on the left and the lists beside it.
constexpr double pane_y[games_per_recall_page] = {92, 306};
// The cell sizes are pitches that include the gap: a cell is painted 24 by 20, and the whole board
// takes 260 by 176. From x 48 it ends at 308, clear of the labels at 330.
constexpr double board_dy = 26, cell_w = 26, cell_h = 22, cell_gap = 2;
constexpr double board_number_scale = 0.72;
constexpr double lists_label_x = 330, lists_x = 440, number_pitch = 34;
constexpr double facts_dy = 26, marks_dy = 52, draw_dy = 78, draw_row2_dy = 100;
constexpr double extra_dy = 126, paid_dy = 152;
// Four facts stand side by side: the last starts at 330 + 3 * 146 = 768 and its value ends at 896,
// inside the right edge at 912.
constexpr double facts_pitch = 146, facts_width = 128;
constexpr double legend_pitch = 150;
constexpr double list_underline_dy = 19;  // below a number of the lists

void put(Canvas& canvas, std::string s, int font, double x, double y, std::uint32_t colour,
         Align align = Align::Left, double scale = 1) {
  canvas.text({std::move(s), font, x, y, colour, align, scale, scale});
}

// A label with its value at the right end of its place.
void pair(Canvas& canvas, const char* label, std::string value, double x, double y,
          double width = pair_width) {
  put(canvas, label, label_font, x, y + label_dy, white);
  // Right-aligned at the end of the place, so a longer value grows left towards its label; nothing
  // cuts it off.
  put(canvas, std::move(value), value_font, x + width, y, yellow, Align::Right);
}

std::string dollars(double v) {
  return "$" + number_text(v);
}

std::string percent(double v) {
  return number_text(v) + "%";
}

// "" while the record holds every game the save counts.
std::string record_note(const Context& ctx) {
  const GameState& s = ctx.game.state;
  // Without a record the sum stays 0, so the note appears as soon as the save counts a game.
  double recorded = 0;
  for (int spots = PlayRecord::min_spots; spots <= PlayRecord::max_spots; ++spots)
    recorded += ctx.game.record ? ctx.game.record->spots(spots).games : 0;
  // The cast comes before the addition, which is therefore done in double and cannot overflow an
  // int.
  const double counted = static_cast<double>(s.wins) + s.losses;
  // At least as many, not exactly as many: a record that holds more games than the save counts
  // gets no note either. With 120 won and 380 lost, 450 recorded games give "These rows hold 450
  // of your 500 games".
  if (recorded >= counted) return "";
  // The noun follows the total, not the recorded number: "0 of your 1 game".
  return "These rows hold " + number_text(recorded) + " of your " + number_text(counted) +
         (counted == 1 ? " game" : " games");
}

// The four pairs are 220 apart and 196 wide, so the last runs from 708 to 904. There is no room
// for a fifth before the right edge.
void draw_lifetime(const GameState& s, Canvas& canvas) {
  put(canvas, "LIFETIME", value_font, left, lifetime_y, orange);
  pair(canvas, "GAMES WON", number_text(s.wins), left, lifetime_values_y);
  pair(canvas, "GAMES LOST", number_text(s.losses), left + pair_pitch, lifetime_values_y);
  pair(canvas, "BEST WIN", dollars(s.bestwin), left + 2 * pair_pitch, lifetime_values_y);
  pair(canvas, "WIN/LOSS", dollars(s.overall), left + 3 * pair_pitch, lifetime_values_y);
}

void draw_by_spots(const Context& ctx, Canvas& canvas, const PaytableReturns& returns) {
  put(canvas, "BY SPOTS MARKED", value_font, left, spots_y, orange);
  // The rows come from the record alone, which can hold fewer games than the
  // save counts (a record deleted, set aside or not written): say so rather
  // than let the rows seem to disagree with the games won and lost.
  if (const std::string note = record_note(ctx); !note.empty())
    put(canvas, note, note_font, right, spots_y + 2, pale, Align::Right);
  static constexpr const char* heads[] = {"SPOTS",
                                          "GAMES#PLAYED",
                                          "AMOUNT#WAGERED",
                                          "NET#RESULT",
                                          "YOUR#RETURN",
                                          "PAYTABLE RETURN#EXTRA DECLINED",
                                          "PAYTABLE RETURN#EXTRA AT BEST"};
  const auto align = [](std::size_t column) { return column == 0 ? Align::Centre : Align::Right; };
  // SPOTS is a single line while the other headings have two, parted by #; it is set 18 lower to
  // stand level with their second line.
  for (std::size_t i = 0; i < std::size(heads); ++i)
    put(canvas, heads[i], label_font, spots_columns[i], spots_head_y + (i == 0 ? 18 : 0), white,
        align(i));
  for (int spots = PlayRecord::min_spots; spots <= PlayRecord::max_spots; ++spots) {
    const double y = spots_row_y + spots_pitch * (spots - PlayRecord::min_spots);
    // The band goes down before the row's texts, which would otherwise be painted over.
    if (spots % 2 == 0) canvas.rect({left - 8, y, right + 8, y + spots_pitch, band});
    // Stands in for the totals when there is no record: the row then shows zeros, and "-" for the
    // player's return.
    const SpotTotals none{};
    const SpotTotals& t = ctx.game.record ? ctx.game.record->spots(spots) : none;
    const auto k = static_cast<std::size_t>(spots);
    // The player's own return needs money staked; before that it has none.
    const std::string own = t.wagered > 0 ? percent(t.won / t.wagered * 100) : "-";
    // The order must match heads and spots_columns, seven of each. The loops run over the headings
    // and the cells, so an extra one without a column of its own would read past the end of
    // spots_columns. With 200 wagered and 150 won, the net result is -50 and the return 75%.
    const std::string cells[] = {number_text(spots),
                                 number_text(t.games),
                                 dollars(t.wagered),
                                 dollars(t.won - t.wagered),
                                 own,
                                 percent(returns.declined[k]),
                                 percent(returns.best[k])};
    for (std::size_t i = 0; i < std::size(cells); ++i)
      put(canvas, cells[i], value_font, spots_columns[i], y, i == 0 ? white : yellow, Align::Right);
  }
}

void draw_ten_spots(const GameState& s, Canvas& canvas) {
  put(canvas, "10 SPOTS: GAMES BY HITS", value_font, left, tenspot_y, orange);
  put(canvas, "HITS", label_font, left, tenspot_labels_y, white);
  put(canvas, "GAMES", label_font, left, tenspot_values_y + label_dy, white);
  int counted = s.ball10h0;
  // ball10h is indexed by the number of hits itself, so its entries 4 to 10 are the ones read.
  for (int h = 4; h <= 10; ++h) counted += s.ball10h[static_cast<std::size_t>(h)];
  // Games of 1, 2 or 3 hits have no counter of their own: they are the rest.
  const int rest = s.ball10games - counted;
  // hits may be a bare pointer because it is given string literals, which outlive the vector; the
  // counts are built here and so are owned.
  struct Column {
    const char* hits;
    std::string games;
  };
  // With 100 games, 5 of them without a hit and 55 with four or more, the rest is 40. Counters
  // that add up to more than the games played would make it negative, and "-" is shown instead.
  std::vector<Column> columns = {{"0", number_text(s.ball10h0)},
                                 {"1-3", rest >= 0 ? number_text(rest) : "-"}};
  static constexpr const char* hit_names[] = {"4", "5", "6", "7", "8", "9", "10"};
  for (int h = 4; h <= 10; ++h)
    columns.push_back({hit_names[h - 4], number_text(s.ball10h[static_cast<std::size_t>(h)])});
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const double x = tenspot_first_x + tenspot_pitch * static_cast<double>(i);
    put(canvas, columns[i].hits, label_font, x, tenspot_labels_y, white, Align::Centre);
    put(canvas, columns[i].games, value_font, x, tenspot_values_y, yellow, Align::Centre);
  }
}

void draw_session(const GameState& s, Canvas& canvas) {
  put(canvas, "THIS SESSION", value_font, left, session_y, orange);
  // The test avoids a division by zero. Before the first wager of the session this reads 0%, where
  // a row of the spots table reads "-".
  const double payback = s.sessionwagered > 0 ? s.sessionmoney / s.sessionwagered * 100 : 0;
  pair(canvas, "WAGERED", dollars(s.sessionwagered), left, session_values_y);
  pair(canvas, "WON", dollars(s.sessionmoney), left + pair_pitch, session_values_y);
  pair(canvas, "PAYBACK", percent(payback), left + 2 * pair_pitch, session_values_y);
}

// The figures page: four sections, top to bottom, and the footnote.
void draw_figures(const Context& ctx, Canvas& canvas, const PaytableReturns& returns) {
  draw_lifetime(ctx.game.state, canvas);
  draw_by_spots(ctx, canvas, returns);
  draw_ten_spots(ctx.game.state, canvas);
  draw_session(ctx.game.state, canvas);
  put(canvas, "Paytable returns are exact: paid / staked, extra-draw prices included", note_font,
      left, footer_y, pale);
}

// Where a number stands on a recalled game's board, and what it did there.
Look look_of(const RecalledGame& g, int k) {
  // The binary search needs the marks in ascending order; the balls and extra balls are searched
  // from end to end and may stand in the order they were drawn.
  const bool marked = std::binary_search(g.marks.begin(), g.marks.end(), k);
  const bool drawn = std::find(g.balls.begin(), g.balls.end(), k) != g.balls.end();
  const bool extra = std::find(g.extra.begin(), g.extra.end(), k) != g.extra.end();
  // The extra balls are tested first, so a number found among them gets an extra look whatever the
  // main draw says. A marked number in the main draw alone gets hit_look; unmarked, it gets
  // drawn_look.
  if (extra) return marked ? extra_hit_look : extra_look;
  if (drawn) return marked ? hit_look : drawn_look;
  return marked ? marked_look : open_look;
}

// White means no hit, and draw_numbers() relies on it: it underlines whatever has another colour.
// A hit colour set to white would lose its underline.
std::uint32_t list_colour(const RecalledGame& g, int k) {
  const Look look = look_of(g, k);
  if (look == hit_look) return hit_number;
  if (look == extra_hit_look) return extra_hit_number;
  return white;
}

// A cell of the recalled board (or of the legend) in its look, marks and all.
void draw_cell(Canvas& canvas, const Look& look, double x, double y, double w, double h) {
  // The fill goes first, as the marks lie on top of it. Marks are separate bits, so a look can
  // carry several: an extra ball that hit gets both ring and tag.
  canvas.rect({x, y, x + w, y + h, look.fill});
  const std::uint32_t c = look.mark_colour;
  if (look.marks & ring_mark) {
    constexpr double t = 2;
    // The top and bottom bars take the full width and the side bars only the height between them,
    // so together they close the ring without overlapping at the corners. It sits 1 unit inside
    // the cell.
    canvas.rect({x + 1, y + 1, x + w - 1, y + 1 + t, c});
    canvas.rect({x + 1, y + h - 1 - t, x + w - 1, y + h - 1, c});
    canvas.rect({x + 1, y + 1 + t, x + 1 + t, y + h - 1 - t, c});
    canvas.rect({x + w - 1 - t, y + 1 + t, x + w - 1, y + h - 1 - t, c});
  }
  if (look.marks & dot_mark) canvas.rect({x + w - 6, y + h - 6, x + w - 2, y + h - 2, c});
  // A corner cut off in steps, like a folded tag.
  if (look.marks & tag_mark)
    for (int step = 0; step < 4; ++step)
      canvas.rect({x, y + 2 * step, x + 8 - 2 * step, y + 2 * step + 2, c});
}

void draw_board(const RecalledGame& g, Canvas& canvas, double x0, double y0) {
  // The gold rectangle reaches 1 unit further than the dark one laid over it, which leaves a thin
  // gold frame. The last cell ends 2 units short of its pitch, so the dark margin is 2 wide on all
  // four sides.
  canvas.rect({x0 - 3, y0 - 3, x0 + 10 * cell_w + 1, y0 + 8 * cell_h + 1, gold});
  canvas.rect({x0 - 2, y0 - 2, x0 + 10 * cell_w, y0 + 8 * cell_h, 0x02040F});
  const FontInfo* font = find_font(label_font);
  // If the font is not found the height counts as 0: the numbers are then placed lower in their
  // cells, but the board is still drawn.
  const double number_h = font ? font->size * board_number_scale : 0;
  for (int k = 1; k <= 80; ++k) {
    // Numbers run in rows of ten from 1, hence the k - 1, and the row needs the integer division.
    // For 47 that is column 6, row 4: x0 + 156, y0 + 88.
    const double x = x0 + ((k - 1) % 10) * cell_w, y = y0 + ((k - 1) / 10) * cell_h;
    const Look look = look_of(g, k);
    draw_cell(canvas, look, x, y, cell_w - cell_gap, cell_h - cell_gap);
    put(canvas, number_text(k), label_font, x + (cell_w - cell_gap) / 2,
        y + (cell_h - cell_gap - number_h) / 2 - 1, look.number, Align::Centre, board_number_scale);
  }
}

template <class It>
void draw_numbers(const RecalledGame& g, Canvas& canvas, It first, It last, double y) {
  // One row without wrapping: ten numbers have their centres from 457 to 763, and the caller
  // splits a longer list. An empty range draws nothing.
  int i = 0;
  for (It it = first; it != last; ++it, ++i) {
    const double x = lists_x + number_pitch * i + number_pitch / 2;
    const std::uint32_t colour = list_colour(g, *it);
    put(canvas, number_text(*it), value_font, x, y, colour, Align::Centre);
    // A hit is underlined as well as coloured.
    if (colour != white)
      canvas.rect({x - 9, y + list_underline_dy, x + 9, y + list_underline_dy + 2, colour});
  }
}

void draw_recalled(const RecalledGame& g, int number, Canvas& canvas, double y0) {
  // number counts from 1 and 1 is called the last played, so the record has to list its games
  // newest first.
  const std::string title =
      "GAME " + std::to_string(number) + (number == 1 ? " - LAST PLAYED" : "");
  put(canvas, title, value_font, left, y0, gold);
  draw_board(g, canvas, left, y0 + board_dy);

  const double facts_y = y0 + facts_dy;
  pair(canvas, "DENOM", denomination_text(g.denom), lists_label_x, facts_y, facts_width);
  pair(canvas, "BET", number_text(g.bet), lists_label_x + facts_pitch, facts_y, facts_width);
  pair(canvas, "MARKED", number_text(g.spots()), lists_label_x + 2 * facts_pitch, facts_y,
       facts_width);
  pair(canvas, "HITS", number_text(g.hits), lists_label_x + 3 * facts_pitch, facts_y, facts_width);

  put(canvas, "MARKS", label_font, lists_label_x, y0 + marks_dy + label_dy, white);
  draw_numbers(g, canvas, g.marks.begin(), g.marks.end(), y0 + marks_dy);
  put(canvas, "DRAW", label_font, lists_label_x, y0 + draw_dy + label_dy, white);
  // Ten balls to a row, the rest on the second. balls must hold at least ten, since begin() + 10
  // is formed without a check.
  draw_numbers(g, canvas, g.balls.begin(), g.balls.begin() + 10, y0 + draw_dy);
  draw_numbers(g, canvas, g.balls.begin() + 10, g.balls.end(), y0 + draw_row2_dy);
  put(canvas, "EXTRA DRAW", label_font, lists_label_x, y0 + extra_dy + label_dy, white);
  if (g.bought)
    draw_numbers(g, canvas, g.extra.begin(), g.extra.end(), y0 + extra_dy);
  else
    put(canvas, "NOT BOUGHT", value_font, lists_x + 4, y0 + extra_dy, white);
  put(canvas, "PAID", label_font, lists_label_x, y0 + paid_dy + label_dy, white);
  // Payouts are recorded in credits; the factor of the game's own denomination turns them into
  // dollars. With a factor of 0.25, 20 credits are worth 5 dollars.
  const double pay = g.paid * denom_factor(g.denom);
  const std::string paid =
      g.paid == 0
          ? "NOTHING"
          : number_text(g.paid) + (g.paid == 1 ? " CREDIT (" : " CREDITS (") + dollars(pay) + ")";
  put(canvas, paid, value_font, lists_x + 4, y0 + paid_dy, yellow);
}

// Shares its line with the page number, which ends at the right edge: the fifth item starts at 48
// + 4 * 150 = 648, and a sixth, at 798, would crowd it.
void draw_legend(Canvas& canvas) {
  struct Item {
    const char* name;
    Look look;
  };
  static constexpr Item items[] = {{"MARKED", marked_look},
                                   {"HIT", hit_look},
                                   {"DRAWN", drawn_look},
                                   {"EXTRA BALL", extra_look},
                                   {"EXTRA HIT", extra_hit_look}};
  double x = left;
  for (const Item& item : items) {
    // A cell as the boards show it, marks and all.
    draw_cell(canvas, item.look, x, footer_y, cell_w - cell_gap, cell_h - cell_gap);
    put(canvas, item.name, label_font, x + cell_w + 4, footer_y + 1, white);
    x += legend_pitch;
  }
}

void draw_recall(const Context& ctx, Canvas& canvas, int page) {
  // Static, so that the reference below has a lasting empty list to bind to when there is no
  // record, and no list of games is copied.
  static const std::vector<RecalledGame> none;
  const std::vector<RecalledGame>& games = ctx.game.record ? ctx.game.record->games() : none;
  if (games.empty()) {
    put(canvas, "NO GAMES RECORDED YET", value_font, layout::centre_x, 260, orange, Align::Centre);
    put(canvas, "The last ten games you finish are kept here, ball by ball.", note_font,
        layout::centre_x, 292, pale, Align::Centre);
    return;
  }
  // Recall pages count from 1 because page 0 is the figures. With two games to a page, page 2
  // starts at index 2 and shows games 3 and 4.
  const int first = (page - 1) * games_per_recall_page;
  for (int i = 0; i < games_per_recall_page; ++i) {
    const int index = first + i;
    // An odd number of games leaves the last page with its lower pane empty.
    if (index >= static_cast<int>(games.size())) break;
    draw_recalled(games[static_cast<std::size_t>(index)], index + 1, canvas, pane_y[i]);
  }
  draw_legend(canvas);
}

// Null when the object is not in the world or is of another type; callers must test for it.
ControllerStats* controller(Context& ctx) {
  return dynamic_cast<ControllerStats*>(ctx.world.find("ControllerStats"));
}

}  // namespace

// The division rounds up, and at least one recall page is kept to carry the notice that no games
// are recorded. At two games to a page, 0 games give 2 pages and 5 games give 1 + 3 = 4.
int stats_page_count(int games_recorded) {
  const int recall =
      std::max(1, (games_recorded + games_per_recall_page - 1) / games_per_recall_page);
  return 1 + recall;
}

PaytableReturns paytable_returns() {
  // Worked out as the game is built: the paytable never changes.
  PaytableReturns r;
  for (int spots = Paytable::min_spots; spots <= Paytable::max_spots; ++spots) {
    const auto k = static_cast<std::size_t>(spots);
    // Stored as percentages, since percent() only adds the sign: a return of 0.92 becomes 92. The
    // index is the spot count itself, as draw_by_spots() expects.
    r.declined[k] = par::paytable_returns[k].declined.value * 100;
    r.best[k] = par::paytable_returns[k].best.value * 100;
  }
  return r;
}

Stats::Stats() : Object("Stats") {
  set_image("stats");
  set_position(layout::stats_x, layout::return_y);
  set_layer(layout::layer_controls);
}

void Stats::on_touch(Context& ctx) {
  ctx.audio.play("MenuSelect");
  ctx.world.go_to(stats_screen);
}

ControllerStats::ControllerStats() : Object("ControllerStats") {
  set_layer(layout::layer_texts);
}

void ControllerStats::on_create(Context&) {
  returns_ = paytable_returns();
}

void ControllerStats::on_update(Context& ctx) {
  if (!ctx.world.back_pressed()) return;
  // Back leads to the help screen, where the button that opens this one stands, and not straight
  // to the title.
  ctx.world.go_to(help_screen);
}

int ControllerStats::page_count(const Context& ctx) const {
  return stats_page_count(ctx.game.record ? static_cast<int>(ctx.game.record->games().size()) : 0);
}

// Pages count from 0, so with 4 pages the last is 3 and a step on from it is refused. A refused
// turn leaves the page as it was and returns false, which the buttons use to stay silent.
bool ControllerStats::turn(const Context& ctx, int by) {
  const int to = page_ + by;
  if (to < 0 || to >= page_count(ctx)) return false;
  page_ = to;
  return true;
}

void ControllerStats::on_draw(Context& ctx, Canvas& canvas) {
  if (page_ == 0)
    draw_figures(ctx, canvas, returns_);
  else
    draw_recall(ctx, canvas, page_);
  // The page is shown counted from 1, and the total is taken from the record again at each draw.
  put(canvas, "PAGE " + std::to_string(page_ + 1) + " OF " + std::to_string(page_count(ctx)),
      label_font, right, footer_y, white, Align::Right);
}

StatsReturn::StatsReturn() : Object("StatsReturn") {
  set_image("return");
  set_position(layout::return_x, layout::return_y);
  set_layer(layout::layer_controls);
}

void StatsReturn::on_touch(Context& ctx) {
  ctx.audio.play("MenuSelect");
  ctx.world.go_to(help_screen);
}

StatsPrev::StatsPrev() : Object("StatsPrev") {
  set_image("pageprev");
  set_position(layout::stats_prev_x, layout::return_y);
  set_layer(layout::layer_controls);
}

void StatsPrev::on_update(Context& ctx) {
  const ControllerStats* c = controller(ctx);
  // Frame 0 is shown while there is a page to go back to, frame 1 otherwise. It is set at each
  // update, so it follows a turn made by either button.
  set_frame(c && c->page() > 0 ? 0 : 1);
}

void StatsPrev::on_touch(Context& ctx) {
  ControllerStats* c = controller(ctx);
  // The null test must come first, as turn() is called through the pointer. The sound comes after
  // both, so it is heard only when the page has turned.
  if (!c || !c->turn(ctx, -1)) return;
  ctx.audio.play("MenuSelect");
}

StatsNext::StatsNext() : Object("StatsNext") {
  set_image("pagenext");
  set_position(layout::stats_next_x, layout::return_y);
  set_layer(layout::layer_controls);
}

void StatsNext::on_update(Context& ctx) {
  const ControllerStats* c = controller(ctx);
  // page() + 1 is the page this button would open; it has to be below the count, the same limit
  // turn() applies.
  set_frame(c && c->page() + 1 < c->page_count(ctx) ? 0 : 1);
}

void StatsNext::on_touch(Context& ctx) {
  ControllerStats* c = controller(ctx);
  if (!c || !c->turn(ctx, +1)) return;
  ctx.audio.play("MenuSelect");
}

// The page buttons are not handed the controller but look it up by name; without ControllerStats
// in this list both would stay on frame 1 and ignore touches.
void build_stats_screen(World& world) {
  world.create<Backdrop>("bg_stats");
  world.create<ControllerStats>();
  world.create<StatsPrev>();
  world.create<StatsReturn>();
  world.create<StatsNext>();
}

}  // namespace keno
