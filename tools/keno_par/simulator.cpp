/*
 * Measures the game by playing it and prints the outcome against the exact sheets. simulate() has
 * the games cut into chunks, lets each thread play a fixed share of them on a table and player of
 * its own, and merges the chunk tallies once all threads have joined. Both random sources are
 * reseeded before each chunk, which ties a chunk's games to its place in the plan and not to its
 * thread. print_simulation() then turns the sums into rates and intervals and needs the sheets the
 * run was made with.
 */
#include "keno_par/simulator.hpp"

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <thread>

#include "keno_par/stats.hpp"
#include "keno_par/table.hpp"

namespace keno::par {
namespace {

// Reads the CPU clock of the calling thread, so both readings of a span must be taken on the
// thread being measured. Time spent waiting for a core does not count.
double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A unit of work for one thread. `spot_index` is the position in options.spots and picks the tally
// to merge into; `spots` is the number of spots played.
struct Chunk {
  std::size_t spot_index;
  int spots;
  std::uint64_t index;  // within its spot count
  std::uint64_t games;
};

// Shares out the games, giving the first entries one more when they do not divide evenly. With
// 10001 games, 2 spot counts and chunks of 2000, the first entry gets 5001 games as 2000, 2000 and
// 1001, the second 5000 as 2000, 2000 and 1000. The checks come first because an empty list would
// divide by zero and a chunk size of 0 would never use up the games. Zero games give an empty
// plan.
std::vector<Chunk> plan(const SimOptions& o) {
  if (o.spots.empty()) throw std::invalid_argument("no spot count to simulate");
  if (o.chunk == 0) throw std::invalid_argument("empty chunks");
  std::vector<Chunk> chunks;
  const std::uint64_t per_spot = o.games / o.spots.size();
  const std::uint64_t rest = o.games % o.spots.size();
  for (std::size_t i = 0; i < o.spots.size(); ++i) {
    std::uint64_t games = per_spot + (i < rest ? 1 : 0);
    for (std::uint64_t c = 0; games > 0; ++c) {
      const std::uint64_t n = std::min(games, o.chunk);
      chunks.push_back({i, o.spots[i], c, n});
      games -= n;
    }
  }
  return chunks;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Aligns left only; text that reaches the width is kept whole and still gets its separating space.
std::string pad(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s + " ";
}

std::string interval_text(const Interval& i, int decimals) {
  std::string text(1, '[');
  text += fixed(i.lo, decimals);
  text += ", ";
  text += fixed(i.hi, decimals);
  text += ']';
  return text;
}

}  // namespace

// Turns credits into units of the bet before summing, since the bet can differ from game to game.
// A bought game with bet 5 that pays 60 adds 12 to pay, 144 to pay_sq, 2 to staked, 4 to staked_sq
// and 24 to pay_staked.
void Tally::add(const GameRecord& game, int top_pay) {
  // Testing the bet first keeps the remainder from dividing by zero, and the remainder test
  // ensures that the division below drops nothing.
  if (game.bet <= 0 || game.paid % game.bet != 0)
    throw std::runtime_error("a pay that is not a whole multiple of the bet");
  const std::uint64_t pay_units = static_cast<std::uint64_t>(game.paid / game.bet);
  const std::uint64_t staked_units = game.bought ? 2 : 1;
  games += 1;
  offered += game.offered ? 1 : 0;
  bought += game.bought ? 1 : 0;
  wins += pay_units > 0 ? 1 : 0;
  // With a top_pay of 0 each losing game would count as a top award; simulate() refuses spot
  // counts whose top pay is 0.
  top_awards += pay_units == static_cast<std::uint64_t>(top_pay) ? 1 : 0;
  pay += pay_units;
  pay_sq += pay_units * pay_units;
  staked += staked_units;
  staked_sq += staked_units * staked_units;
  pay_staked += pay_units * staked_units;
  // at() throws for a hit count above 10 instead of writing past the array.
  main_hits.at(static_cast<std::size_t>(game.main_hits)) += 1;
}

// A counter added to Tally needs a line here too, or its chunk values never reach the result.
void Tally::merge(const Tally& o) {
  games += o.games;
  offered += o.offered;
  bought += o.bought;
  wins += o.wins;
  top_awards += o.top_awards;
  pay += o.pay;
  pay_sq += o.pay_sq;
  staked += o.staked;
  staked_sq += o.staked_sq;
  pay_staked += o.pay_staked;
  for (std::size_t h = 0; h < main_hits.size(); ++h) main_hits[h] += o.main_hits[h];
}

// Returns the first entry with that spot count, or nullptr when it was not simulated. The pointer
// refers into this result and must not outlive it.
const Tally* SimResult::tally(int spot_count) const {
  for (std::size_t i = 0; i < spots.size(); ++i)
    if (spots[i] == spot_count) return &tallies[i];
  return nullptr;
}

// The returned function holds its own copy of the table and so does not depend on the sheets'
// lifetime. A pair the sheets do not list stays false, which means decline. Filling the table is
// unchecked, so the sheets must stay within 10 spots and 10 hits; looking up is checked and
// throws.
Player::Decision decision(Strategy strategy, const std::vector<SpotSheet>& sheets) {
  // Precomputed so that no game waits on the sheet.
  std::array<std::array<bool, 11>, 11> buy{};
  for (const SpotSheet& sh : sheets)
    for (const HitRow& row : sh.rows)
      buy[static_cast<std::size_t>(sh.spots)][static_cast<std::size_t>(row.hits)] =
          buys(sh, strategy, row.hits);
  return [buy](int spots, int hits) {
    return buy.at(static_cast<std::size_t>(spots)).at(static_cast<std::size_t>(hits));
  };
}

SimResult simulate(const SimOptions& options, const std::vector<SpotSheet>& sheets) {
  const std::vector<Chunk> chunks = plan(options);
  // hardware_concurrency() may return 0 when the number is unknown, hence the floor of one thread.
  const int threads = options.threads > 0
                          ? options.threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // Indexed by spot count, with 0 for "no sheet". The check below tests the range before it uses
  // the spot count as an index, and it runs before any thread exists.
  std::vector<int> top_pay(11, 0);
  for (const SpotSheet& sh : sheets) top_pay[static_cast<std::size_t>(sh.spots)] = sh.top_pay;
  for (int s : options.spots)
    if (s < min_spots || s > max_spots || top_pay[static_cast<std::size_t>(s)] == 0)
      throw std::invalid_argument("spot count without a par sheet: " + std::to_string(s));
  const Player::Decision decide = decision(options.strategy, sheets);

  // Each thread writes only its own chunks' tallies and its own report.
  std::vector<Tally> chunk_tallies(chunks.size());
  std::vector<std::uint64_t> chunk_frames(chunks.size(), 0);
  SimResult result;
  // Sized before the threads start, because each of them holds a reference into this vector that a
  // later resize would break.
  result.threads.resize(static_cast<std::size_t>(threads));
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));

