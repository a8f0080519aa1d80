// The runtime's frame: timer counting, touch routing, creation and removal
// within a frame, and the screen change at the end of a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/world.hpp"
#include "state/game.hpp"
#include "state/save_file.hpp"
#include "testing/headless.hpp"

namespace {

using keno::Context;
using keno::Object;
using keno::World;

struct Log {
  std::vector<std::string> lines;
};

class Probe : public Object {
 public:
  Probe(Log& log, std::string name, bool touchable = false, int on_layer = 0)
      : Object(std::move(name)), log_(log), touchable_(touchable) {
    set_layer(on_layer);
    set_area(0, 0, 100, 100);
  }
  bool has_touch() const override { return touchable_; }
  void on_touch(Context&) override { log_.lines.push_back(name() + " touch"); }
  void on_timer(Context& ctx, int n) override {
    log_.lines.push_back(name() + " timer " + std::to_string(n) + " @" +
                         std::to_string(ctx.world.frame_number()));
    if (on_fire) on_fire(ctx, n);
  }
  void on_update(Context&) override { log_.lines.push_back(name() + " update"); }
  std::function<void(Context&, int)> on_fire;

 private:
  Log& log_;
  bool touchable_;
};

struct Rig {
  keno::GameState state;
  keno::testing::RecordingAudio audio;
  keno::testing::QueuedRandom random;
  keno::testing::ScriptedAds ads;
  keno::testing::TestHost host{1};
  struct NoStorage : keno::IniFile {
    std::optional<std::string> read() override { return std::nullopt; }
    bool replace(std::string_view) override { return true; }
  } storage;
  keno::SaveFile save{storage};
  keno::AdSettings settings;
  keno::NullCanvas canvas;
  World world;
  keno::Game game{state, save, settings};
  Context ctx{world, game, audio, random, ads, host};
  explicit Rig(World::ScreenBuilder b) : world(std::move(b)) { world.bind(&ctx); }
  void step(std::vector<keno::Touch> touches = {}, bool back = false) {
    world.step(keno::FrameInput{std::move(touches), back}, canvas);
  }
};

TEST(RuntimeFrame, TimerSetToOneFiresOnTheNextFrameAndNTakesNFrames) {
  Log log;
  Probe* a = nullptr;
  Rig rig([&](World& w, std::string_view) { a = &w.create<Probe>(log, "A"); });
  rig.world.start("S");
  a->set_timer(2, 1);
  a->set_timer(0, 3);
  log.lines.clear();
  rig.step();  // frame 1
  rig.step();  // frame 2
  rig.step();  // frame 3
  std::vector<std::string> fired;
  for (auto& l : log.lines)
    if (l.find("timer") != std::string::npos) fired.push_back(l);
  EXPECT_EQ(fired, (std::vector<std::string>{"A timer 2 @1", "A timer 0 @3"}));
}

TEST(RuntimeFrame, TimerSetWhileFiringIsNotCountedInThatFrame) {
  Log log;
  Probe* a = nullptr;
  Rig rig([&](World& w, std::string_view) { a = &w.create<Probe>(log, "A"); });
  rig.world.start("S");
  int fires = 0;
  a->on_fire = [&](Context&, int n) {
    if (n == 0 && ++fires < 3) a->set_timer(0, 1);
  };
  a->set_timer(0, 1);
  for (int i = 0; i < 5; ++i) rig.step();
  std::vector<std::string> fired;
  for (auto& l : log.lines)
    if (l.find("timer") != std::string::npos) fired.push_back(l);
  // Re-armed to 1 each time: fires on frames 1, 2, 3, never twice in one frame.
  EXPECT_EQ(fired, (std::vector<std::string>{"A timer 0 @1", "A timer 0 @2", "A timer 0 @3"}));
}

TEST(RuntimeFrame, TimersFireInObjectOrderThenTimerNumberAndReplacingCancelsDue) {
  Log log;
  Probe *a = nullptr, *b = nullptr;
  Rig rig([&](World& w, std::string_view) {
    a = &w.create<Probe>(log, "A");
    b = &w.create<Probe>(log, "B");
  });
  rig.world.start("S");
  b->set_timer(1, 1);
  a->set_timer(5, 1);
  a->set_timer(3, 1);
  b->set_timer(4, 1);
  // A's timer 3 re-arms B's timer 4, which was due in the same frame.
  a->on_fire = [&](Context&, int n) {
    if (n == 3) b->set_timer(4, 2);
  };
  log.lines.clear();
  rig.step();
  rig.step();
  rig.step();
  std::vector<std::string> fired;
  for (auto& l : log.lines)
    if (l.find("timer") != std::string::npos) fired.push_back(l);
  EXPECT_EQ(fired, (std::vector<std::string>{"A timer 3 @1", "A timer 5 @1", "B timer 1 @1",
                                             "B timer 4 @3"}));
}

// Timers of objects that had none before: armed by another object's timer,
// armed in the constructor of an object created by a timer, and on an older
// object armed after a newer one. Each counts from the frame after it was
// set, and firing keeps object order.
TEST(RuntimeFrame, FirstTimersSetWhileFiringCountFromTheNextFrame) {
  Log log;
  struct Armed : Probe {
    Armed(Log& l, std::string name) : Probe(l, std::move(name)) { set_timer(2, 1); }
  };
  Probe *a = nullptr, *b = nullptr, *c = nullptr;
  Rig rig([&](World& w, std::string_view) {
    a = &w.create<Probe>(log, "A");
    b = &w.create<Probe>(log, "B");
    c = &w.create<Probe>(log, "C");
  });
  rig.world.start("S");
  c->set_timer(0, 1);
  c->on_fire = [&](Context& ctx, int n) {
    if (n != 0) return;
    b->set_timer(1, 1);
    a->set_timer(1, 2);
    ctx.world.create<Armed>(log, "D");
  };
  b->on_fire = [&](Context& ctx, int) { ctx.world.remove(*a); };
  log.lines.clear();
  for (int i = 0; i < 4; ++i) rig.step();
  std::vector<std::string> fired;
  for (auto& l : log.lines)
    if (l.find("timer") != std::string::npos) fired.push_back(l);
  // A was removed by B before its timer was due.
  EXPECT_EQ(fired, (std::vector<std::string>{"C timer 0 @1", "B timer 1 @2", "D timer 2 @2"}));
}

TEST(RuntimeFrame, TouchGoesToTopmostObjectWithAHandlerPassingOverOverlays) {
  Log log;
  Rig rig([&](World& w, std::string_view) {
    w.create<Probe>(log, "Button", true, 0);
    w.create<Probe>(log, "Overlay", false, 5);  // over the button, no handler
    w.create<Probe>(log, "Low", true, -1);      // under the button
  });
  rig.world.start("S");
  log.lines.clear();
  rig.step({{50, 50}});
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.front(), "Button touch");
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Low touch"), 0);
  log.lines.clear();
  rig.step({{150, 50}});  // outside every area
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](auto& l) { return l.find("touch") != std::string::npos; }),
            0);
}

