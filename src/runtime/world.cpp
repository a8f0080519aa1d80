#include "runtime/world.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "runtime/image_table.hpp"

namespace keno {
namespace {

// The image table is built once and never changes: every frame asks it for
// the areas and frame counts of many objects.
const ImageInfo& image_info(int image) {
  static const std::span<const ImageInfo> images = image_table();
  return images[static_cast<std::size_t>(image)];
}

}  // namespace

// What the phases keep. Every list holds objects of the world, in the order
// its phase visits them; an object's flags say which lists it is in.
struct WorldImpl {
  explicit WorldImpl(World::ScreenBuilder b) : builder(std::move(b)) {}

  void adopt(std::unique_ptr<Object> object, bool updates);
  void remove(Object& object);
  void census_add(Object& object, int delta);
  void note_timed(Object& object);
  // Motion and animation visit only the objects that move or animate, listed
  // when they are given a velocity or a speed and dropped once it is 0 again.
  void note_moving(Object& object);
  void note_animated(Object& object);
  void insert_timed(Object& object);
  enum class Phase : std::uint8_t { update, overlaps };
  void note_resting(Object& object, Phase phase, std::span<const int> values, std::size_t index);
  void wake_resting(Phase phase);
  void check_resting(Phase phase);
  static std::uint8_t rest_bit(Phase phase) {
    return phase == Phase::update ? Object::rests_from_update : Object::rests_from_overlaps;
  }
  // Something other than its own handler set a field of a resting object.
  void wake(Object& object);
  void unwatch(Object& object, Phase phase);
  void insert_updating(Object& object);
  void insert_asker(Object& object);
  void note_overlaps(Object& object);
  void build_screen(std::string_view screen, bool game_start);
  void run_timers();
  void run_touch(const Touch& touch);
  void collect_garbage();
  void run_overlaps();
  void draw(Canvas& canvas);
  void step(const FrameInput& input, Canvas& canvas);
  void step_plainly(const FrameInput& input, Canvas& canvas);
  bool plain = false;  // every phase visits every object: World::run_plainly
  int count_plainly(std::string_view kind_or_name) const;
  Object* find_plainly(std::string_view kind_or_name) const;
  std::vector<std::string> census_names;  // by census index, for the plain counts

  World* world = nullptr;
  World::ScreenBuilder builder;
  Context* ctx = nullptr;
  std::vector<std::unique_ptr<Object>> objects;
  std::string screen;
  std::optional<std::string> pending_screen;
  bool back = false;
  bool has_dead = false;
  // The objects that draw something, by layer, then object order: one that
  // comes or is shown is put in its place, one hidden leaves, the dead leave
  // when collected, and only a change of layer sorts it again. The draw phase
  // visits these alone (most overlays at rest are hidden).
  std::vector<Object*> draw_order;
  bool draw_order_sorted = true;
  void note_drawn(Object& object);
  void note_shown(Object& object);
  bool drawing = false;
  std::vector<Object*> drawn_later;  // shown or hidden while drawing
  std::vector<ImageDraw> image_run;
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
  // By the index a name was given when first asked about or seen (a World::Key).
  std::vector<Census> census;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> census_index;
  std::size_t census_entry(std::string_view key);
  const Census* census_find(std::string_view key) const {
    const auto it = census_index.find(key);
    return it == census_index.end() ? nullptr : &census[it->second];
  }
  // The objects that have ever had a timer set, in object order: few objects
  // use timers, and the count-down need not visit the others. An object that
  // gets its first timer while timers fire joins after the firing (its timer
  // cannot be due in that frame).
  std::vector<Object*> timed;
  std::vector<Object*> updating;  // the objects with an update, in object order
  // The objects with a touch handler, in object order: touches pass over the
  // rest (decorations, overlays, balls: most of a screen).
  std::vector<Object*> touchable;
  // The values resting objects wait on, by the array they lie in (the board's
  // 160 cells and overlays rest on one array): one comparison of a whole
  // array a frame tells that none of them need an update.
  struct Watch {
    const int* values;
    std::vector<int> seen;                      // as compared last
    std::vector<std::vector<Object*>> resting;  // by index
    std::size_t resting_count = 0;
  };
  // By the phase their objects rest from.
  std::array<std::vector<Watch>, 2> watches;
  std::vector<Watch>& watches_of(Phase phase) { return watches[static_cast<std::size_t>(phase)]; }
  std::vector<Object*> woken;
  // The update phase's place in `updating` and its end (the objects created
  // by an update join the list but not the phase), kept as objects woken
  // meanwhile join it; the object whose handler runs now.
  bool updating_phase = false;
  std::size_t update_at = 0, update_end = 0;
  bool overlap_phase = false;
  std::vector<Object*> askers_later;  // woken while overlaps run
  const Object* in_handler = nullptr;
  Phase in_handler_phase = Phase::update;
  // As the update phase ends: an object that came to rest in it though the
  // motion or the animation phase changes what its update set stays awake.
  bool kept_awake(Object& object);
  bool handler_ran = false;   // in this phase: if none did, none changed a value
  bool rested = false;        // an object came to rest in this update phase
  bool asker_rested = false;  // likewise in this overlap phase
  std::vector<Object*> moving;
  std::vector<Object*> animated;
  std::vector<Object*> timed_later;
  bool firing = false;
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
  std::vector<OverlapGroup> overlap_groups;
  std::vector<OverlapAsker> overlap_askers;
  std::uint64_t frame_number = 0;
  std::uint64_t next_seq = 0;
};

Object::Object(std::string kind, int number)
    : kind_(std::move(kind)),
      name_(number > 0 ? kind_ + std::to_string(number) : kind_),
      number_(number) {}

void Object::set_image(std::string_view name) {
  set_image(find_image(name));
}

void Object::set_image(int image) {
  image_ = image;
  if (image < 0) {
    image_w_ = image_h_ = image_frames_ = 0;
  } else {
    const ImageInfo& info = image_info(image);
    image_w_ = info.width;
    image_h_ = info.height;
    image_frames_ = info.frames;
  }
  note_shown();
  note_set();
}

void Object::set_visible(bool visible) {
  visible_ = visible;
  note_shown();
  note_set();
}

void Object::note_shown() {
  if (world_ && alive_ && in_draw_order_ != shows()) world_->impl_->note_shown(*this);
}

std::string_view Object::image_name() const {
  if (image_ < 0) return {};
  return image_info(image_).name;
}

void Object::set_layer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  if (world_ && alive_) world_->impl_->draw_order_sorted = false;
  note_set();
}

