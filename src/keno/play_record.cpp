#include "keno/play_record.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/paytable.hpp"
#include "runtime/ini.hpp"
#include "state/game_state.hpp"

namespace keno {
namespace {

constexpr int main_balls = 20;
constexpr int extra_balls = 3;
constexpr int numbers = 80;

std::string game_section(int i) {
  return "game" + std::to_string(i);
}

std::string spots_section(int spots) {
  return "spots" + std::to_string(spots);
}

std::string pending_section(int i) {
  return "pending" + std::to_string(i);
}

std::string list_text(const int* first, const int* last) {
  std::string out;
  for (const int* p = first; p != last; ++p) {
    if (!out.empty()) out += ' ';
    out += std::to_string(*p);
  }
  return out;
}

// A whole number within [lo, hi], written as the game writes it or any way a
// hand may (7, 7.0, +7).
std::optional<int> whole(std::string_view text, int lo, int hi) {
  const auto v = parse_number(text);
  if (!v || *v != std::floor(*v) || *v < lo || *v > hi) return std::nullopt;
  return static_cast<int>(*v);
}

// Numbers 1 ... 80 separated by blanks; nothing when any is not one.
std::optional<std::vector<int>> numbers_in(std::string_view text) {
  std::vector<int> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    const auto n = whole(text.substr(i, end - i), 1, numbers);
    if (!n) return std::nullopt;
    out.push_back(*n);
    // More numbers than a game ever holds: not worth reading further.
    if (out.size() > main_balls) return std::nullopt;
    i = end;
  }
  return out;
}

bool distinct(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return std::adjacent_find(v.begin(), v.end()) == v.end();
}

std::optional<RecalledGame> game_in(const IniDocument& doc, const std::string& section) {
  const auto get = [&](std::string_view key) { return doc.get(section, key); };
  const auto denom = get("denom"), bet = get("bet"), marks = get("marks"), balls = get("balls"),
             extra = get("extra"), bought = get("bought"), hits = get("hits"), paid = get("paid");
  if (!denom || !bet || !marks || !balls || !extra || !bought || !hits || !paid)
    return std::nullopt;
  RecalledGame g;
  const auto d = whole(*denom, 1, 100);
  const auto b = whole(*bet, 1, 10);
  const auto m = numbers_in(*marks);
  const auto z = numbers_in(*balls);
  const auto x = numbers_in(*extra);
  const auto bo = whole(*bought, 0, 1);
  const auto h = whole(*hits, 0, PlayRecord::max_spots);
  const auto p = whole(*paid, 0, 10 * 2500);
  if (!d || !b || !m || !z || !x || !bo || !h || !p) return std::nullopt;
  if (z->size() != main_balls) return std::nullopt;
  g.denom = *d;
  g.bet = *b;
  g.marks = *m;
  std::sort(g.marks.begin(), g.marks.end());
  std::copy(z->begin(), z->end(), g.balls.begin());
  g.extra = *x;
  g.bought = *bo == 1;
  g.hits = *h;
  g.paid = *p;
  if (!PlayRecord::plausible(g)) return std::nullopt;
  return g;
}

// Money and counts of a [spotsN] section: finite, not negative, and within
// what the screen shows to the cent.
std::optional<double> amount(const std::optional<std::string>& text) {
  if (!text) return 0.0;
  const auto v = parse_number(*text);
  if (!v || !(*v >= 0) || *v > PlayRecord::figure_limit) return std::nullopt;
  return *v;
}

// The count of games won and lost the save file holds with a pending game.
std::optional<long long> save_count_in(const IniDocument& doc, const std::string& section) {
  const auto text = doc.get(section, "savecount");
  if (!text) return std::nullopt;
  const auto v = parse_number(*text);
  if (!v || *v != std::floor(*v) || *v < 1 || *v > 4e9) return std::nullopt;
  return static_cast<long long>(*v);
}

void set_game(IniDocument& doc, const std::string& section, const RecalledGame& g) {
  doc.set(section, "denom", std::to_string(g.denom));
  doc.set(section, "bet", std::to_string(g.bet));
  doc.set(section, "marks", list_text(g.marks.data(), g.marks.data() + g.marks.size()));
  doc.set(section, "balls", list_text(g.balls.data(), g.balls.data() + g.balls.size()));
  doc.set(section, "extra", list_text(g.extra.data(), g.extra.data() + g.extra.size()));
  doc.set(section, "bought", g.bought ? "1" : "0");
  doc.set(section, "hits", std::to_string(g.hits));
  doc.set(section, "paid", std::to_string(g.paid));
}

// A figure of a [spotsN] section grown by `by`, never past what is read back:
// held at the limit, as the save file's money is.
void grow(double& figure, double by) {
  figure = std::min(figure + by, PlayRecord::figure_limit);
}

}  // namespace

