// The texts of the three screens: the play-screen display drawn by
// ControllerGame, the title header and the help text. None of it changes
// anything; the play display is kept from frame to frame, made again when
// what it read changes.
#include "presentation/display.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "game/common.hpp"
#include "game/layout.hpp"
#include "game/palette.hpp"
#include "game/paytable.hpp"
#include "state/game.hpp"
#include "state/number_text.hpp"

namespace keno {

namespace {

using palette::white;
using palette::yellow;
constexpr std::uint32_t light_yellow = 0xFFFF80;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t dark_red = 0xDF0000;
constexpr std::uint32_t black = 0x000000;

constexpr int counter_font = 0;
constexpr int badge_font = 1;
constexpr int advert_font = 2;
constexpr int price_font = 3;
constexpr int label_font = 5;

void text(Canvas& canvas, std::string s, int font, double x, double y, std::uint32_t colour,
          Align align, double xscale = 1, double yscale = 1) {
  canvas.text({std::move(s), font, x, y, colour, align, xscale, yscale});
}

// The row of the current hit count is lit exactly when the game, at that
// count, wins or falls one hit short of winning.
bool band_lit(int hit, int numberspicked) {
  // These limits are written out by hand, not looked up in Paytable, so a change of the table
  // needs a change here. With 2 hits the row is lit for 9 spots and dark for 10; from 3 hits on,
  // the spots no longer matter.
  if (hit < 1 || hit > 10) return false;
  if (hit == 1) return numberspicked < 6;
  if (hit == 2) return numberspicked < 10;
  return true;
}

// Areas by their bits, as the fields are: a kept drawing is made again for
// any change of what it read.
bool same_bits(const Rect& a, const Rect& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void draw_hit_band(DisplayReads& in, Canvas& canvas) {
  const int hit = in(&GameState::hit);
  // Both counts are read before the test, so even a band that is not drawn is made again when
  // either changes.
  if (!band_lit(hit, in(&GameState::numberspicked))) return;
  const double y = layout::paytable_row_y(hit);
  canvas.rect(
      {layout::band_left, y + layout::band_top, layout::band_right, y + layout::band_bottom, red});
}

void draw_labels(Canvas& canvas) {
  using namespace layout;
  const double strip = strip_text_y + label_dy;
  text(canvas, "BET", label_font, bet_label_x, strip, white, Align::Left);
  text(canvas, "PAID", label_font, paid_label_x, strip, white, Align::Left);
  text(canvas, "CREDIT", label_font, credit_label_x, strip, white, Align::Left);
  text(canvas, "MARKED", label_font, column_left, marked_y + label_dy, white, Align::Left);
  text(canvas, "HIT", label_font, column_left, hit_y + label_dy, white, Align::Left);
}

void draw_badge(DisplayReads& in, Canvas& canvas) {
  const std::string badge = denomination_text(in(&GameState::denom));
  // The yellow copy, one unit right and down, must go first; in the other order the shadow would
  // cover the black face.
  text(canvas, badge, badge_font, layout::column_centre + 1, layout::badge_y + 1, yellow,
       Align::Centre);
  text(canvas, badge, badge_font, layout::column_centre, layout::badge_y, black, Align::Centre);
}

void draw_counters(DisplayReads& in, Canvas& canvas) {
  using namespace layout;
  // Only the balance on show is read, so a change in the other one does not remake the display.
  // showcredits is noted as well, so switching it reads the right balance afresh.
  const std::string credit = in(&GameState::showcredits) == 1
                                 ? number_text(in(&GameState::credits))
                                 : "$" + number_text(in(&GameState::credit));
  text(canvas, number_text(in(&GameState::bet)), counter_font, bet_value_x, strip_text_y, yellow,
       Align::Right);
  text(canvas, number_text(in(&GameState::paid)), counter_font, paid_value_x, strip_text_y, yellow,
       Align::Right);
  text(canvas, credit, counter_font, credit_value_x, strip_text_y, yellow, Align::Right);
  text(canvas, number_text(in(&GameState::numberspicked)), counter_font, column_right, marked_y,
       yellow, Align::Right);
  text(canvas, number_text(in(&GameState::hit)), counter_font, column_right, hit_y, yellow,
       Align::Right);
}

void draw_prompt(DisplayReads& in, Canvas& canvas) {
  const char* prompt = play_prompt(in);
  if (!prompt) return;
  text(canvas, prompt, counter_font, layout::prompt_x, layout::prompt_y, white, Align::Centre);
}

void draw_paytable(DisplayReads& in, Canvas& canvas) {
  using namespace layout;
  text(canvas, "HITS", counter_font, column_left, paytable_header_y, white, Align::Left);
  text(canvas, "WIN", counter_font, column_right, paytable_header_y, white, Align::Right);
  const int spots = in(&GameState::numberspicked);
  const int bet = in(&GameState::bet);
  for (int k = 1; k <= spots; ++k) {
    const double y = paytable_row_y(k);
    // The win for k hits scales with the bet: a multiplier of 3 at bet 5 shows 15. The table is
    // not noted by the reader, so the kept display relies on it giving the same answer for the
    // same spots and hits.
    const int amount = bet * Paytable::multiplier(spots, k);
    text(canvas, number_text(k), counter_font, column_left, y, white, Align::Left);
    text(canvas, number_text(amount), counter_font, column_right, y, white, Align::Right);
  }
}

void draw_idle_advert(DisplayReads& in, Canvas& canvas) {
  if (in(&GameState::waitingbonus) != 0) return;
  struct Line {
    const char* text;
    int font;
    double y;
    std::uint32_t face;
  };
  static constexpr Line lines[] = {
      {"Highlighted Pays Offer", advert_font, layout::idle_ad_y1, white},
      {"EXTRA DRAW", badge_font, layout::idle_ad_y2, yellow},
      {"Option To Buy", advert_font, layout::idle_ad_y3, white},
      {"3 Extra Balls", advert_font, layout::idle_ad_y4, white},
  };
  const double x = layout::column_centre;
  // Every shadow goes down first, so no shadow lies over a neighbouring face.
  for (const Line& l : lines)
    text(canvas, l.text, l.font, x + 1, l.y + 1, red, Align::Centre, 1.01, 1.05);
  for (const Line& l : lines) text(canvas, l.text, l.font, x, l.y, l.face, Align::Centre);
}

void draw_price(DisplayReads& in, Canvas& canvas) {
  // The price stands on the buy button, where it is.
  const std::optional<Rect> buy = in.area("Additional");
  if (!buy) return;
  const Rect r = *buy;
  // The price is the current bet, centred between the button's sides: edges at 100 and 180 put it
  // at 140.
  text(canvas, number_text(in(&GameState::bet)), price_font, (r.x1 + r.x2) / 2,
       r.y1 + layout::price_dy, dark_red, Align::Centre);
}

}  // namespace

const char* play_prompt(DisplayReads& in) {
  if (in(&GameState::ispicking) != 0) return nullptr;
  return in(&GameState::session) == 0 ? "MAKE BET - MARK SPOTS AND TOUCH START"
                                      : "CHANGE BET OR TOUCH START";
}

const char* play_prompt(const GameState& s) {
  // This reader has no world and is gone on return; the result stays valid because a prompt is a
  // string literal.
  DisplayReads in(s);
  return play_prompt(in);
}

// The band goes first so that the paytable row is written over it. Each step must take what varies
// through the reader: a value fetched any other way could change without the kept display being
// made again.
void draw_play_display(DisplayReads& in, Canvas& canvas) {
  draw_hit_band(in, canvas);
  draw_labels(canvas);
  draw_badge(in, canvas);
  draw_counters(in, canvas);
  draw_prompt(in, canvas);
  draw_paytable(in, canvas);
  draw_idle_advert(in, canvas);
  draw_price(in, canvas);
}

void draw_play_display(Context& ctx, Canvas& canvas) {
  DisplayReads in(ctx.game.state, &ctx.world);
  draw_play_display(in, canvas);
}

std::optional<Rect> DisplayReads::area(std::string_view kind_or_name) {
  if (!world_) {
    areas_.push_back({{}, std::nullopt});
    return std::nullopt;
  }
  const World::Key key = world_->key(kind_or_name);
  const Object* o = world_->find(key);
  std::optional<Rect> found;
  if (o) found = o->area();
  // A miss is noted as an empty area, so unchanged() can tell when the object appears later, as
  // the buy button does for its price.
  areas_.push_back({key, found});
  return found;
}

bool DisplayReads::unchanged() const {
  if (!same(narrow_) || !same(wide_)) return false;
  for (const Area& a : areas_) {
    const Object* o = world_ ? world_->find(a.key) : nullptr;
    // Three changes count: an object that has gone, one that has come, and one whose area differs
    // in any bit. Absent both then and now is no change.
    if (o == nullptr ? a.area.has_value() : !a.area || !same_bits(o->area(), *a.area)) return false;
  }
  return true;
}

namespace {

// Keeps what is drawn on it, in order.
class Keeper final : public Canvas {
 public:
  Keeper(std::vector<TextDraw>& texts, std::vector<std::pair<std::size_t, RectDraw>>& rects)
      : texts_(texts), rects_(rects) {}
  // Images are dropped here, so a drawing kept this way may consist of texts and rectangles only.
  void image(int, int, double, double, double, double) override {}
  void text(const TextDraw& text) override { texts_.push_back(text); }
  void text(TextDraw&& text) override { texts_.push_back(std::move(text)); }
  // The count of texts so far fixes the rectangle's place: one drawn after 3 texts is stored with
  // 3 and replayed between the third and the fourth.
  void rect(const RectDraw& rect) override { rects_.emplace_back(texts_.size(), rect); }