  // Thread t takes chunks t, t + threads, t + 2 * threads and so on: of 4 threads, thread 1 plays
  // chunks 1, 5, 9. The shares never overlap, so no lock is needed. A thread without a chunk only
  // launches its table.
  auto work = [&](int t) {
    const double cpu_start = thread_cpu_seconds();
    ThreadReport& report = result.threads[static_cast<std::size_t>(t)];
    try {
      Table table(derive_seed(options.seed, 0xABCDEF, static_cast<std::uint64_t>(t)), nullptr,
                  Table::fast_save_text());
      table.launch_to_play();
      // No game is played with seed 0, as reseed() replaces it before the first one.
      Player player(table, 0);
      const Player::Decision local_decide = decide;  // nothing shared
      for (std::size_t c = static_cast<std::size_t>(t); c < chunks.size();
           c += static_cast<std::size_t>(threads)) {
        const Chunk& chunk = chunks[c];
        // Puts the spot count above bit 40 and the chunk index below it, so ids stay distinct
        // while the index is under 2^40. The thread number must stay out of the id, or results
        // would change with the number of threads. The final 0 and 1 separate the game's stream
        // from the player's.
        const std::uint64_t id = (static_cast<std::uint64_t>(chunk.spots) << 40) | chunk.index;
        table.random().seed(derive_seed(options.seed, id, 0));
        player.reseed(derive_seed(options.seed, id, 1));
        Tally& tally = chunk_tallies[c];
        // The table counts frames over its whole life, so a chunk's share is the difference of two
        // readings.
        const std::uint64_t frames_before = table.frames_run();
        for (std::uint64_t g = 0; g < chunk.games; ++g)
          tally.add(player.play(chunk.spots, local_decide),
                    top_pay[static_cast<std::size_t>(chunk.spots)]);
        chunk_frames[c] = table.frames_run() - frames_before;
        report.games += chunk.games;
      }
    } catch (...) {
      // An exception that left the thread function would end the program. It is kept for the
      // caller instead; this thread skips its remaining chunks while the others play on.
      errors[static_cast<std::size_t>(t)] = std::current_exception();
    }
    report.cpu_seconds = thread_cpu_seconds() - cpu_start;
  };