void Object::set_area(double dx, double dy, double width, double height) {
  area_offset_ = Rect{dx, dy, dx + width, dy + height};
  note_set();
}

void Object::set_timer(int n, int frames) {
  if (n < 0 || n >= timer_count) return;
  timers_[static_cast<std::size_t>(n)] = std::max(frames, 0);
  if (frames > 0)
    running_ = static_cast<std::uint16_t>(running_ | (1u << n));
  else
    running_ = static_cast<std::uint16_t>(running_ & ~(1u << n));
  // A timer set again is no longer due this frame: its new count replaces it.
  due_ = static_cast<std::uint16_t>(due_ & ~(1u << n));
  if (frames > 0 && !timed_ && world_) world_->impl_->note_timed(*this);
}

void Object::set_velocity(double vx, double vy) {
  vx_ = vx;
  vy_ = vy;
  if ((vx != 0 || vy != 0) && !moving_listed_ && world_) world_->impl_->note_moving(*this);
  note_set();
}

void Object::wake_in_world() {
  world_->impl_->wake(*this);
}

void Object::rest_on(std::span<const int> values, std::size_t index) {
  if (!world_ || !alive_ || index >= values.size()) return;
  world_->impl_->note_resting(*this, WorldImpl::Phase::update, values, index);
}

void Object::rest_overlaps_on(std::span<const int> values, std::size_t index) {
  if (!world_ || !alive_ || index >= values.size()) return;
  world_->impl_->note_resting(*this, WorldImpl::Phase::overlaps, values, index);
}

void Object::note_animated_in_world() {
  world_->impl_->note_animated(*this);
}

void Object::on_draw(Context&, Canvas& canvas) {
  draw_self(canvas);
}

void Object::draw_self(Canvas& canvas) const {
  if (!visible_ || image_ < 0) return;
  canvas.image(image_, static_cast<int>(frame_), x_, y_);
}

World::World(ScreenBuilder builder) : impl_(std::make_unique<WorldImpl>(std::move(builder))) {
  impl_->world = this;
}

World::~World() = default;

void World::bind(Context* context) {
  impl_->ctx = context;
}

void World::adopt(std::unique_ptr<Object> object, bool updates) {
  impl_->adopt(std::move(object), updates);
}

void World::remove(Object& object) {
  impl_->remove(object);
}

