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
#include <vector>

#include "runtime/services.hpp"

namespace keno {

// The game's own state (its record, save file and the like), defined by the
// game: the runtime carries it to the handlers without opening it.
struct Game;
class World;
class Object;
struct WorldImpl;

struct Rect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool contains(double x, double y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
  bool intersects(const Rect& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
};

// Everything a handler may reach. There are no globals.
struct Context {
  World& world;
  Game& game;
  Audio& audio;
  Random& random;
  AdService& ads;
  Host& host;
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
  double x() const { return x_; }
  double y() const { return y_; }
  void set_position(double x, double y) {
    x_ = x;
    y_ = y;
    sets_ |= sets_position;
    note_set();
  }
  void set_x(double x) { set_position(x, y_); }
  void set_y(double y) { set_position(x_, y); }
  // Velocity, in units per frame.
  void set_velocity(double vx, double vy);
  double vx() const { return vx_; }
  double vy() const { return vy_; }

  // Image of the image table (-1: none), its frame and animation speed.
  void set_image(std::string_view name);
  void set_image(int image);
  int image() const { return image_; }
  std::string_view image_name() const;
  double frame() const { return frame_; }
  void set_frame(double frame) {
    frame_ = frame;
    sets_ |= sets_frame;
    note_set();
  }
  // Image frames per screen frame (0: the frame stands still).
  // Inline: every cell's overlay sets its speed every frame, mostly to what
  // it already was.
  void set_anim_speed(double speed) {
    anim_speed_ = speed;
    if (speed != 0 && !animated_listed_ && world_) note_animated_in_world();
    note_set();
  }
  double anim_speed() const { return anim_speed_; }

 private:
  // Every phase of a frame visits every object; what the visits read (the
  // fields above and these) shares the object's first cache line.
  double x_ = 0, y_ = 0;
  double frame_ = 0;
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
      return {x_ + area_offset_->x1, y_ + area_offset_->y1, x_ + area_offset_->x2,
              y_ + area_offset_->y2};
    return {x_, y_, x_ + image_w_, y_ + image_h_};
  }

  // Timer n (0..11): 0 is idle; set to k > 0 fires k frames later.
  void set_timer(int n, int frames);
  int timer(int n) const { return timers_[static_cast<std::size_t>(n)]; }

  bool alive() const { return alive_; }
  World* world() const { return world_; }

  // Called from on_update: a further update would change nothing for as long
  // as `values[index]` holds what it holds now (the update reads nothing
  // else that changes). The object then leaves the update phase until that
  // value changes, and updates again in its place in object order. Called
  // more than once, it wakes when any of the values changes. Whatever sets
  // anything of a resting object (its position, frame, image, speed, ...)
  // other than its own running handler wakes it too, in its place: an update
  // that sets its frame sets it again as it would have every frame. The
  // values are compared before the first update of each frame: they must
  // outlive the object, and no update handler may change them (checked after
  // every update phase, in every build: a change ends the program).
  void rest_on(std::span<const int> values, std::size_t index);
  bool resting() const { return (rest_ & rests_from_update) != 0; }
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
  // Asked once, as the object comes into the world: the answer stays the
  // same for its whole life.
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
  friend struct WorldImpl;
  void note_animated_in_world();
  // A setter's last step: a resting object is woken by what others set.
  void note_set() {
    if (rest_ != 0) wake_in_world();
  }
  void wake_in_world();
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
  std::uint64_t seq_ = 0;                          // creation order
  std::size_t kind_census_ = 0, name_census_ = 0;  // its entries in the world's census
  bool timed_ = false;                             // in the world's list of objects with timers
  // Out of the update phase until a value it rests on changes, out of the
  // overlap phase likewise: one byte, since every setter tests both. Only
  // the world sets them, so an object that rests is always in one.
  static constexpr std::uint8_t rests_from_update = 1, rests_from_overlaps = 2;
  std::uint8_t rest_ = 0;
  // What it set since it last came to rest (or tried to): an update that sets
  // the frame of an object that animates (or the position of one that moves)
  // would change it again at every frame, so such an object does not rest.
  // Marks older than its last update only keep it awake once more.
  static constexpr std::uint8_t sets_frame = 1, sets_position = 2;
  std::uint8_t sets_ = 0;
  bool draws_itself_ = false;  // has a draw handler of its own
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
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Binds the services. Must be called once before start().
  void bind(Context* context);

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
  // A kind or name a control asks about every frame: looked up once, then
  // counted without a search of the names.
  class Key {
    friend class World;
    std::size_t index_ = 0;
  };
  Key key(std::string_view kind_or_name);
  int count(Key key) const;
  Object* find(Key key) const;
  template <class F>
  void for_each(std::string_view kind_or_name, F&& f) const {
    for (const auto& o : objects())
      if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) f(*o);
  }
  // Every object of the screen, in object order (the removed ones of this
  // frame among them, not alive).
  const std::vector<std::unique_ptr<Object>>& objects() const;

  // Asks for a screen change at the end of this frame.
  void go_to(std::string_view screen);
  const std::string& screen() const;

  // The back key was pressed since the last frame (read by the controllers).
  bool back_pressed() const;

  std::uint64_t frame_number() const;

  // Every fast path off, for the tests' yardstick: each phase visits every
  // object every frame, nothing rests, and counts and look-ups search the
  // screen. Call before start().
  void run_plainly();

 private:
  friend class Object;
  void adopt(std::unique_ptr<Object> object, bool updates);
  // What the phases keep (the lists of the objects each visits, the values
  // resting objects wait on, the census of names) is the runtime's own.
  std::unique_ptr<WorldImpl> impl_;
};

}  // namespace keno