TEST(RuntimeFrame, CreatedObjectJoinsLaterPhasesAndRemovedObjectIsGoneAtOnce) {
  Log log;
  Probe* a = nullptr;
  Probe* b = nullptr;
  Rig rig([&](World& w, std::string_view) {
    a = &w.create<Probe>(log, "A");
    b = &w.create<Probe>(log, "B");
  });
  rig.world.start("S");
  b->set_timer(0, 1);
  a->set_timer(0, 1);
  a->on_fire = [&](Context& ctx, int) {
    ctx.world.remove(*b);               // B's due timer must not fire
    ctx.world.create<Probe>(log, "C");  // C updates in this same frame
  };
  log.lines.clear();
  rig.step();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"A timer 0 @1", "A update", "C update"}));
  EXPECT_EQ(rig.world.count("B"), 0);
  EXPECT_EQ(rig.world.count("C"), 1);
}

// The update phase visits only the objects whose class has an update, so
// what it must keep: object order across kinds, classes that inherit their
// update, and creation and removal by an update.
class Decoration : public Object {
 public:
  explicit Decoration(std::string name) : Object(std::move(name)) {}
};

class InheritsUpdate : public Probe {
 public:
  using Probe::Probe;
};

class Spawner : public Object {
 public:
  Spawner(Log& log, Object*& victim) : Object("Spawner"), log_(log), victim_(victim) {}
  void on_update(Context& ctx) override {
    log_.lines.push_back("Spawner update");
    if (spawned_) return;
    spawned_ = true;
    ctx.world.remove(*victim_);
    ctx.world.create<Probe>(log_, "Late");
  }