void World::step(const FrameInput& input, Canvas& canvas) {
  if (impl_->plain)
    impl_->step_plainly(input, canvas);
  else
    impl_->step(input, canvas);
}

void World::run_plainly() {
  impl_->plain = true;
}

const std::vector<std::unique_ptr<Object>>& World::objects() const {
  return impl_->objects;
}

void World::go_to(std::string_view screen) {
  impl_->pending_screen = std::string(screen);
}

const std::string& World::screen() const {
  return impl_->screen;
}

bool World::back_pressed() const {
  return impl_->back;
}

std::uint64_t World::frame_number() const {
  return impl_->frame_number;
}

void WorldImpl::adopt(std::unique_ptr<Object> object, bool updates) {
  Object& ref = *object;
  ref.world_ = world;
  ref.seq_ = next_seq++;
  objects.push_back(std::move(object));
  if (updates) updating.push_back(&ref);
  if (ref.has_touch()) touchable.push_back(&ref);
  census_add(ref, 1);
  note_overlaps(ref);
  // Set before it came into the world:
  if (ref.running_ != 0) note_timed(ref);
  if (ref.vx_ != 0 || ref.vy_ != 0) note_moving(ref);
  if (ref.anim_speed_ != 0) note_animated(ref);
  if (ref.shows()) note_drawn(ref);
  ref.on_create(*ctx);
}

void WorldImpl::census_add(Object& object, int delta) {
  // Its entries are looked up once, as it comes: balls come and go by the
  // dozen every game.
  if (delta > 0) {
    object.kind_census_ = census_entry(object.kind_);
    object.name_census_ =
        object.name_ == object.kind_ ? object.kind_census_ : census_entry(object.name_);
  }
  const auto add = [&](std::size_t at) {
    Census& entry = census[at];
    entry.count += delta;
    // The first of its kind or name stays the first until it goes: later
    // objects come after it.
    if (entry.first == &object) entry.first = nullptr;
  };
  add(object.kind_census_);
  if (object.name_census_ != object.kind_census_) add(object.name_census_);
}

void WorldImpl::note_timed(Object& object) {
  object.timed_ = true;
  if (firing) {
    timed_later.push_back(&object);
    return;
  }
  insert_timed(object);
}

void WorldImpl::insert_timed(Object& object) {
  const auto at =
      std::upper_bound(timed.begin(), timed.end(), &object,
                       [](const Object* a, const Object* b) { return a->seq_ < b->seq_; });
  timed.insert(at, &object);
}

void WorldImpl::note_moving(Object& object) {
  object.moving_listed_ = true;
  moving.push_back(&object);
}

void WorldImpl::note_animated(Object& object) {
  object.animated_listed_ = true;
  animated.push_back(&object);
}

void WorldImpl::note_resting(Object& object, Phase phase, std::span<const int> values,
                             std::size_t index) {
  if (plain) return;
  std::vector<Watch>& of_phase = watches_of(phase);
  auto w = std::find_if(of_phase.begin(), of_phase.end(),
                        [&](const Watch& watch) { return watch.values == values.data(); });
  if (w == of_phase.end()) {
    of_phase.push_back({values.data(), std::vector<int>(values.begin(), values.end()),
                        std::vector<std::vector<Object*>>(values.size()), 0});
    w = of_phase.end() - 1;
  } else if (w->resting_count == 0 || w->seen.size() < values.size()) {
    // Not compared while nothing rested on it.
    w->seen.assign(values.begin(), values.end());
    w->resting.resize(std::max(w->resting.size(), values.size()));
  } else if (w->seen[index] != values[index]) {
    // Changed since the phase compared it (by the object's own handler, say):
    // the object stays awake, and rests the next time it finds it unchanged.
    return;
  }
  w->resting[index].push_back(&object);
  ++w->resting_count;
  object.rest_ |= rest_bit(phase);
  if (phase == Phase::update)
    rested = true;
  else
    asker_rested = true;
}

// Calls `changed(i)` for each index at which `now` differs from `seen`, four
// values at a time past the equal ones: a frame of a draw changes a cell or
// two of the board's 81.
template <class F>
static void for_each_change(const int* now, const int* seen, std::size_t size, F&& changed) {
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    if (std::memcmp(now + i, seen + i, 4 * sizeof(int)) == 0) continue;
    for (std::size_t j = i; j < i + 4; ++j)
      if (now[j] != seen[j]) changed(j);
  }
  for (; i < size; ++i)
    if (now[i] != seen[i]) changed(i);
}