  const auto wall_start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
  // All threads are joined before any result is read or any error rethrown, since destroying a
  // joinable thread ends the program. If several failed, the lowest-numbered thread's error is
  // reported.
  for (std::thread& th : pool) th.join();
  result.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  for (const auto& e : errors)
    if (e) std::rethrow_exception(e);

  result.spots = options.spots;
  result.tallies.resize(options.spots.size());
  result.frames.resize(options.spots.size());
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    result.tallies[chunks[c].spot_index].merge(chunk_tallies[c]);
    result.frames[chunks[c].spot_index] += chunk_frames[c];
  }
  return result;
}

// Divides total pay by total stake, then gets the standard error from the residuals, using only
// the stored sums. Two games, one paying 0 for 1 and one paying 3 for 2, give r = 1, ss = 9 - 12 +
// 5 = 2, variance 2 and se = 1 / 1.5, about 0.667. Fewer than two games return zeros, as n - 1
// would be 0.
Measured measured_rtp(const Tally& t, double z) {
  Measured m;
  if (t.games < 2 || t.staked == 0) return m;
  const long double n = static_cast<long double>(t.games);
  const long double x = static_cast<long double>(t.pay);
  const long double c = static_cast<long double>(t.staked);
  const long double r = x / c;
  // Residuals pay - r * staked, whose sum is 0 by the choice of r.
  const long double ss = static_cast<long double>(t.pay_sq) -
                         2 * r * static_cast<long double>(t.pay_staked) +
                         r * r * static_cast<long double>(t.staked_sq);
  // Rounding can push ss slightly below 0 when the residuals vanish, and the square root would
  // then give NaN.
  const long double variance = std::max(0.0L, ss / (n - 1));
  const long double se = std::sqrt(variance / n) / (c / n);
  m.value = static_cast<double>(r);
  m.interval = {static_cast<double>(r - z * se), static_cast<double>(r + z * se)};
  return m;
}