 private:
  Log& log_;
  Object*& victim_;
  bool spawned_ = false;
};

TEST(RuntimeFrame, UpdatesRunInObjectOrderAndFollowCreationAndRemovalByAnUpdate) {
  Log log;
  Object* victim = nullptr;
  Rig rig([&](World& w, std::string_view) {
    w.create<Probe>(log, "A");
    w.create<Decoration>("D1");
    w.create<InheritsUpdate>(log, "B");
    w.create<Spawner>(log, victim);
    w.create<Decoration>("D2");
    victim = &w.create<Probe>(log, "Gone");
    w.create<Probe>(log, "E");
  });
  rig.world.start("S");
  rig.step();
  // Removed by an earlier update: no update of its own; created by one: no
  // update in the frame it was made.
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"A update", "B update", "Spawner update", "E update"}));
  log.lines.clear();
  rig.step();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"A update", "B update", "Spawner update",
                                                 "E update", "Late update"}));
}

TEST(RuntimeFrame, ScreenChangeHappensAtTheEndOfTheFrame) {
  Log log;
  Rig rig([&](World& w, std::string_view screen) {
    auto& p = w.create<Probe>(log, std::string(screen) + "Obj", true);
    if (screen == "One") p.on_fire = [](Context& ctx, int) { ctx.world.go_to("Two"); };
  });
  rig.world.start("One");
  rig.world.find("OneObj")->set_timer(0, 1);
  log.lines.clear();
  rig.step();
  // The old screen's object still updates in the frame that asked to leave.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"OneObj timer 0 @1", "OneObj update"}));
  EXPECT_EQ(rig.world.screen(), "Two");
  EXPECT_FALSE(rig.world.exists("OneObj"));
  EXPECT_TRUE(rig.world.exists("TwoObj"));
}

TEST(RuntimeFrame, AnimationWrapsAtTheFrameCount) {
  Log log;
  Probe* a = nullptr;
  Rig rig([&](World& w, std::string_view) { a = &w.create<Probe>(log, "A"); });
  rig.world.start("S");
  a->set_image("wheel");  // 8 frames
  a->set_anim_speed(0.6);
  for (int i = 0; i < 14; ++i) rig.step();
  EXPECT_NEAR(a->frame(), std::fmod(14 * 0.6, 8.0), 1e-9);
}

// Objects are found and counted by kind and by name, and a removed one is
// gone from the count at once, before the end of the frame.
TEST(RuntimeFrame, CountsByKindAndNameFollowCreationAndRemoval) {
  Log log;
  struct Member : Object {
    explicit Member(int k) : Object("Cell", k) {}
  };
  Rig rig([&](World& w, std::string_view screen) {
    if (screen != "S") return;
    for (int k = 1; k <= 3; ++k) w.create<Member>(k);
    w.create<Probe>(log, "Lone");
  });
  rig.world.start("S");
  EXPECT_EQ(rig.world.count("Cell"), 3);
  EXPECT_EQ(rig.world.count("Cell2"), 1);
  EXPECT_EQ(rig.world.count("Lone"), 1);
  EXPECT_EQ(rig.world.count("Cell4"), 0);
  EXPECT_EQ(rig.world.find("Cell2")->number(), 2);
  rig.world.remove(*rig.world.find("Cell2"));
  EXPECT_EQ(rig.world.count("Cell"), 2);
  EXPECT_FALSE(rig.world.exists("Cell2"));
  EXPECT_EQ(rig.world.find("Cell2"), nullptr);
  EXPECT_EQ(rig.world.find("Cell")->number(), 1);
  const World::Key cells = rig.world.key("Cell");
  const World::Key strays = rig.world.key("Stray");  // none yet
  rig.world.remove(*rig.world.find("Cell1"));
  EXPECT_EQ(rig.world.find("Cell")->number(), 3);  // the first that is left
  EXPECT_EQ(rig.world.count(cells), 1);
  rig.world.remove_all("Cell");
  EXPECT_FALSE(rig.world.exists("Cell"));
  EXPECT_EQ(rig.world.find("Cell"), nullptr);
  rig.world.create<Member>(2);
  rig.world.create<Member>(1);
  rig.step();
  EXPECT_EQ(rig.world.count("Cell"), 2);
  EXPECT_EQ(rig.world.count(cells), 2);
  EXPECT_EQ(rig.world.count(strays), 0);
  EXPECT_EQ(rig.world.find("Cell")->name(), "Cell2");
  rig.world.go_to("Empty");
  rig.step();
  EXPECT_EQ(rig.world.count("Cell"), 0);
  EXPECT_EQ(rig.world.count(cells), 0);
  EXPECT_EQ(rig.world.count("Lone"), 0);
}

