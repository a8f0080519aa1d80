// The soak: the real game, headless, played for a long time by a random
// player (touches on random objects and random points, the back key, idle
// spells, every screen), checking after every frame what must always hold:
// - numberspicked is the count of Marked and Hit cells (whenever no quick
//   pick is still choosing: a quick pick clears the board at once and marks
//   one number per frame);
// - the drawn list holds distinct numbers from 1 to 80;
// - the money balances to the cent against a ledger kept from outside, from
//   the save log: the balance moves only by a stake at START, a price at BUY,
//   a $500 top-up below $50 and a payout at settlement; the lifetime result
//   and the session sums likewise;
// - every key an event writes reaches the file with the value in memory, and
//   an app started again (the back key on the title screen ends it) reads
//   back exactly the saved fields it had;
// - no object family grows without bound, and no handler throws.
//
// Each seed is one test. KENO_SOAK_FRAMES sets the length (by default the
// short run CI makes: 300000 frames, 40000 under the sanitizers; try
// 5000000), KENO_SOAK_SEED the seed of every one of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/app.hpp"
#include "runtime/ini.hpp"
#include "state/game_state.hpp"
#include "support/save_support.hpp"
#include "testing/harness.hpp"

namespace {

namespace fs = std::filesystem;

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return std::strtoull(v, nullptr, 10);
}

// fsync is the cost of every write: a memory file system when there is one.
fs::path soak_dir(std::uint64_t seed) {
  fs::path base = fs::temp_directory_path();
  if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  // A name nobody holds, as the test support's folders.
  std::string dir = base / ("keno-soak-" + std::to_string(seed) + "-XXXXXX");
  if (::mkdtemp(dir.data()) == nullptr)
    throw fs::filesystem_error("no soak folder", dir,
                               std::error_code(errno, std::generic_category()));
  return dir;
}

std::int64_t cents(double dollars) {
  return std::llround(dollars * 100);
}

class RandomPlayer {
 public:
  RandomPlayer(fs::path dir, std::uint64_t seed) : dir_(std::move(dir)), seed_(seed), rng_(seed) {
    start_app();
  }

  // Plays until `frames` frames have run or an invariant breaks; "" or the
  // first broken invariant, with where to find it again.
  std::string run(std::uint64_t frames) {
    try {
      while (frames_ < frames && problem_.empty()) act();
    } catch (const std::exception& e) {
      fail(std::string("a handler threw: ") + e.what());
    }
    return problem_;
  }

  std::map<std::string, long> tally;  // what the run got through, for the report
  std::map<std::string, int> most;    // the most objects of each family seen at once

 private:
  using Log = std::vector<std::vector<std::string>>;

  void fail(const std::string& what) {
    if (!problem_.empty()) return;
    std::ostringstream out;
    out << what << " (seed " << seed_ << ", frame " << frames_ << ", screen "
        << (h_ ? h_->screen() : "") << ")\nlast events:\n";
    for (const auto& line : recent_) out << "  " << line << "\n";
    problem_ = out.str();
  }

  // The last things done and saved, shown with a failure.
  void note(const std::string& line) {
    recent_.push_back("frame " + std::to_string(frames_) + ": " + line);
    if (recent_.size() > 40) recent_.erase(recent_.begin());
  }