void WorldImpl::wake_resting(Phase phase) {
  const std::uint8_t bit = rest_bit(phase);
  for (Watch& w : watches_of(phase)) {
    if (w.resting_count == 0) continue;
    const std::size_t size = w.seen.size();
    if (std::memcmp(w.values, w.seen.data(), size * sizeof(int)) == 0) continue;
    for_each_change(w.values, w.seen.data(), size, [&](std::size_t i) {
      w.seen[i] = w.values[i];
      for (Object* o : w.resting[i]) {
        --w.resting_count;
        if (!(o->rest_ & bit)) continue;  // already woken by another of its values
        o->rest_ = static_cast<std::uint8_t>(o->rest_ & ~bit);
        woken.push_back(o);
      }
      w.resting[i].clear();
    });
  }
  if (woken.empty()) return;
  // Back into the phase's list in object order; few wake at a time.
  for (Object* o : woken) {
    if (phase == Phase::update)
      insert_updating(*o);
    else
      insert_asker(*o);
  }
  woken.clear();
}

void WorldImpl::insert_updating(Object& object) {
  const auto at =
      std::lower_bound(updating.begin(), updating.end(), &object,
                       [](const Object* a, const Object* b) { return a->seq_ < b->seq_; });
  if (at != updating.end() && *at == &object) return;  // came to rest in this phase
  const auto place = static_cast<std::size_t>(at - updating.begin());
  updating.insert(at, &object);
  if (!updating_phase) return;
  // Woken during the update phase: after the running handler's object, it
  // updates in this phase still, as it would had it never rested.
  if (place <= update_at) ++update_at;
  if (place <= update_end) ++update_end;
}

void WorldImpl::insert_asker(Object& object) {
  const auto at = std::lower_bound(
      overlap_askers.begin(), overlap_askers.end(), &object,
      [](const OverlapAsker& a, const Object* b) { return a.object->seq_ < b->seq_; });
  if (at != overlap_askers.end() && at->object == &object) return;  // came to rest in this phase
  if (overlap_phase) {
    askers_later.push_back(&object);
    return;
  }
  overlap_askers.insert(at, {&object, object.overlap_group_});
}

void WorldImpl::unwatch(Object& object, Phase phase) {
  for (Watch& w : watches_of(phase)) {
    if (w.resting_count == 0) continue;
    for (auto& at_index : w.resting) {
      const std::size_t before = at_index.size();
      std::erase(at_index, &object);
      w.resting_count -= before - at_index.size();
    }
  }
}

bool WorldImpl::kept_awake(Object& object) {
  const bool animates = (object.sets_ & Object::sets_frame) && object.anim_speed_ != 0;
  const bool moves = (object.sets_ & Object::sets_position) && (object.vx_ != 0 || object.vy_ != 0);
  object.sets_ = 0;
  if (!animates && !moves) return false;
  object.rest_ = static_cast<std::uint8_t>(object.rest_ & ~Object::rests_from_update);
  unwatch(object, Phase::update);
  return true;
}

void WorldImpl::wake(Object& object) {
  if (!object.alive_) return;
  // Its own running handler's settings are what it rests with.
  const std::uint8_t own = &object == in_handler ? rest_bit(in_handler_phase) : 0;
  if (object.rest_ & Object::rests_from_update & ~own) {
    object.rest_ = static_cast<std::uint8_t>(object.rest_ & ~Object::rests_from_update);
    unwatch(object, Phase::update);
    insert_updating(object);
  }
  if (object.rest_ & Object::rests_from_overlaps & ~own) {
    object.rest_ = static_cast<std::uint8_t>(object.rest_ & ~Object::rests_from_overlaps);
    unwatch(object, Phase::overlaps);
    insert_asker(object);
  }
}

// The values resting objects wait on are compared once a frame, before the
// phase: a handler of the phase that changed one would leave an object
// resting that should have woken. A change that nobody rests on (a ball
// marking its own landing) is taken as compared, as the next frame's
// comparison would take it, so that one comparison of the whole finds it.
void WorldImpl::check_resting(Phase phase) {
  if (!handler_ran) return;
  const std::uint8_t bit = rest_bit(phase);
  for (Watch& w : watches_of(phase)) {
    if (w.resting_count == 0) continue;
    const std::size_t size = w.seen.size();
    if (std::memcmp(w.values, w.seen.data(), size * sizeof(int)) == 0) continue;
    for_each_change(w.values, w.seen.data(), size, [&](std::size_t i) {
      for (const Object* o : w.resting[i]) {
        if (!(o->rest_ & bit) || !o->alive_) continue;
        std::fprintf(stderr,
                     "keno: %s rests on a value that a handler of its own phase changed "
                     "(%d to %d)\n",
                     o->name_.c_str(), w.seen[i], w.values[i]);
        std::abort();
      }
      w.resting_count -= w.resting[i].size();
      w.resting[i].clear();
      w.seen[i] = w.values[i];
    });
  }
}