// Overlaps follow the objects on screen frame by frame: an asker or a target
// created during a frame takes part from the next overlap phase on, a
// removed one at once stops.
TEST(RuntimeFrame, OverlapsFollowCreationRemovalAndMotion) {
  Log log;
  struct Seeker : Object {
    Seeker(Log& l, std::string name) : Object(std::move(name)), log(l) { set_area(0, 0, 10, 10); }
    std::string_view overlap_kind() const override { return "Target"; }
    void on_overlap(Context& ctx, Object& other) override {
      log.lines.push_back(name() + " meets " + other.name() + " @" +
                          std::to_string(ctx.world.frame_number()));
    }
    Log& log;
  };
  struct Target : Object {
    explicit Target(int k, double at) : Object("Target", k) {
      set_area(0, 0, 10, 10);
      set_x(at);
    }
  };
  Rig rig([](World&, std::string_view) {});
  rig.world.start("S");
  rig.world.create<Target>(1, 5);
  rig.step();  // no one asks yet
  rig.world.create<Seeker>(log, "A");
  rig.step();
  Target& far = rig.world.create<Target>(2, 50);
  rig.step();
  far.set_x(0);  // moved onto A
  rig.step();
  rig.world.remove(*rig.world.find("Target1"));
  rig.step();
  rig.world.remove(*rig.world.find("A"));
  rig.step();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"A meets Target1 @2", "A meets Target1 @3",
                                                 "A meets Target1 @4", "A meets Target2 @4",
                                                 "A meets Target2 @5"}));
}

// An object that rests on a value leaves the update phase until the value
// changes, whatever changed it (a timer of the same frame, a hand between
// frames), and then updates again in its place in object order.
TEST(RuntimeFrame, RestingObjectsUpdateAgainInOrderOnceTheirValueChanges) {
  Log log;
  std::vector<int> values(4, 0);
  struct Sleeper : Object {
    Sleeper(Log& l, std::vector<int>& v, std::string name, std::size_t i)
        : Object(std::move(name)), log(l), values(v), index(i) {}
    void on_update(Context&) override {
      log.lines.push_back(name() + " sees " + std::to_string(values[index]));
      rest_on(values, index);
    }
    Log& log;
    std::vector<int>& values;
    std::size_t index;
  };
  Probe* b = nullptr;
  Rig rig([&](World& w, std::string_view) {
    w.create<Sleeper>(log, values, "A", 1);
    b = &w.create<Probe>(log, "B");
    w.create<Sleeper>(log, values, "C", 2);
    w.create<Sleeper>(log, values, "D", 1);
  });
  rig.world.start("S");
  rig.step();
  rig.step();
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"A sees 0", "B update", "C sees 0", "D sees 0", "B update"}));
  log.lines.clear();
  b->on_fire = [&](Context&, int) { values[2] = 5; };
  b->set_timer(0, 1);
  rig.step();
  values[1] = 7;
  values[3] = 9;  // nobody rests on it
  rig.step();
  rig.step();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"B timer 0 @3", "B update", "C sees 5", "A sees 7",
                                                 "B update", "D sees 7", "B update"}));
  log.lines.clear();
  rig.world.remove(*rig.world.find("A"));
  values[1] = 8;
  rig.step();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"B update", "D sees 8"}));
}

