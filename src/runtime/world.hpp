// The runtime: screens made of objects, advanced one fixed frame at a time.
//
// One frame, in this order: timers (all counted down first, then those that
// reached 0 fire in object order, then timer number), touches (each to the
// topmost object under the point that has a touch handler), update, motion,
// overlaps, animation, draw (by layer, then object order). Object order is
// creation order. An object created during a phase takes part in the phases
// after it; a removed object is gone at once. A screen change asked for during
// a frame happens at its end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runtime/image_table.hpp"
#include "runtime/services.hpp"

namespace keno {

struct GameState;  // the game's record; the runtime only carries it
class SaveFile;    // the game's save file; likewise
class PlayRecord;  // the player's record of games; likewise
class World;
class Object;

struct Rect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool contains(double x, double y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
  bool intersects(const Rect& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
};

// Build settings the game reads (never shown, never logged).
struct AdSettings {
  std::string interstitial_id;
  std::string app_id;
};

// Everything a handler may reach. There are no globals.
struct Context {
  World& world;
  GameState& state;
  SaveFile& save;
  Audio& audio;
  Random& random;
  AdService& ads;
  Host& host;
  const AdSettings& ad_settings;
  PlayRecord* record = nullptr;  // none where no record is kept
};

class Object {
 public:
  static constexpr int timer_count = 12;

  // `number` > 0 makes a numbered family member: kind "Normal", name "Normal17".
  explicit Object(std::string kind, int number = 0);
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int number() const { return number_; }

  // Position of the top-left corner.
  double x = 0, y = 0;
  // Velocity, in units per frame.
  void set_velocity(double vx, double vy);
  double vx() const { return vx_; }
  double vy() const { return vy_; }

  // Image of the image table (-1: none), its frame and animation speed.
  void set_image(std::string_view name);
  void set_image(int image);
  int image() const { return image_; }
  std::string_view image_name() const;
  double frame = 0;
  // Image frames per screen frame (0: the frame stands still).
  // Inline: every cell's overlay sets its speed every frame, mostly to what
  // it already was.
  void set_anim_speed(double speed) {
    anim_speed_ = speed;
    if (speed != 0 && !animated_listed_ && world_) note_animated_in_world();
  }
  double anim_speed() const { return anim_speed_; }

 private:
  // Every phase of a frame visits every object; what the visits read (the
  // fields above and these) shares the object's first cache line.
  bool alive_ = true;
  bool moving_listed_ = false;    // in the world's list of objects that move
  bool animated_listed_ = false;  // in the world's list of objects that animate
  double vx_ = 0, vy_ = 0;
  double anim_speed_ = 0;
  std::uint16_t running_ = 0;  // timers with a count above 0
  std::uint16_t due_ = 0;      // timers that reached 0 in this frame's count-down

 public:
  // Drawn by layer, higher on top.
  int layer() const { return layer_; }
  void set_layer(int layer);
  // Hidden, it is not drawn (its draw handler, if it has one, still runs).
  bool visible() const { return visible_; }
  void set_visible(bool visible);

  // Collision and touch area: the image's box at the position, unless set.
  void set_area(double dx, double dy, double width, double height);
  Rect area() const {
    if (area_offset_)
      return {x + area_offset_->x1, y + area_offset_->y1, x + area_offset_->x2,
              y + area_offset_->y2};
    return {x, y, x + image_w_, y + image_h_};
  }

  // Timer n (0..11): 0 is idle; set to k > 0 fires k frames later.
  void set_timer(int n, int frames);
  int timer(int n) const { return timers_[static_cast<std::size_t>(n)]; }

  bool alive() const { return alive_; }
  World* world() const { return world_; }

  // Called from on_update: a further update would change nothing for as long
  // as `values[index]` holds what it holds now (the update reads nothing
  // else that changes, and nothing else sets what it sets). The object then
  // leaves the update phase until that value changes, and updates again in
  // its place in object order. Called more than once, it wakes when any of
  // the values changes. The values are compared before the first update of
  // each frame: they must outlive the object, and no update handler may
  // change them.
  void rest_on(std::span<const int> values, std::size_t index);
  bool resting() const { return resting_; }
  // Called from on_overlap: likewise, its overlap handler would change
  // nothing, with any object, for as long as `values[index]` holds what it
  // holds now. Until that changes the overlap phase passes it over.
  void rest_overlaps_on(std::span<const int> values, std::size_t index);

  // Handlers. All optional.
  virtual void on_create(Context&) {}
  // Runs once when the app starts, for the objects of the first screen.
  virtual void on_game_start(Context&) {}
  // Runs on every entry to the object's screen, after all its objects exist.
  virtual void on_screen_start(Context&) {}
  virtual void on_update(Context&) {}
  virtual void on_draw(Context& ctx, Canvas& canvas);
  virtual bool has_touch() const { return false; }
  virtual void on_touch(Context&) {}
  virtual void on_timer(Context&, int /*n*/) {}
  // The kind of object whose overlaps with this one it wants to hear of
  // ("" for none): on_overlap runs every frame the two areas intersect. The
  // world asks when objects are created or removed, so the answer must stay
  // the same for the object's whole life.
  virtual std::string_view overlap_kind() const { return {}; }
  virtual void on_overlap(Context&, Object& /*other*/) {}

  // Draws the object's own image at its position (what on_draw does by default).
  void draw_self(Canvas& canvas) const;

 private:
  friend class World;
  void note_animated_in_world();
  std::string kind_;
  std::string name_;
  int number_ = 0;
  int image_ = -1;
  // The image's box and frame count, kept from the table: areas and
  // animation read them every frame.
  int image_w_ = 0, image_h_ = 0, image_frames_ = 0;
  std::optional<Rect> area_offset_;  // relative to (x, y)
  std::array<int, timer_count> timers_{};
  World* world_ = nullptr;
  std::uint64_t seq_ = 0;          // creation order
  bool timed_ = false;             // in the world's list of objects with timers
  bool resting_ = false;           // out of the update phase until a value it rests on changes
  bool overlaps_resting_ = false;  // likewise, out of the overlap phase
  bool draws_itself_ = false;      // has a draw handler of its own
  bool visible_ = true;
  bool in_draw_order_ = false;  // in the world's list of objects that draw
  // Something to draw: a draw handler, or a visible image.
  bool shows() const { return draws_itself_ || (visible_ && image_ >= 0); }
  void note_shown();
  int layer_ = 0;
  std::size_t overlap_group_ = 0;  // the world's group of the kind it asks for
};

struct Touch {
  double x, y;
};

// What the host delivers to one frame.
struct FrameInput {
  std::vector<Touch> touches;
  bool back = false;
  // A frame nobody will see may skip the draw phase altogether (simulators);
  // hosts that show frames always draw.
  bool skip_draw = false;
};

class World {
 public:
  // Builds the objects of a screen, in layout order.
  using ScreenBuilder = std::function<void(World&, std::string_view screen)>;

  explicit World(ScreenBuilder builder);

  // Binds the services. Must be called once before start().
  void bind(Context* context) { ctx_ = context; }

  // App start: builds the first screen, runs the game-start and screen-start
  // handlers. Does not run a frame.
  void start(std::string_view screen);

  // One frame, drawn into `canvas` (a NullCanvas for a frame nobody sees).
  void step(const FrameInput& input, Canvas& canvas);

  template <class T, class... Args>
  T& create(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    // Most objects (decorations, overlays, balls) have no update of their
    // own; the update phase need not visit them. A class that overrides it
    // names it as its own member, whatever its base.
    constexpr bool updates = !std::is_same_v<decltype(&T::on_update), void (Object::*)(Context&)>;
    // Likewise most objects just show their image, which the draw phase does
    // itself.
    static_cast<Object&>(ref).draws_itself_ =
        !std::is_same_v<decltype(&T::on_draw), void (Object::*)(Context&, Canvas&)>;
    adopt(std::move(owned), updates);
    return ref;
  }
  void remove(Object& object);
  void remove_all(std::string_view kind_or_name);

  // Objects alive on screen, by kind or by name.
  Object* find(std::string_view kind_or_name) const;
  int count(std::string_view kind_or_name) const;
  bool exists(std::string_view kind_or_name) const { return count(kind_or_name) > 0; }
  // The same count, kept up to date as objects come and go, for the world's
  // life: a control that asks every frame keeps it instead of asking by name.
  const int& count_of(std::string_view kind_or_name);
  template <class F>
  void for_each(std::string_view kind_or_name, F&& f) const {
    for (const auto& o : objects_)
      if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) f(*o);
  }
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

  // Asks for a screen change at the end of this frame.
  void go_to(std::string_view screen) { pending_screen_ = std::string(screen); }
  const std::string& screen() const { return screen_; }

  // The back key was pressed since the last frame (read by the controllers).
  bool back_pressed() const { return back_; }

  std::uint64_t frame_number() const { return frame_number_; }

 private:
  void adopt(std::unique_ptr<Object> object, bool updates);
  void census_add(const Object& object, int delta);
  friend class Object;
  void note_timed(Object& object);
  // Motion and animation visit only the objects that move or animate, listed
  // when they are given a velocity or a speed and dropped once it is 0 again.
  void note_moving(Object& object);
  void note_animated(Object& object);
  void insert_timed(Object& object);
  enum class Phase : std::uint8_t { update, overlaps };
  void note_resting(Object& object, Phase phase, std::span<const int> values, std::size_t index);
  void wake_resting(Phase phase);
  void check_resting(Phase phase) const;
  void note_overlaps(Object& object);
  void build_screen(std::string_view screen, bool game_start);
  void run_timers();
  void run_touch(const Touch& touch);
  void collect_garbage();
  void run_overlaps();
  void draw(Canvas& canvas);

  ScreenBuilder builder_;
  Context* ctx_ = nullptr;
  std::vector<std::unique_ptr<Object>> objects_;
  std::string screen_;
  std::optional<std::string> pending_screen_;
  bool back_ = false;
  bool has_dead_ = false;
  // The objects that draw something, by layer, then object order: one that
  // comes or is shown is put in its place, one hidden leaves, the dead leave
  // when collected, and only a change of layer sorts it again. The draw phase
  // visits these alone (most overlays at rest are hidden).
  std::vector<Object*> draw_order_;
  bool draw_order_sorted_ = true;
  void note_drawn(Object& object);
  void note_shown(Object& object);
  bool drawing_ = false;
  std::vector<Object*> drawn_later_;  // shown or hidden while drawing
  std::vector<ImageDraw> image_run_;
  static bool drawn_before(const Object* a, const Object* b);
  // Live objects by kind and by name (once when the two are the same), kept
  // at creation and removal: controls ask whether an object exists every
  // frame, and a scan of the whole screen for each question is most of a
  // frame's cost.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The first live object of each (found on demand, forgotten when it goes)
  // spares a search of the screen when controls look an object up by name.
  struct Census {
    int count = 0;
    Object* first = nullptr;
  };
  mutable std::unordered_map<std::string, Census, NameHash, std::equal_to<>> census_;
  // The objects that have ever had a timer set, in object order: few objects
  // use timers, and the count-down need not visit the others. An object that
  // gets its first timer while timers fire joins after the firing (its timer
  // cannot be due in that frame).
  std::vector<Object*> timed_;
  std::vector<Object*> updating_;  // the objects with an update, in object order
  // The values resting objects wait on, by the array they lie in (the board's
  // 160 cells and overlays rest on `n`): one comparison of a whole array a
  // frame tells that none of them need an update.
  struct Watch {
    const int* values;
    Phase phase;                                // the phase its objects rest from
    std::vector<int> seen;                      // as compared last
    std::vector<std::vector<Object*>> resting;  // by index
    std::size_t resting_count = 0;
  };
  std::vector<Watch> watches_;
  std::vector<Object*> woken_;
  bool rested_ = false;        // an object came to rest in this update phase
  bool asker_rested_ = false;  // likewise in this overlap phase
  std::vector<Object*> moving_;
  std::vector<Object*> animated_;
  std::vector<Object*> timed_later_;
  bool firing_ = false;
  // The objects that ask for overlaps, in object order, and the objects of
  // each kind they ask for: kept as objects are created (the answer stays the
  // same for an object's life), the dead dropped when they are collected.
  struct OverlapGroup {
    std::string kind;
    std::vector<Object*> targets;
    std::size_t in_phase;  // the targets that take part in this overlap phase
  };
  struct OverlapAsker {
    Object* object;
    std::size_t group;
  };
  std::vector<OverlapGroup> overlap_groups_;
  std::vector<OverlapAsker> overlap_askers_;
  std::uint64_t frame_number_ = 0;
  std::uint64_t next_seq_ = 0;
};

}  // namespace keno