void WorldImpl::remove(Object& object) {
  if (!object.alive_) return;
  object.alive_ = false;
  census_add(object, -1);
  object.timers_.fill(0);
  object.running_ = 0;
  object.due_ = 0;
  has_dead = true;
}

std::size_t WorldImpl::census_entry(std::string_view key) {
  auto it = census_index.find(key);
  if (it == census_index.end()) {
    it = census_index.emplace(std::string(key), census.size()).first;
    census.emplace_back();
    census_names.emplace_back(key);
  }
  return it->second;
}

void World::remove_all(std::string_view kind_or_name) {
  if (count(kind_or_name) == 0) return;
  for (const auto& o : impl_->objects)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) remove(*o);
}

Object* World::find(std::string_view kind_or_name) const {
  if (impl_->plain) return impl_->find_plainly(kind_or_name);
  const auto it = impl_->census_index.find(kind_or_name);
  if (it == impl_->census_index.end()) return nullptr;
  WorldImpl::Census& entry = impl_->census[it->second];
  if (entry.count == 0) return nullptr;
  if (entry.first) return entry.first;
  for (const auto& o : impl_->objects)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) {
      entry.first = o.get();
      return entry.first;
    }
  return nullptr;
}

int World::count(std::string_view kind_or_name) const {
  if (impl_->plain) return impl_->count_plainly(kind_or_name);
  const WorldImpl::Census* entry = impl_->census_find(kind_or_name);
  return entry ? entry->count : 0;
}

World::Key World::key(std::string_view kind_or_name) {
  Key key;
  key.index_ = impl_->census_entry(kind_or_name);
  return key;
}

Object* World::find(Key key) const {
  const std::string& name = impl_->census_names[key.index_];
  if (impl_->plain) return impl_->find_plainly(name);
  WorldImpl::Census& entry = impl_->census[key.index_];
  if (entry.count == 0) return nullptr;
  if (entry.first) return entry.first;
  for (const auto& o : impl_->objects)
    if (o->alive_ && (o->kind_ == name || o->name_ == name)) {
      entry.first = o.get();
      return entry.first;
    }
  return nullptr;
}

int World::count(Key key) const {
  if (impl_->plain) return impl_->count_plainly(impl_->census_names[key.index_]);
  return impl_->census[key.index_].count;
}

void World::start(std::string_view screen) {
  impl_->build_screen(screen, true);
}

void WorldImpl::build_screen(std::string_view name, bool game_start) {
  for (const auto& o : objects) remove(*o);
  collect_garbage();
  screen = std::string(name);
  builder(*world, screen);
  // Entry handlers run once every object of the screen exists; objects they
  // create get no entry handler of their own.
  const std::size_t built = objects.size();
  if (game_start)
    for (std::size_t i = 0; i < built && i < objects.size(); ++i)
      if (objects[i]->alive_) objects[i]->on_game_start(*ctx);
  for (std::size_t i = 0; i < built && i < objects.size(); ++i)
    if (objects[i]->alive_) objects[i]->on_screen_start(*ctx);
}

void WorldImpl::run_timers() {
  // Count every running timer down first, then fire: a timer set while
  // timers fire is not counted in this frame, so "set to 1" means next frame.
  bool any_due = false;
  for (Object* o : timed) {
    if (!o->alive_ || o->running_ == 0) continue;
    // Only the running timers, lowest number first.
    for (unsigned left = o->running_; left != 0; left &= left - 1) {
      const int t = std::countr_zero(left);
      const auto bit = static_cast<std::uint16_t>(1u << t);
      if (--o->timers_[static_cast<std::size_t>(t)] > 0) continue;
      o->running_ = static_cast<std::uint16_t>(o->running_ & ~bit);
      o->due_ = static_cast<std::uint16_t>(o->due_ | bit);
      any_due = true;
    }
  }
  if (!any_due) return;
  firing = true;
  for (Object* o : timed) {
    for (int t = 0; t < Object::timer_count && o->due_ != 0; ++t) {
      if (!o->alive_) break;
      const auto bit = static_cast<std::uint16_t>(1u << t);
      if (!(o->due_ & bit)) continue;
      o->due_ = static_cast<std::uint16_t>(o->due_ & ~bit);
      o->on_timer(*ctx, t);
    }
  }
  firing = false;
  for (Object* o : timed_later) insert_timed(*o);
  timed_later.clear();
}

