/*
 * Plays single games on the game's own table by touching its buttons and cells, and reads the
 * outcome back from the game state into a GameRecord. play() sets the order: bet, marks, START,
 * the draw, then the offer if one comes. The table is kept between games, so each step starts from
 * what the last game left and checks that the state followed, throwing when it did not.
 */
#include "keno_par/player.hpp"

#include <numeric>
#include <stdexcept>
#include <string>

#include "keno/board.hpp"

namespace keno::par {
namespace {

// Far more frames than any game takes (a draw at the slowest speed with a
// rejected candidate per ball is under 2,000).
constexpr int frame_limit = 20000;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("the game did not respond: " + what);
}

}  // namespace

// Feeds a and b in at separate stages, so swapping them follows a different path, and the same
// three inputs give the same seed again.
std::uint64_t derive_seed(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
  SplitMix64 mix(seed);
  std::uint64_t s = mix.next();
  SplitMix64 mix_a(s ^ (a * 0xD1B54A32D192ED03ull));
  s = mix_a.next();
  SplitMix64 mix_b(s ^ (b * 0x8CB92BA72F3D8DD7ull));
  return mix_b.next();
}

// Must run before pick(). About half the games bet the maximum; the others start at 1 and get up
// to three more touches.
void Player::place_bet() {
  GameState& s = table_.state();
  // After a finished game the first bet touch is a bet restart: it unlocks
  // the board for new picks.
  if (rng_.below(2) == 0) {
    table_.touch("BetMax");
    if (s.bet != 10) fail("BET MAX");
    return;
  }
  table_.touch("BetOne");
  if (s.bet != 1) fail("BET ONE");
  for (int raise = rng_.below(4); raise > 0; --raise) table_.touch("BetOne");
}

void Player::pick(int spots, GameRecord& record) {
  GameState& s = table_.state();
  if (s.numberspicked > 0) table_.touch("Erase");
  if (s.numberspicked != 0) fail("ERASE");
  // The first `spots` numbers of a shuffle of 1..80.
  std::array<int, 80> numbers;
  std::iota(numbers.begin(), numbers.end(), 1);
  // Step i swaps in one of the 80 - i numbers not yet used, so no cell is touched twice, which
  // would take its mark off again.
  for (int i = 0; i < spots; ++i) {
    std::swap(numbers[static_cast<std::size_t>(i)],
              numbers[static_cast<std::size_t>(i + rng_.below(80 - i))]);
    table_.touch_cell(numbers[static_cast<std::size_t>(i)]);
  }
  // The share counts quarters: 0 never uses QUICK PICK, 1 uses it in about one game of four, and 4
  // in every game.
  if (rng_.below(4) < quick_pick_share_) {
    table_.touch("QuickPick");
    Context& ctx = table_.context();
    for (int f = 0; quick_pick_running(ctx); ++f) {
      if (f == frame_limit) fail("QUICK PICK never ends");
      table_.frame();
    }
    record.quick_picked = true;
  }
  if (s.numberspicked != spots) fail("marking the numbers");
  int k = 0;
  // The picks are read from the board, not from the shuffle, as QUICK PICK may have changed them.
  // They are stored ascending from index 1, and the check on k stops a write beyond the expected
  // count.
  for (int number = 1; number <= 80; ++number) {
    if (s.n[static_cast<std::size_t>(number)] != Marked) continue;
    if (k == spots) fail("marking the numbers");
    record.picks[static_cast<std::size_t>(++k)] = number;
  }
  if (k != spots) fail("marking the numbers");
}

void Player::run_until_offer_or_end(GameRecord& record) {
  GameState& s = table_.state();
  bool drawn = false;
  for (int f = 0; f < frame_limit; ++f) {
    table_.frame();
    if (!drawn && s.gameover == 1) {
      // The draw is over; the drawn list is emptied when the game ends.
      drawn = true;
      for (int i = 1; i <= 20; ++i)
        record.draw[static_cast<std::size_t>(i)] = s.z[static_cast<std::size_t>(i)];
    }
    // Tested after the copy above, so a draw that ends in this same frame is still recorded.
    if (s.ispicking == 0 || s.waitingbonus == 1) return;
  }
  fail("the draw never ends");
}

GameRecord Player::play(int spots, const Decision& decide) {
  GameState& s = table_.state();
  GameRecord record;
  record.spots = spots;
  place_bet();
  pick(spots, record);
  record.bet = s.bet;
  table_.touch("StartRoll");
  if (s.ispicking != 1) fail("START");
  run_until_offer_or_end(record);
  // Taken before the extra balls can raise the hits; final_hits is read once the game is over.
  record.main_hits = s.hit;
  if (s.waitingbonus == 1) {
    record.offered = true;
    record.bought = decide(spots, s.hit);
    if (!table_.touch(record.bought ? "Additional" : "CancelAdditional")) fail("the offer");
    // Runs after a refusal as well, since the game settles in later frames either way.
    for (int f = 0; s.ispicking == 1; ++f) {
      if (f == frame_limit) fail("the extra draw never ends");
      table_.frame();
    }
  }
  record.final_hits = s.hit;
  record.paid = s.paid;
  // The leading 0 fills index 0, so the extra balls count from 1 like the draw.
  record.extra = {0, s.extraballnumber1, s.extraballnumber2, s.extraballnumber3};
  return record;
}

}  // namespace keno::par
