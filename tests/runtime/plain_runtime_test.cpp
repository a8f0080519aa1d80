// The real game run twice in step, once on the runtime as it is and once on
// the runtime with every fast path off (every object visited by every phase
// every frame, nothing resting, nothing kept but the objects), by the same
// random player, with writes planted from outside on objects that rest. After
// every frame each object, the game's record, what was drawn, heard and
// saved must be the same in both.
//
// KENO_LOCKSTEP_FRAMES sets the length of each seed's run (by default a
// short one; try 2000000), KENO_LOCKSTEP_SEED the first seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "controls/app.hpp"
#include "support/test_support.hpp"
#include "testing/harness.hpp"

namespace {

using keno::Object;
using keno::testing::Harness;

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return std::strtoull(v, nullptr, 10);
}

// What anyone can see of an object, as text: the first difference reads as
// a sentence.
std::string describe(const Object& o) {
  std::ostringstream out;
  const keno::Rect a = o.area();
  out << o.name() << " alive " << o.alive() << " at " << o.x() << "," << o.y() << " image "
      << o.image() << " frame " << o.frame() << " speed " << o.anim_speed() << " velocity "
      << o.vx() << "," << o.vy() << " layer " << o.layer() << " visible " << o.visible() << " area "
      << a.x1 << "," << a.y1 << "," << a.x2 << "," << a.y2 << " timers";
  for (int t = 0; t < Object::timer_count; ++t) out << " " << o.timer(t);
  return out.str();
}

// "" when the two harnesses show the same frame; else the first difference.
std::string difference(Harness& fast, Harness& plain) {
  if (fast.screen() != plain.screen()) return "screen " + fast.screen() + " / " + plain.screen();
  if (!(fast.state() == plain.state())) return "the game's record differs";
  const auto& a = fast.app().world().objects();
  const auto& b = plain.app().world().objects();
  if (a.size() != b.size())
    return "objects " + std::to_string(a.size()) + " / " + std::to_string(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string da = describe(*a[i]), db = describe(*b[i]);
    if (da != db) return da + "\n  plainly: " + db;
  }
  if (fast.images().size() != plain.images().size()) return "images drawn";
  const auto ia = fast.images(), ib = plain.images();
  for (std::size_t i = 0; i < ia.size(); ++i)
    if (ia[i].image != ib[i].image || ia[i].frame != ib[i].frame || ia[i].x != ib[i].x ||
        ia[i].y != ib[i].y || ia[i].xscale != ib[i].xscale || ia[i].yscale != ib[i].yscale)
      return "image " + std::to_string(i) + " drawn: " + ia[i].image + " / " + ib[i].image;
  if (fast.texts() != plain.texts()) return "texts drawn";
  if (fast.rects() != plain.rects()) return "rectangles drawn";
  if (fast.take_sounds() != plain.take_sounds()) return "sounds";
  if (fast.take_save_log() != plain.take_save_log()) return "saves";
  if (fast.take_ad_calls() != plain.take_ad_calls()) return "ad calls";
  if (fast.take_draw_notices() != plain.take_draw_notices()) return "draw notices";
  if (fast.quit_requested() != plain.quit_requested()) return "quit";
  return "";
}

// A write from outside the runtime that changes one thing of an object (both
// runs get the same).
struct Planted {
  const char* what;
  void (*write)(Object&, int);
};
const Planted planted_writes[] = {
    {"frame", [](Object& o, int v) { o.set_frame(static_cast<int>(o.frame() + 1 + v % 3) % 4); }},
    {"position", [](Object& o, int v) { o.set_position(o.x() + 1 + v % 2, o.y()); }},
    {"visibility", [](Object& o, int) { o.set_visible(!o.visible()); }},
    {"animation speed", [](Object& o, int) { o.set_anim_speed(o.anim_speed() == 0 ? 1 : 0); }},
    {"layer", [](Object& o, int) { o.set_layer(o.layer() + 1); }},
};

// A folder of its own for each run.
struct Folder {
  std::filesystem::path dir = keno::test::fresh_dir();
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

class Lockstep {
 public:
  explicit Lockstep(std::uint64_t seed) : seed_(seed), rng_(seed) { start(); }

  // Plays `frames` frames; "" or the first difference.
  std::string run(std::uint64_t frames) {
    while (frames_ < frames && problem_.empty()) act();
    return problem_;
  }
  std::uint64_t planted = 0;

 private:
  int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }

  void start() {
    for (int i = 0; i < 2; ++i) {
      keno::testing::Options options{dirs_[i].dir, seed_ * 7919 + launches_, ""};
      options.plain_runtime = i == 1;
      runs_[i] = std::make_unique<Harness>(options);
      runs_[i]->launch();
    }
    ++launches_;
    check("launch");
  }

  void check(const std::string& what) {
    ++frames_;
    const std::string d = difference(*runs_[0], *runs_[1]);
    if (!d.empty() && problem_.empty())
      problem_ = "seed " + std::to_string(seed_) + ", frame " + std::to_string(frames_) +
                 ", after " + what + ": " + d;
  }