void WorldImpl::run_touch(const Touch& touch) {
  Object* top = nullptr;
  for (Object* o : touchable) {
    if (!o->alive_ || !o->area().contains(touch.x, touch.y)) continue;
    // Later objects are drawn over earlier ones on the same layer.
    if (!top || o->layer_ >= top->layer_) top = o;
  }
  if (top) top->on_touch(*ctx);
}

void WorldImpl::collect_garbage() {
  if (!has_dead) return;
  std::erase_if(timed, [](const Object* o) { return !o->alive_; });
  std::erase_if(updating, [](const Object* o) { return !o->alive_; });
  std::erase_if(touchable, [](const Object* o) { return !o->alive_; });
  for (auto& of_phase : watches)
    for (Watch& w : of_phase) {
      if (w.resting_count == 0) continue;
      for (auto& at_index : w.resting) {
        const std::size_t before = at_index.size();
        std::erase_if(at_index, [](const Object* o) { return !o->alive_; });
        w.resting_count -= before - at_index.size();
      }
    }
  std::erase_if(overlap_askers, [](const OverlapAsker& a) { return !a.object->alive_; });
  for (OverlapGroup& group : overlap_groups)
    std::erase_if(group.targets, [](const Object* o) { return !o->alive_; });
  std::erase_if(moving, [](const Object* o) { return !o->alive_; });
  std::erase_if(animated, [](const Object* o) { return !o->alive_; });
  std::erase_if(draw_order, [](const Object* o) { return !o->alive_; });
  std::erase_if(objects, [](const std::unique_ptr<Object>& o) { return !o->alive_; });
  has_dead = false;
}

void WorldImpl::step(const FrameInput& input, Canvas& canvas) {
  ++frame_number;
  back = input.back;

  run_timers();

  for (const Touch& touch : input.touches) {
    if (pending_screen) break;  // the screen is going: nothing more to press on it
    run_touch(touch);
  }

  // Objects created by an update join the list but not this phase.
  wake_resting(Phase::update);
  updating_phase = true;
  update_end = updating.size();
  // None of the list rests as the phase begins (those that came to rest left
  // it), so a list with anyone in it runs a handler.
  handler_ran = update_end > 0;
  in_handler_phase = Phase::update;
  for (update_at = 0; update_at < update_end; ++update_at) {
    Object* o = updating[update_at];
    if (!o->alive_ || (o->rest_ & Object::rests_from_update)) continue;
    in_handler = o;
    o->on_update(*ctx);
  }
  in_handler = nullptr;
  in_handler_phase = Phase::overlaps;
  updating_phase = false;
  if (rested) {
    std::erase_if(updating, [this](Object* o) {
      return (o->rest_ & Object::rests_from_update) && !kept_awake(*o);
    });
    rested = false;
  }
  check_resting(Phase::update);

  // Objects that stopped leave the list; the dead leave it when they are
  // collected. Moving runs no handler, so nothing joins the list meanwhile.
  std::erase_if(moving, [](Object* o) {
    if (!o->alive_) return false;
    if (o->vx_ == 0 && o->vy_ == 0) {
      o->moving_listed_ = false;
      return true;
    }
    o->x_ += o->vx_;
    o->y_ += o->vy_;
    return false;
  });

  run_overlaps();

  std::erase_if(animated, [](Object* o) {
    if (!o->alive_) return false;
    if (o->anim_speed_ == 0) {
      o->animated_listed_ = false;
      return true;
    }
    if (o->image_ < 0) return false;
    const int frames = o->image_frames_;
    o->frame_ = std::fmod(o->frame_ + o->anim_speed_, static_cast<double>(frames));
    if (o->frame_ < 0) o->frame_ += frames;
    return false;
  });

  if (!input.skip_draw) draw(canvas);

  collect_garbage();
  if (pending_screen) {
    std::string next = std::move(*pending_screen);
    pending_screen.reset();
    build_screen(next, false);
  }
}