// What anything but its own update sets on a resting object wakes it, in its
// place in object order: an update that sets its frame from a value sets it
// again, as it would have had it updated every frame. A writer before it in
// object order (or a timer, before the update phase) has it updated in the
// same frame; a writer after it, in the next.
TEST(RuntimeFrame, WhatOthersSetOnARestingObjectWakesItInItsPlace) {
  Log log;
  std::vector<int> values(2, 4);
  struct Cell : Object {
    Cell(Log& l, std::vector<int>& v) : Object("Cell"), log(l), values(v) {}
    void on_update(Context&) override {
      log.lines.push_back("Cell sees " + std::to_string(values[1]));
      set_frame(values[1]);
      rest_on(values, 1);
    }
    Log& log;
    std::vector<int>& values;
  };
  struct Writer : Object {
    explicit Writer(std::string name) : Object(std::move(name)) {}
    void on_update(Context& ctx) override {
      if (write) write(ctx);
      write = nullptr;
    }
    void on_timer(Context& ctx, int) override { on_update(ctx); }
    std::function<void(Context&)> write;
  };
  Writer* before = nullptr;
  Writer* after = nullptr;
  Cell* cell = nullptr;
  Rig rig([&](World& w, std::string_view) {
    before = &w.create<Writer>("Before");
    cell = &w.create<Cell>(log, values);
    after = &w.create<Writer>("After");
  });
  rig.world.start("S");
  rig.step();
  rig.step();
  ASSERT_TRUE(cell->resting());
  EXPECT_EQ(cell->frame(), 4);
  log.lines.clear();

  struct Case {
    std::string how;
    std::function<void()> write;
    double frame_after_step;  // what the frame shows once the step is over
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"an update before it",
       [&] { before->write = [&](Context&) { cell->set_frame(1); }; },
       4,
       {"Cell sees 4"}},
      {"an update after it", [&] { after->write = [&](Context&) { cell->set_frame(1); }; }, 1, {}},
      {"a timer",
       [&] {
         after->write = [&](Context&) { cell->set_visible(false); };
         after->set_timer(0, 1);
       },
       4,
       {"Cell sees 4"}},
      {"the host between frames", [&] { cell->set_position(10, 20); }, 4, {"Cell sees 4"}},
  };
  for (const Case& c : cases) {
    c.write();
    rig.step();
    EXPECT_EQ(cell->frame(), c.frame_after_step) << c.how;
    EXPECT_EQ(log.lines, c.lines) << c.how;
    log.lines.clear();
    rig.step();  // a writer after it: the cell updates in the next frame
    EXPECT_EQ(cell->frame(), 4) << c.how;
    EXPECT_TRUE(cell->resting()) << c.how;
    log.lines.clear();
  }
  // Its own update's settings after it came to rest leave it resting.
  EXPECT_TRUE(cell->resting());
}

// A value an object rests on changed by an update of the same phase would
// leave the object resting when it should wake: checked in every build.
TEST(RuntimeFrameDeathTest, AValueChangedByAnUpdateWhileObjectsRestOnItEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    std::vector<int> values(2, 0);
    struct Sleeper : Object {
      explicit Sleeper(std::vector<int>& v) : Object("Sleeper"), values(v) {}
      void on_update(Context&) override { rest_on(values, 1); }
      std::vector<int>& values;
    };
    struct Changer : Object {
      explicit Changer(std::vector<int>& v) : Object("Changer"), values(v) {}
      void on_update(Context& ctx) override {
        if (ctx.world.frame_number() == 3) values[1] = 1;
      }
      std::vector<int>& values;
    };
    Rig rig([&](World& w, std::string_view) {
      w.create<Sleeper>(values);
      w.create<Changer>(values);
    });
    rig.world.start("S");
    for (int f = 0; f < 4; ++f) rig.step();
  };
  EXPECT_DEATH(run(), "Sleeper rests on a value that a handler of its own phase changed");
}