bool PlayRecord::plausible(const RecalledGame& g) {
  if (denom_factor(g.denom) == 0) return false;
  if (g.bet < 1 || g.bet > 10) return false;
  if (g.spots() < min_spots || g.spots() > max_spots) return false;
  if (!std::is_sorted(g.marks.begin(), g.marks.end())) return false;
  std::vector<int> all(g.balls.begin(), g.balls.end());
  all.insert(all.end(), g.extra.begin(), g.extra.end());
  for (int k : all)
    if (k < 1 || k > numbers) return false;
  for (int k : g.marks)
    if (k < 1 || k > numbers) return false;
  if (!distinct(g.marks) || !distinct(all)) return false;
  // An extra draw that was bought always draws its three balls, and only one
  // that was bought draws any.
  if (g.bought != (g.extra.size() == extra_balls)) return false;
  if (!g.extra.empty() && g.extra.size() != extra_balls) return false;
  const auto hits_in = [&](const std::vector<int>& drawn) {
    return static_cast<int>(std::count_if(g.marks.begin(), g.marks.end(), [&](int k) {
      return std::find(drawn.begin(), drawn.end(), k) != drawn.end();
    }));
  };
  if (hits_in(all) != g.hits) return false;
  // The extra draw is bought only where the game result offered it, by the
  // very rule it offers it by.
  if (g.bought &&
      !Paytable::opens_offer(g.spots(), hits_in(std::vector<int>(g.balls.begin(), g.balls.end()))))
    return false;
  return g.paid == g.bet * Paytable::multiplier(g.spots(), g.hits);
}

RecalledGame PlayRecord::gather(const GameState& s) {
  RecalledGame g;
  g.denom = s.denom;
  g.bet = s.bet;
  for (int k = 1; k <= numbers; ++k) {
    const int cell = s.n[static_cast<std::size_t>(k)];
    if (cell == Marked || cell == Hit) g.marks.push_back(k);
  }
  for (int i = 0; i < main_balls; ++i) g.balls[static_cast<std::size_t>(i)] = s.z[i + 1];
  // Settlement sees waitingbonus 1 only after an extra draw was bought.
  g.bought = s.waitingbonus == 1;
  if (g.bought)
    for (int i = main_balls + 1; i <= main_balls + extra_balls; ++i)
      g.extra.push_back(s.z[static_cast<std::size_t>(i)]);
  g.hits = s.hit;
  g.paid = s.paid;
  return g;
}

double PlayRecord::wagered_of(const RecalledGame& g) {
  const double stake = g.bet * denom_factor(g.denom);
  return g.bought ? 2 * stake : stake;
}

double PlayRecord::won_of(const RecalledGame& g) {
  return g.paid * denom_factor(g.denom);
}

const SpotTotals& PlayRecord::spots(int spots) const {
  static const SpotTotals none{};
  if (spots < min_spots || spots > max_spots) return none;
  return view_spots_[static_cast<std::size_t>(spots)];
}

std::string PlayRecord::write_problem() const {
  if (last_write_ok_ || !storage_) return {};
  std::string why = storage_->write_problem();
  return why.empty() ? "the file cannot be written" : why;
}

void PlayRecord::load(long long save_count) {
  games_.clear();
  spots_ = {};
  pending_.clear();
  if (storage_)
    if (auto text = storage_->read()) read_text(*text);
  if (pending_.empty()) return;
  // A kill between this file's write and the save file's left these: the
  // save file says which it holds.
  for (const Pending& p : pending_)
    if (p.save_count <= save_count) confirm(p.game, wagered_of(p.game), won_of(p.game));
  pending_.clear();
  update_view();
  write();
}