void WorldImpl::note_overlaps(Object& object) {
  // A newcomer is the last in object order, so appending keeps every list in
  // order.
  for (OverlapGroup& group : overlap_groups)
    if (group.kind == object.kind_) group.targets.push_back(&object);
  const std::string_view wanted = object.overlap_kind();
  if (wanted.empty()) return;
  std::size_t g = 0;
  while (g < overlap_groups.size() && overlap_groups[g].kind != wanted) ++g;
  if (g == overlap_groups.size()) {
    OverlapGroup group{std::string(wanted), {}, 0};
    for (const auto& b : objects)
      if (b->alive_ && b->kind_ == wanted) group.targets.push_back(b.get());
    overlap_groups.push_back(std::move(group));
  }
  object.overlap_group_ = g;
  overlap_askers.push_back({&object, g});
}

void WorldImpl::run_overlaps() {
  wake_resting(Phase::overlaps);
  // Objects created by a handler of this phase take part from the next
  // frame; removed ones are passed over at once.
  for (OverlapGroup& group : overlap_groups) group.in_phase = group.targets.size();
  const std::size_t askers = overlap_askers.size();
  overlap_phase = true;
  handler_ran = false;
  for (std::size_t i = 0; i < askers; ++i) {
    const OverlapAsker asker = overlap_askers[i];
    Object& a = *asker.object;
    if (!a.alive_ || (a.rest_ & Object::rests_from_overlaps))
      continue;  // came to rest in this phase
    const Rect ra = a.area();
    const OverlapGroup& group = overlap_groups[asker.group];
    for (std::size_t t = 0; t < group.in_phase; ++t) {
      if (!a.alive_ || (a.rest_ & Object::rests_from_overlaps)) break;
      Object* b = group.targets[t];
      if (b != &a && b->alive_ && ra.intersects(b->area())) {
        in_handler = &a;
        in_handler_phase = Phase::overlaps;
        handler_ran = true;
        a.on_overlap(*ctx, *b);
      }
    }
  }
  in_handler = nullptr;
  overlap_phase = false;
  if (asker_rested) {
    std::erase_if(overlap_askers, [](const OverlapAsker& a) {
      return (a.object->rest_ & Object::rests_from_overlaps) != 0;
    });
    asker_rested = false;
  }
  for (Object* o : askers_later) insert_asker(*o);
  askers_later.clear();
  check_resting(Phase::overlaps);
}

bool WorldImpl::drawn_before(const Object* a, const Object* b) {
  return a->layer_ != b->layer_ ? a->layer_ < b->layer_ : a->seq_ < b->seq_;
}

void WorldImpl::note_drawn(Object& object) {
  // Made, shown or hidden by a draw handler: as it is from the next frame on.
  if (drawing) {
    drawn_later.push_back(&object);
    return;
  }
  object.in_draw_order_ = true;
  if (!draw_order_sorted) {
    draw_order.push_back(&object);
    return;
  }
  const auto at = std::upper_bound(draw_order.begin(), draw_order.end(), &object, drawn_before);
  draw_order.insert(at, &object);
}

void WorldImpl::note_shown(Object& object) {
  if (drawing) {
    drawn_later.push_back(&object);
    return;
  }
  if (object.shows()) {
    note_drawn(object);
    return;
  }
  object.in_draw_order_ = false;
  auto at = draw_order_sorted
                ? std::lower_bound(draw_order.begin(), draw_order.end(), &object, drawn_before)
                : std::find(draw_order.begin(), draw_order.end(), &object);
  if (at != draw_order.end() && *at == &object) draw_order.erase(at);
}

void WorldImpl::draw(Canvas& canvas) {
  if (!draw_order_sorted) {
    std::sort(draw_order.begin(), draw_order.end(), drawn_before);
    draw_order_sorted = true;
  }
  drawing = true;
  canvas.begin_frame();
  // The plain images between two objects that draw themselves go as one run,
  // written into room for every object.
  if (image_run.size() < draw_order.size()) image_run.resize(draw_order.size());
  ImageDraw* const run = image_run.data();
  ImageDraw* end = run;
  for (Object* o : draw_order) {
    if (!o->alive_) continue;
    if (o->draws_itself_) {
      if (end != run) {
        canvas.image_run({run, end});
        end = run;
      }
      o->on_draw(*ctx, canvas);
    } else if (o->visible_ && o->image_ >= 0) {
      *end++ = {o->image_, static_cast<int>(o->frame_), o->x_, o->y_, 1, 1};
    }
  }
  if (end != run) canvas.image_run({run, end});
  canvas.end_frame();
  drawing = false;
  for (Object* o : drawn_later)
    if (o->alive_ && o->in_draw_order_ != o->shows()) note_shown(*o);
  drawn_later.clear();
}