// An asker resting on a value is passed over by the overlap phase until the
// value changes. One that changes the value itself before resting (a ball
// that lands) may be asked once more, to find it unchanged (B: A was the
// first to rest on the values, when they were taken as they stood).
TEST(RuntimeFrame, RestingAskersArePassedOverUntilTheirValueChanges) {
  Log log;
  std::vector<int> values(3, 0);
  struct Lander : Object {
    Lander(Log& l, std::vector<int>& v, std::string name, std::size_t i)
        : Object(std::move(name)), log(l), values(v), index(i) {
      set_area(0, 0, 10, 10);
    }
    std::string_view overlap_kind() const override { return "Floor"; }
    void on_overlap(Context& ctx, Object&) override {
      log.lines.push_back(name() + " @" + std::to_string(ctx.world.frame_number()));
      values[index] = 1;
      rest_overlaps_on(values, index);
    }
    Log& log;
    std::vector<int>& values;
    std::size_t index;
  };
  struct Floor : Object {
    Floor() : Object("Floor") { set_area(0, 0, 10, 10); }
  };
  Rig rig([&](World& w, std::string_view) {
    w.create<Lander>(log, values, "A", 1);
    w.create<Lander>(log, values, "B", 2);
    w.create<Floor>();
  });
  rig.world.start("S");
  for (int i = 0; i < 4; ++i) rig.step();
  values[2] = 0;  // B's landing undone
  for (int i = 0; i < 3; ++i) rig.step();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"A @1", "B @1", "B @2", "B @5", "B @6"}));
}

// Draws go by layer, then object order, whether an object draws itself or
// just shows its image; a newcomer, a change of layer and an object shown
// again take their place at once, and an invisible object or one without an
// image draws nothing.
TEST(RuntimeFrame, DrawsGoByLayerThenObjectOrder) {
  struct Shown : Object {
    Shown(std::string name, int image, int on_layer) : Object(std::move(name)) {
      set_image(image);
      set_layer(on_layer);
    }
  };
  struct SelfDrawn : Object {
    explicit SelfDrawn(int on_layer) : Object("SelfDrawn") { set_layer(on_layer); }
    void on_draw(Context&, keno::Canvas& canvas) override { canvas.image(99, 0, 0, 0); }
  };
  Shown* b = nullptr;
  Shown* hidden = nullptr;
  Rig rig([&](World& w, std::string_view) {
    w.create<Shown>("A", 1, 2);
    b = &w.create<Shown>("B", 2, 1);
    w.create<SelfDrawn>(2);
    w.create<Shown>("Blank", -1, 0);
    hidden = &w.create<Shown>("Hidden", 4, 0);
    hidden->set_visible(false);
  });
  rig.world.start("S");
  // A canvas that takes images one call each sees the same order as one
  // that takes them in runs.
  struct OneByOne : keno::Canvas {
    void image(int image, int, double, double, double, double) override { images.push_back(image); }
    void text(const keno::TextDraw&) override {}
    void rect(const keno::RectDraw&) override {}
    std::vector<int> images;
  };
  keno::testing::RecordingCanvas canvas;
  OneByOne one_by_one;
  const auto drawn = [&] {
    rig.world.step(keno::FrameInput{}, canvas);
    std::vector<int> images;
    for (const auto& d : canvas.images) images.push_back(d.image);
    one_by_one.images.clear();
    rig.world.step(keno::FrameInput{}, one_by_one);
    EXPECT_EQ(one_by_one.images, images);
    return images;
  };
  EXPECT_EQ(drawn(), (std::vector<int>{2, 1, 99}));
  rig.world.create<Shown>("C", 3, 1);
  EXPECT_EQ(drawn(), (std::vector<int>{2, 3, 1, 99}));
  b->set_layer(3);
  hidden->set_visible(true);
  EXPECT_EQ(drawn(), (std::vector<int>{4, 3, 1, 99, 2}));
  hidden->set_visible(false);
  b->set_image(-1);
  rig.world.find("C")->set_image(5);
  EXPECT_EQ(drawn(), (std::vector<int>{5, 1, 99}));
  b->set_image(2);
  hidden->set_visible(true);
  EXPECT_EQ(drawn(), (std::vector<int>{4, 5, 1, 99, 2}));
}

}  // namespace