  int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }

  void start_app() {
    h_ = std::make_unique<keno::testing::Harness>(
        keno::testing::Options{dir_, seed_ * 7919 + static_cast<std::uint64_t>(launches_), ""});
    h_->app().save().set_replace_observer(
        [this](std::string_view text) { texts_.emplace_back(text); });
    h_->launch();
    ++launches_;
    texts_.clear();
    h_->take_save_log();
    h_->take_sounds();
    h_->take_ad_calls();
    const auto& s = h_->state();
    credit_ = cents(s.credit);
    overall_ = cents(s.overall);
    wagered_ = 0;
    paid_out_ = 0;
    remember();
  }

  // The back key on the title screen ends the app; it starts again from the
  // file, which must hold every saved field as it was in memory.
  void restart_app() {
    const auto before = keno::test::saved_fields(h_->state());
    h_.reset();
    start_app();
    const auto after = keno::test::saved_fields(h_->state());
    for (const auto& [key, value] : before)
      if (after.at(key) != value)
        return fail(key + " was " + keno::format_number(value) + " and reads back as " +
                    keno::format_number(after.at(key)));
    ++tally["relaunches"];
  }

  // One thing the player does, then the checks of the frame(s) it ran. Mostly
  // a player who plays on, now and then one who leaves mid-game, touches
  // anything or quits.
  void act() {
    auto& h = *h_;
    const std::string screen = h.screen();
    const bool in_game = screen == "ClassicRoom" && h.state().ispicking == 1 &&
                         !h.exists("Additional") && !h.exists("AdContinue");
    if (pick(100) < 2) h.set_ad_status(pick(3) ? "Ready" : "");
    const int roll = pick(1000);
    if (roll < 5) {
      note("back key");
      h.back_key();
      after_frame();
      if (h.quit_requested()) restart_app();
      return;
    }
    if (roll < 60) {
      h.touch_at(pick(1000) - 20, pick(700) - 30);
      return after_frame();
    }
    if (roll < 400 || (in_game && roll < 900)) {
      const int frames = 1 + pick(pick(4) == 0 ? 200 : 20);
      for (int i = 0; i < frames && problem_.empty(); ++i) {
        h.frame();
        after_frame();
      }
      return;
    }
    if (roll < 480) return touch_any();
    if (screen == "GameStart") {
      const int r = pick(10);
      if (r < 6)
        h.touch("Play");
      else if (r < 7)
        h.touch("Info");
      else
        h.touch("De" + std::to_string(std::vector<int>{1, 2, 5, 10, 25, 50, 100}[pick(7)]));
      return after_frame();
    }
    if (screen == "HelpRoom") {
      h.touch("Return");
      return after_frame();
    }
    play_screen_touch();
  }

  void touch_any() {
    std::vector<std::string> names;
    for (const auto& o : h_->app().world().objects())
      if (o->alive() && o->has_touch()) names.push_back(o->name());
    if (names.empty()) {
      h_->frame();
    } else {
      const auto& name = names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
      note("touch " + name);
      h_->touch(name);
    }
    after_frame();
  }

  void play_screen_touch() {
    auto& h = *h_;
    static const std::vector<std::pair<const char*, int>> weights = {
        {"cell", 30},      {"StartRoll", 18}, {"BetOne", 8},     {"BetMax", 6},
        {"QuickPick", 6},  {"Erase", 3},      {"Additional", 6}, {"CancelAdditional", 5},
        {"AdContinue", 8}, {"SpeedPick", 3},  {"SoundOnOff", 2}, {"OpenButtonLong", 2},
        {"HomeButton", 1}};
    int total = 0;
    for (const auto& [name, w] : weights) total += w;
    int r = pick(total);
    std::string name;
    for (const auto& [n, w] : weights) {
      if (r < w) {
        name = n;
        break;
      }
      r -= w;
    }
    if (name == "cell") name = "Normal" + std::to_string(1 + pick(80));
    if (name.rfind("Normal", 0) != 0) note("touch " + name);
    if (!h.touch(name)) h.frame();
    after_frame();
  }

  void remember() {
    const auto& s = h_->state();
    prev_credit_ = s.credit;
    prev_overall_ = s.overall;
    prev_bet_ = s.bet;
    prev_denom2_ = s.denom2;
  }

  // The openings of this frame, by the event their keys tell, each against
  // the balance and the lifetime result its own text holds, into the ledger.
  // Timers run before touches in a frame and a frame has one touch, so every
  // event of the frame stakes the bet and denomination the frame began with.
  void check_money(const Log& log) {
    const auto& s = h_->state();
    if (texts_.size() != log.size()) return fail("openings and texts do not pair");
    const std::int64_t stake = cents(prev_bet_ * prev_denom2_);
    const auto starts = [](const std::vector<std::string>& keys,
                           std::initializer_list<const char*> head) {
      if (keys.size() < head.size()) return false;
      std::size_t i = 0;
      for (const char* k : head)
        if (keys[i++] != k) return false;
      return true;
    };
    double credit = prev_credit_, overall = prev_overall_;
    for (std::size_t i = 0; i < log.size(); ++i) {
      const auto& keys = log[i];
      const keno::IniDocument doc(texts_[i]);
      const double credit_after =
          keno::parse_number(doc.get("fakemoney", "credit").value_or("x")).value_or(NAN);
      const double overall_after =
          keno::parse_number(doc.get("fakemoney", "overall").value_or("0")).value_or(NAN);
      const std::int64_t dc = cents(credit_after) - cents(credit);
      const std::int64_t dov = cents(overall_after) - cents(overall);
      const std::int64_t top_up = credit < 50 ? 50000 : 0;
      std::string line;
      for (const auto& k : keys) line += k + " ";
      note(line + "| stake " + std::to_string(stake) + " credit " +
           keno::format_number(credit_after) + " overall " + keno::format_number(overall_after));
      if (keys == std::vector<std::string>{"fakemoney/credit"}) {  // START
        if (dc != top_up - stake || dov != 0) return fail("START moved the money wrongly");
        wagered_ += stake;
        if (top_up) ++tally["top-ups"];
        ++tally["games started"];
      } else if (starts(keys, {"fakemoney/credit", "fakemoney/overall",
                               "fakemoney/extrachances"})) {  // BUY
        if (dc != top_up - stake || dov != -stake) return fail("BUY moved the money wrongly");
        if (top_up) ++tally["top-ups"];
        ++tally["extra draws bought"];
      } else if (starts(keys, {"fakemoney/credit", "fakemoney/wins"})) {  // a win settled
        // The pay is whole credits, at least the bet back, and the lifetime
        // result takes it less the stake.
        const double credits_paid =
            static_cast<double>(dc) / static_cast<double>(cents(prev_denom2_));
        if (dc < stake || credits_paid != std::floor(credits_paid) || dov != dc - stake)
          return fail("a win moved the money wrongly");
        paid_out_ += dc;
        ++tally["wins"];
      } else if (starts(keys, {"fakemoney/losses", "fakemoney/overall"})) {  // a loss recorded
        if (dc != 0 || dov != -stake) return fail("a loss moved the money wrongly");
        ++tally["losses"];
      } else if (keys.size() != 1) {
        return fail("an opening no event makes: " + keys.front() + " ... (" +
                    std::to_string(keys.size()) + " keys)");
      } else if (dc != 0 || dov != 0) {
        return fail(keys.front() + " moved the money");
      }
      credit_ += dc;
      overall_ += dov;
      credit = credit_after;
      overall = overall_after;
    }
    // Nothing moves the money but a write of it.
    if (s.credit != credit) return fail("the balance moved unsaved");
    if (s.overall != overall) return fail("the lifetime result moved unsaved");
    const auto off = [](double dollars, std::int64_t ledger) {
      return !(std::fabs(dollars - static_cast<double>(ledger) / 100) < 0.005);
    };
    if (!std::isfinite(s.credit) || s.credit < 0)
      return fail("balance " + keno::format_number(s.credit));
    if (off(s.credit, credit_))
      return fail("balance " + keno::format_number(s.credit) + ", ledger " +
                  std::to_string(credit_) + " cents");
    if (off(s.overall, overall_))
      return fail("lifetime result " + keno::format_number(s.overall) + ", ledger " +
                  std::to_string(overall_) + " cents");
    if (off(s.sessionwagered, wagered_)) return fail("session staked off the ledger");
    if (off(s.sessionmoney, paid_out_)) return fail("session paid off the ledger");
  }

  // Every key written this frame is on disk with the value in memory.
  void check_file(const Log& log) {
    if (log.empty()) return;
    const keno::IniDocument doc(h_->save_file_text());
    const auto fields = keno::test::saved_fields(h_->state());
    for (const auto& keys : log)
      for (const auto& key : keys) {
        const auto slash = key.find('/');
        const auto text = doc.get(key.substr(0, slash), key.substr(slash + 1));
        const auto it = fields.find(key);
        if (it == fields.end()) return fail("a key that is not a saved field: " + key);
        if (!text || keno::parse_number(*text) != it->second)
          return fail(key + " on disk is " + (text ? *text : "missing") + ", in memory " +
                      keno::format_number(it->second));
      }
  }

  void check_board() {
    const auto& s = h_->state();
    if (h_->screen() != "ClassicRoom") return;
    const keno::Object* qp = h_->app().world().find("QuickPick");
    if (!qp) return fail("no QuickPick on the play screen");
    if (qp->timer(0) == 0) {
      int marked = 0;
      for (int k = 1; k <= 80; ++k) marked += s.n[k] == keno::Marked || s.n[k] == keno::Hit;
      if (marked != s.numberspicked)
        return fail("numberspicked " + std::to_string(s.numberspicked) + " with " +
                    std::to_string(marked) + " cells marked");
    } else {
      ++tally["frames of a quick pick choosing"];
    }
    if (s.numberspicked < 0 || s.numberspicked > 10) return fail("numberspicked out of range");
    std::set<int> seen;
    for (int i = 1; i <= 23; ++i) {
      const int v = s.z[i];
      if (v == 0) continue;
      if (v < 1 || v > 80) return fail("z[" + std::to_string(i) + "] = " + std::to_string(v));
      if (!seen.insert(v).second) return fail(std::to_string(v) + " twice in z");
    }
    if (s.bet < 0 || s.bet > 10) return fail("bet " + std::to_string(s.bet));
    if (s.marked < 0 || s.marked > 23) return fail("marked " + std::to_string(s.marked));
    if (s.credits != keno::credits_of(s.credit, s.denom2)) return fail("credits behind credit");
  }

  void check_families() {
    const auto& objects = h_->app().world().objects();
    if (objects.size() > 400) return fail(std::to_string(objects.size()) + " objects");
    if (frames_ % 16 != 0) return;
    std::map<std::string, int> counts;
    for (const auto& o : objects)
      if (o->alive()) ++counts[o->kind()];
    for (const auto& [kind, count] : counts) {
      int& m = most[kind];
      if (count > m) m = count;
      const int bound = kind == "Normal" || kind == "Wheel" ? 80 : kind == "Bs" ? 23 : 10;
      if (count > bound) return fail(std::to_string(count) + " objects of family " + kind);
    }
  }

  void after_frame() {
    ++frames_;
    const Log log = h_->take_save_log();
    h_->take_sounds();
    h_->take_ad_calls();
    check_money(log);
    texts_.clear();
    check_file(log);
    check_board();
    check_families();
    if (h_->exists("AdTransparent")) ++tally["frames of an ad break"];
    remember();
  }

  fs::path dir_;
  std::uint64_t seed_;
  std::mt19937_64 rng_;
  std::unique_ptr<keno::testing::Harness> h_;
  int launches_ = 0;
  std::uint64_t frames_ = 0;
  std::string problem_;
  std::vector<std::string> recent_;
  double prev_credit_ = 0, prev_overall_ = 0, prev_denom2_ = 0;
  int prev_bet_ = 0;
  std::vector<std::string> texts_;  // the text of each opening of this frame
  std::int64_t credit_ = 0, overall_ = 0, wagered_ = 0, paid_out_ = 0;
};

class Soak : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(Soak, RandomPlayKeepsEveryInvariant) {
  const std::uint64_t frames = env_number("KENO_SOAK_FRAMES", KENO_SOAK_DEFAULT_FRAMES);
  const std::uint64_t seed = env_number("KENO_SOAK_SEED", GetParam());
  const fs::path dir = soak_dir(seed);
  // A balance close to the top-up, so that a short run meets it too.
  std::ofstream(dir / "savedata.ini")
      << "[prefs]\ndenom=100\nmusic=1\ntheme=2\nspeedpick=3\nfirstlaunch=1\n"
         "[fakemoney]\ncredit=52\n";
  RandomPlayer player(dir, seed);
  EXPECT_EQ(player.run(frames), "");
  std::ostringstream report;
  for (const auto& [what, n] : player.tally) report << what << ": " << n << "\n";
  for (const auto& [kind, n] : player.most) report << "most " << kind << ": " << n << "\n";
  std::printf("%s", report.str().c_str());
  // The player got everywhere a game goes.
  for (const char* what : {"games started", "wins", "losses", "extra draws bought", "top-ups",
                           "frames of an ad break", "frames of a quick pick choosing"})
    EXPECT_GT(player.tally[what], 0) << what;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1, 2, 3));

}  // namespace