  template <class F>
  void both(const std::string& what, F&& f) {
    f(*runs_[0]);
    f(*runs_[1]);
    check(what);
  }

  void act() {
    Harness& fast = *runs_[0];
    if (pick(100) < 2) {
      const std::string status = pick(3) ? "Ready" : "";
      runs_[0]->set_ad_status(status);
      runs_[1]->set_ad_status(status);
    }
    const int roll = pick(1000);
    if (roll < 4) {
      both("the back key", [](Harness& h) { h.back_key(); });
      if (fast.quit_requested()) start();
      return;
    }
    if (roll < 40) {
      const double x = pick(1000) - 20, y = pick(700) - 30;
      return both("a touch at a point", [&](Harness& h) { h.touch_at(x, y); });
    }
    if (roll < 120) return plant();
    if (roll < 500) {
      const int frames = 1 + pick(pick(4) == 0 ? 120 : 12);
      for (int i = 0; i < frames && problem_.empty(); ++i)
        both("a frame", [](Harness& h) { h.frame(); });
      return;
    }
    // A touch on an object that takes touches, chosen among the real run's.
    std::vector<std::string> names;
    for (const auto& o : fast.app().world().objects())
      if (o->alive() && o->has_touch()) names.push_back(o->name());
    if (names.empty()) return both("a frame", [](Harness& h) { h.frame(); });
    const std::string name = names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
    both("a touch on " + name, [&](Harness& h) { h.touch(name); });
  }

  // A write from outside on an object, mostly one that rests (a cell, its
  // overlay, a landed ball), or on a value they rest on; then a frame.
  void plant() {
    Harness& fast = *runs_[0];
    const auto& objects = fast.app().world().objects();
    if (objects.empty()) return;
    std::vector<std::size_t> resting;
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->alive() && objects[i]->resting()) resting.push_back(i);
    const std::size_t at =
        !resting.empty() && pick(4) != 0
            ? resting[static_cast<std::size_t>(pick(static_cast<int>(resting.size())))]
            : static_cast<std::size_t>(pick(static_cast<int>(objects.size())));
    const int value = pick(1000);
    if (pick(5) == 0) {
      // The value a cell rests on: n[k] or hitball[k], set as a probe would.
      const auto k = static_cast<std::size_t>(1 + value % 80);
      const bool ball = pick(2) == 0;
      const int v = pick(4);
      for (auto& run : runs_) (ball ? run->state().hitball : run->state().n)[k] = ball ? v % 2 : v;
    } else {
      const Planted& p =
          planted_writes[static_cast<std::size_t>(value) % std::size(planted_writes)];
      for (auto& run : runs_) {
        Object& o = *run->app().world().objects()[at];
        if (o.alive()) p.write(o, value);
      }
    }
    ++planted;
    both("a write planted from outside", [](Harness& h) { h.frame(); });
  }

  std::uint64_t seed_;
  std::mt19937_64 rng_;
  Folder dirs_[2];
  std::unique_ptr<Harness> runs_[2];
  std::uint64_t launches_ = 0, frames_ = 0;
  std::string problem_;
};

class RuntimeLockstep : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RuntimeLockstep, EveryFrameIsTheSameAsThePlainRuntimes) {
  const std::uint64_t frames = env_number("KENO_LOCKSTEP_FRAMES", 3000);
  const std::uint64_t seed = env_number("KENO_LOCKSTEP_SEED", 1) + GetParam();
  Lockstep run(seed);
  EXPECT_EQ(run.run(frames), "");
  EXPECT_GT(run.planted, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RuntimeLockstep, ::testing::Values(0, 1, 2, 3));

// A write from outside on a cell at rest does not stick where the plain
// runtime's would not: the cell shows its number's state again at the next
// frame, as it does when it updates every frame.
TEST(RuntimeLockstepCases, AWriteFromOutsideOnARestingCellDoesNotStick) {
  Folder fast_dir, plain_dir;
  Harness fast({fast_dir.dir, 1, ""});
  keno::testing::Options plain_options{plain_dir.dir, 1, ""};
  plain_options.plain_runtime = true;
  Harness plain(plain_options);
  for (Harness* h : {&fast, &plain}) {
    h->launch();
    h->touch("Play");
    h->frame();
    h->touch("BetOne");
    h->touch("Normal5");
    h->frame(3);
  }
  Object* cell = fast.app().world().find("Normal5");
  ASSERT_TRUE(cell && cell->resting());
  for (const Planted& p : planted_writes) {
    for (Harness* h : {&fast, &plain}) p.write(*h->app().world().find("Normal5"), 2);
    EXPECT_FALSE(cell->resting()) << p.what;
    for (Harness* h : {&fast, &plain}) h->frame();
    EXPECT_EQ(difference(fast, plain), "") << p.what;
    if (std::string(p.what) == "frame") {
      EXPECT_EQ(cell->frame(), keno::Marked);
    }
  }
}

}  // namespace