void PlayRecord::read_text(std::string_view text) {
  games_.clear();
  spots_ = {};
  pending_.clear();
  const IniDocument doc(text);
  for (int i = 1; i <= kept; ++i)
    if (auto g = game_in(doc, game_section(i))) games_.push_back(std::move(*g));
  for (int s = min_spots; s <= max_spots; ++s) {
    const std::string section = spots_section(s);
    const auto games = amount(doc.get(section, "games"));
    const auto wagered = amount(doc.get(section, "wagered"));
    const auto won = amount(doc.get(section, "won"));
    if (!games || !wagered || !won || *games != std::floor(*games)) continue;
    // Money without a game played is not a record of ours.
    if (*games == 0 && (*wagered != 0 || *won != 0)) continue;
    spots_[static_cast<std::size_t>(s)] = SpotTotals{*games, *wagered, *won};
  }
  for (int i = 1; i <= max_pending; ++i) {
    const std::string section = pending_section(i);
    const auto count = save_count_in(doc, section);
    if (!count) continue;
    if (auto g = game_in(doc, section)) pending_.push_back(Pending{std::move(*g), *count});
  }
  update_view();
}

std::string PlayRecord::text() const {
  IniDocument doc;
  int i = 1;
  for (const RecalledGame& g : games_) set_game(doc, game_section(i++), g);
  for (int s = min_spots; s <= max_spots; ++s) {
    const SpotTotals& t = spots_[static_cast<std::size_t>(s)];
    const std::string section = spots_section(s);
    doc.set(section, "games", format_number(t.games));
    doc.set(section, "wagered", format_number(t.wagered));
    doc.set(section, "won", format_number(t.won));
  }
  i = 1;
  for (const Pending& p : pending_) {
    const std::string section = pending_section(i++);
    set_game(doc, section, p.game);
    doc.set(section, "savecount", std::to_string(p.save_count));
  }
  return doc.text();
}

void PlayRecord::record(const GameState& s) {
  RecalledGame game = gather(s);
  // Without a file there is no kill to survive.
  if (!storage_) {
    confirm(game, wagered_of(game), won_of(game));
    update_view();
    return;
  }
  pending_.push_back(Pending{std::move(game), static_cast<long long>(s.wins) + s.losses});
  // A save file that never takes a write while this one does: the oldest
  // are kept as played rather than held back for ever.
  while (pending_.size() > static_cast<std::size_t>(max_pending)) {
    const RecalledGame& oldest = pending_.front().game;
    confirm(oldest, wagered_of(oldest), won_of(oldest));
    pending_.erase(pending_.begin());
  }
  update_view();
  write();
}

void PlayRecord::save_written(bool ok, long long save_count) {
  if (!ok || pending_.empty()) return;
  const auto held = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const Pending& p) { return p.save_count > save_count; });
  if (held == pending_.begin()) return;
  for (auto it = pending_.begin(); it != held; ++it)
    confirm(it->game, wagered_of(it->game), won_of(it->game));
  pending_.erase(pending_.begin(), held);
  update_view();
  write();
}

void PlayRecord::add(const RecalledGame& game, double wagered, double won) {
  confirm(game, wagered, won);
  update_view();
  write();
}

void PlayRecord::confirm(const RecalledGame& game, double wagered, double won) {
  games_.insert(games_.begin(), game);
  if (games_.size() > kept) games_.resize(kept);
  if (game.spots() < min_spots || game.spots() > max_spots) return;
  SpotTotals& t = spots_[static_cast<std::size_t>(game.spots())];
  grow(t.games, 1);
  grow(t.wagered, wagered);
  grow(t.won, won);
}

void PlayRecord::update_view() {
  view_games_.clear();
  for (auto it = pending_.rbegin(); it != pending_.rend() && view_games_.size() < kept; ++it)
    view_games_.push_back(it->game);
  for (const RecalledGame& g : games_) {
    if (view_games_.size() >= kept) break;
    view_games_.push_back(g);
  }
  view_spots_ = spots_;
  for (const Pending& p : pending_) {
    if (p.game.spots() < min_spots || p.game.spots() > max_spots) continue;
    SpotTotals& t = view_spots_[static_cast<std::size_t>(p.game.spots())];
    grow(t.games, 1);
    grow(t.wagered, wagered_of(p.game));
    grow(t.won, won_of(p.game));
  }
}

void PlayRecord::write() {
  if (!storage_) return;
  // A failed write loses nothing: the record stays whole in memory, and the
  // next write, at the next game, puts all of it in the file.
  last_write_ok_ = storage_->replace(text());
}

}  // namespace keno