 private:
  std::vector<TextDraw>& texts_;
  std::vector<std::pair<std::size_t, RectDraw>>& rects_;
};

}  // namespace

// Replays the kept lists, remaking them first when a noted value has changed. The check goes by
// the state and world of the last making, not by the ctx passed in, so one KeptDrawing must stay
// with one game, and that game must live as long as it is drawn.
void KeptDrawing::draw(Context& ctx, Canvas& canvas) {
  if (!reads_ || !reads_->unchanged()) {
    texts_.clear();
    rects_.clear();
    // The old notes are replaced as a whole, since outdated values left among them would fail
    // every later check. It is emplace because DisplayReads holds a reference and cannot be
    // assigned.
    reads_.emplace(ctx.game.state, &ctx.world);
    Keeper keeper(texts_, rects_);
    draw_(*reads_, keeper);
  }
  const std::span<const TextDraw> texts(texts_);
  std::size_t done = 0;
  for (const auto& [before, rect] : rects_) {
    // With 8 texts and one rectangle stored at 3, texts 0 to 2 go out as one run, then the
    // rectangle, then texts 3 to 7 after the loop. A rectangle at 0, or a second one at the same
    // count, has no run before it.
    if (before > done) canvas.text_run(texts.subspan(done, before - done));
    done = before;
    canvas.rect(rect);
  }
  if (texts.size() > done) canvas.text_run(texts.subspan(done));
}

void draw_title_header(Context& ctx, Canvas& canvas) {
  const GameState& s = ctx.game.state;
  std::string header =
      "CREDIT $" + number_text(s.credit) + "     WIN/LOSS: $" + number_text(s.overall);
  if (s.wins > 0 && s.losses > 0) {
    // Both counts are above 0 here, so the divisor cannot be 0, and the cast keeps the fraction: 3
    // wins and 1 loss give 75.
    const double percent = static_cast<double>(s.wins) / (s.wins + s.losses) * 100;
    header += "#WIN PERCENT: " + number_text(percent) + "%     BEST JACKPOT: $";
  } else {
    header += "#WIN PERCENT: 0%     BEST JACKPOT: $";
  }
  header += number_text(s.bestwin);
  text(canvas, std::move(header), counter_font, layout::centre_x, layout::header_y, yellow,
       Align::Centre);
}

void draw_help_text(Context&, Canvas& canvas) {
  struct Paragraph {
    double y;
    std::uint32_t colour;
    const char* text;
  };
  // Each # inside a paragraph breaks the line, so reworded text needs its breaks placed again by
  // hand; the last paragraph has three and fills four lines.
  static constexpr Paragraph paragraphs[] = {
      {layout::help_y1, white,
       "The game is easy to comprehend; PLACE A BET from 1 to 10 Credits, MARK 3#through 10 "
       "Numbers, then press START. The machine will pick 20 random numbers and#your goal is to "
       "Hit as many Numbers you picked for higher payouts, just like a lottery."},
      {layout::help_y2, light_yellow,
       "This app has the same odds as in the Casino with their being an EXTRA#DRAW option giving "
       "you an opportunity to receive three additional balls for#a chance to Win, or even a "
       "bigger Jackpot. It's a fun variation over standard Keno."},
      {layout::help_y3, red,
       "NOTE: You must have a winning draw or be one number shy from winning#to be eligible for "
       "the Extra Draw option. COST: Same as the original bet."},
      {layout::help_y4, white,
       "Our fun version of Keno has exciting differences while maintaining familiarity with#the "
       "Casino game. Features; Background Wallpaper, realistic Sound FX, neat graphics#and a "
       "Stats Database to track your lifetime and session play within the game.#Plus...A never "
       "ending supply of credits, FREE and UNLIMITED forever."},
  };
  for (const Paragraph& p : paragraphs)
    text(canvas, p.text, counter_font, layout::centre_x, p.y, p.colour, Align::Centre);
}

}  // namespace keno