// The frame as the rules tell it, with nothing kept from one frame to the
// next but the objects themselves: every phase looks at every object.
Object* WorldImpl::find_plainly(std::string_view kind_or_name) const {
  for (const auto& o : objects)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) return o.get();
  return nullptr;
}

int WorldImpl::count_plainly(std::string_view kind_or_name) const {
  int n = 0;
  for (const auto& o : objects)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) ++n;
  return n;
}

void WorldImpl::step_plainly(const FrameInput& input, Canvas& canvas) {
  ++frame_number;
  back = input.back;

  // Timers: all counted down, then those at 0 fire in object order, then
  // timer number. One set while they fire is not due in this frame.
  for (const auto& o : objects) {
    if (!o->alive_) continue;
    for (int t = 0; t < Object::timer_count; ++t) {
      int& left = o->timers_[static_cast<std::size_t>(t)];
      if (left <= 0) continue;
      if (--left > 0) continue;
      o->running_ = static_cast<std::uint16_t>(o->running_ & ~(1u << t));
      o->due_ = static_cast<std::uint16_t>(o->due_ | (1u << t));
    }
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    Object* o = objects[i].get();
    for (int t = 0; t < Object::timer_count; ++t) {
      if (!o->alive_) break;
      const auto bit = static_cast<std::uint16_t>(1u << t);
      if (!(o->due_ & bit)) continue;
      o->due_ = static_cast<std::uint16_t>(o->due_ & ~bit);
      o->on_timer(*ctx, t);
    }
  }

  for (const Touch& touch : input.touches) {
    if (pending_screen) break;
    Object* top = nullptr;
    for (const auto& o : objects) {
      if (!o->alive_ || !o->has_touch() || !o->area().contains(touch.x, touch.y)) continue;
      if (!top || o->layer_ >= top->layer_) top = o.get();
    }
    if (top) top->on_touch(*ctx);
  }

  // Those created by an update take part from the next phase on.
  const std::size_t before_update = objects.size();
  for (std::size_t i = 0; i < before_update; ++i)
    if (objects[i]->alive_) objects[i]->on_update(*ctx);

  for (const auto& o : objects) {
    if (!o->alive_) continue;
    o->x_ += o->vx_;
    o->y_ += o->vy_;
  }

  // Those created by an overlap take part from the next frame.
  const std::size_t before_overlaps = objects.size();
  for (std::size_t i = 0; i < before_overlaps; ++i) {
    Object& a = *objects[i];
    if (!a.alive_) continue;
    const std::string wanted(a.overlap_kind());
    if (wanted.empty()) continue;
    const Rect ra = a.area();
    for (std::size_t j = 0; j < before_overlaps && a.alive_; ++j) {
      Object& b = *objects[j];
      if (&b == &a || !b.alive_ || b.kind_ != wanted || !ra.intersects(b.area())) continue;
      a.on_overlap(*ctx, b);
    }
  }

  for (const auto& o : objects) {
    if (!o->alive_ || o->anim_speed_ == 0 || o->image_ < 0) continue;
    const int frames = o->image_frames_;
    o->frame_ = std::fmod(o->frame_ + o->anim_speed_, static_cast<double>(frames));
    if (o->frame_ < 0) o->frame_ += frames;
  }

  if (!input.skip_draw) {
    std::vector<Object*> order;
    for (const auto& o : objects)
      if (o->alive_) order.push_back(o.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Object* a, const Object* b) { return a->layer_ < b->layer_; });
    canvas.begin_frame();
    for (Object* o : order) {
      if (!o->alive_) continue;
      if (o->draws_itself_)
        o->on_draw(*ctx, canvas);
      else if (o->visible_ && o->image_ >= 0)
        canvas.image(o->image_, static_cast<int>(o->frame_), o->x_, o->y_, 1, 1);
    }
    canvas.end_frame();
  }

  // (The lists the fast phases keep are kept still, unread, so that the
  // objects' setters find them as they would.)
  collect_garbage();
  if (pending_screen) {
    std::string next = std::move(*pending_screen);
    pending_screen.reset();
    build_screen(next, false);
  }
}

}  // namespace keno