void print_simulation(std::ostream& out, const SimOptions& options, const SimResult& result,
                      const std::vector<SpotSheet>& sheets) {
  std::uint64_t games = 0, frames = 0;
  for (const Tally& t : result.tallies) games += t.games;
  for (std::uint64_t f : result.frames) frames += f;
  out << "Simulation: " << games << " whole games of the real game, headless, strategy "
      << strategy_name(options.strategy) << ", seed " << options.seed << ", "
      << result.threads.size() << " threads\n"
      << "Intervals are 99 % confidence intervals; 'holds' tells whether the exact figure lies "
         "inside.\n\n";
  out << pad("spots", 5) << pad("games", 9) << pad("RTP exact", 15) << pad("RTP measured", 13)
      << pad("99 % interval", 23) << pad("holds", 5) << pad("hit freq exact", 15)
      << pad("measured", 10) << pad("99 % interval", 21) << pad("holds", 5)
      << pad("purchase exact", 15) << pad("measured", 10) << pad("holds", 5)
      << "hits of the draw: chi-square p\n";
  // Each figure is held against its 99 % interval, and all of them at once
  // against intervals widened so that together they miss with chance 1 %
  // (Bonferroni): with two dozen figures one 99 % interval in five runs
  // misses by chance alone.
  int figures = 0;
  // Has to match the number of judge() calls below: return and hit frequency always, purchase rate
  // only for a strategy that may buy. Eight spot counts with purchases make 24 figures, so each
  // joint interval gets a miss chance of 0.01 / 24.
  for (std::size_t i = 0; i < result.spots.size(); ++i)
    if (result.tallies[i].games > 0) figures += options.strategy == Strategy::Declined ? 2 : 3;
  const double z_joint = figures > 0 ? two_sided_z(0.01 / figures) : z99;
  int inside = 0, inside_joint = 0;
  // Counts as a side effect, so it must be called exactly once per figure. The word it returns
  // speaks for the narrow interval alone.
  auto judge = [&](const Interval& narrow, const Interval& wide, double exact) {
    inside += narrow.holds(exact) ? 1 : 0;
    inside_joint += wide.holds(exact) ? 1 : 0;
    return narrow.holds(exact) ? "yes" : "NO";
  };
  for (std::size_t i = 0; i < result.spots.size(); ++i) {
    const int spots = result.spots[i];
    const Tally& t = result.tallies[i];
    const SpotSheet* sheet = nullptr;
    for (const SpotSheet& sh : sheets)
      if (sh.spots == spots) sheet = &sh;
    if (!sheet || t.games == 0) continue;
    const StrategyFigures& exact = sheet->figures(options.strategy);
    const Measured rtp = measured_rtp(t);
    const double rtp_exact = exact.rtp.to_double();
    const Interval hit = wilson(t.wins, t.games);
    const double hit_exact = exact.hit_frequency.to_double();
    const double buy_exact = exact.purchase_rate.to_double();
    // Both lists follow the order of the sheet's rows, which pairs each count with its
    // probability. `expected` holds probabilities, not counts; the test scales them itself.
    std::vector<std::uint64_t> observed;
    std::vector<double> expected;
    for (const HitRow& row : sheet->rows) {
      observed.push_back(t.main_hits[static_cast<std::size_t>(row.hits)]);
      expected.push_back(row.probability.to_double());
    }
    const PooledTest hits_test = pooled_chi_square(observed, expected);
    const double gn = static_cast<double>(t.games);
    out << pad(std::to_string(spots), 5) << pad(std::to_string(t.games), 9)
        << pad(fixed(rtp_exact, 8), 15) << pad(fixed(rtp.value, 6), 13)
        << pad(interval_text(rtp.interval, 6), 23)
        << pad(judge(rtp.interval, measured_rtp(t, z_joint).interval, rtp_exact), 5)
        << pad(fixed(hit_exact, 8), 15) << pad(fixed(static_cast<double>(t.wins) / gn, 6), 10)
        << pad(interval_text(hit, 6), 21)
        << pad(judge(hit, wilson(t.wins, t.games, z_joint), hit_exact), 5);
    if (options.strategy == Strategy::Declined) {
      // Declining buys nothing, ever: a purchase would be a fault, not chance.
      out << pad("-", 15) << pad(std::to_string(t.bought), 10)
          << pad(t.bought == 0 ? "yes" : "NO", 5);
    } else {
      out << pad(fixed(buy_exact, 8), 15) << pad(fixed(static_cast<double>(t.bought) / gn, 6), 10)
          << pad(judge(wilson(t.bought, t.games), wilson(t.bought, t.games, z_joint), buy_exact),
                 5);
    }
    out << fixed(hits_test.p, 4) << " (df " << hits_test.degrees_of_freedom << ")\n";
  }
  // The closing verdict rests on the joint intervals alone; the chi-square p-values are shown but
  // not counted.
  out << "\n"
      << inside << " of " << figures
      << " figures inside their 99 % interval (each misses with chance 1 %); " << inside_joint
      << " of " << figures << " inside the joint 99 % intervals (z = " << fixed(z_joint, 3)
      << "): " << (inside_joint == figures ? "all consistent" : "NOT CONSISTENT") << ".\n\n";

  // Dividing by the summed CPU time gives the rate of one core: a million games on two threads of
  // 10 CPU seconds each make 50000 per core.
  double cpu = 0;
  for (const ThreadReport& th : result.threads) cpu += th.cpu_seconds;
  out << "Throughput: " << fixed(static_cast<double>(games) / result.wall_seconds, 0)
      << " games/s in all (" << fixed(result.wall_seconds, 2) << " s wall, "
      << result.threads.size() << " threads), "
      << fixed(cpu > 0 ? static_cast<double>(games) / cpu : 0, 0)
      << " games/s per core (games per CPU second of the game threads); "
      << fixed(games ? static_cast<double>(frames) / static_cast<double>(games) : 0, 1)
      << " frames per game.\n";
  for (std::size_t t = 0; t < result.threads.size(); ++t) {
    const ThreadReport& th = result.threads[t];
    out << "  thread " << t << ": " << th.games << " games, " << fixed(th.cpu_seconds, 2)
        << " CPU s, "
        << fixed(th.cpu_seconds > 0 ? static_cast<double>(th.games) / th.cpu_seconds : 0, 0)
        << " games/s\n";
  }
}

}  // namespace keno::par
