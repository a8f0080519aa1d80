#include "runtime/world.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

namespace keno {
namespace {

// The image table is built once and never changes: every frame asks it for
// the areas and frame counts of many objects.
const ImageInfo& image_info(int image) {
  static const std::span<const ImageInfo> images = image_table();
  return images[static_cast<std::size_t>(image)];
}

}  // namespace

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
}

void Object::set_visible(bool visible) {
  visible_ = visible;
  note_shown();
}

void Object::note_shown() {
  if (world_ && alive_ && in_draw_order_ != shows()) world_->note_shown(*this);
}

std::string_view Object::image_name() const {
  if (image_ < 0) return {};
  return image_info(image_).name;
}

void Object::set_layer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  if (world_ && alive_) world_->draw_order_sorted_ = false;
}

void Object::set_area(double dx, double dy, double width, double height) {
  area_offset_ = Rect{dx, dy, dx + width, dy + height};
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
  if (frames > 0 && !timed_ && world_) world_->note_timed(*this);
}

void Object::set_velocity(double vx, double vy) {
  vx_ = vx;
  vy_ = vy;
  if ((vx != 0 || vy != 0) && !moving_listed_ && world_) world_->note_moving(*this);
}

void Object::rest_on(std::span<const int> values, std::size_t index) {
  if (!world_ || !alive_ || index >= values.size()) return;
  world_->note_resting(*this, World::Phase::update, values, index);
}

void Object::rest_overlaps_on(std::span<const int> values, std::size_t index) {
  if (!world_ || !alive_ || index >= values.size()) return;
  world_->note_resting(*this, World::Phase::overlaps, values, index);
}

void Object::note_animated_in_world() {
  world_->note_animated(*this);
}

void Object::on_draw(Context&, Canvas& canvas) {
  draw_self(canvas);
}

void Object::draw_self(Canvas& canvas) const {
  if (!visible_ || image_ < 0) return;
  canvas.image(image_, static_cast<int>(frame), x, y);
}

World::World(ScreenBuilder builder) : builder_(std::move(builder)) {}

void World::adopt(std::unique_ptr<Object> object, bool updates) {
  Object& ref = *object;
  ref.world_ = this;
  ref.seq_ = next_seq_++;
  objects_.push_back(std::move(object));
  if (updates) updating_.push_back(&ref);
  census_add(ref, 1);
  note_overlaps(ref);
  // Set before it came into the world:
  if (ref.running_ != 0) note_timed(ref);
  if (ref.vx_ != 0 || ref.vy_ != 0) note_moving(ref);
  if (ref.anim_speed_ != 0) note_animated(ref);
  if (ref.shows()) note_drawn(ref);
  ref.on_create(*ctx_);
}

void World::census_add(const Object& object, int delta) {
  const auto add = [&](const std::string& key) {
    auto it = census_.find(key);
    if (it == census_.end()) it = census_.emplace(key, Census{}).first;
    it->second.count += delta;
    // The first of its kind or name stays the first until it goes: later
    // objects come after it.
    if (it->second.first == &object) it->second.first = nullptr;
  };
  add(object.kind_);
  if (object.name_ != object.kind_) add(object.name_);
}

void World::note_timed(Object& object) {
  object.timed_ = true;
  if (firing_) {
    timed_later_.push_back(&object);
    return;
  }
  insert_timed(object);
}

void World::insert_timed(Object& object) {
  const auto at =
      std::upper_bound(timed_.begin(), timed_.end(), &object,
                       [](const Object* a, const Object* b) { return a->seq_ < b->seq_; });
  timed_.insert(at, &object);
}

void World::note_moving(Object& object) {
  object.moving_listed_ = true;
  moving_.push_back(&object);
}

void World::note_animated(Object& object) {
  object.animated_listed_ = true;
  animated_.push_back(&object);
}

void World::note_resting(Object& object, Phase phase, std::span<const int> values,
                         std::size_t index) {
  auto w = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& watch) {
    return watch.values == values.data() && watch.phase == phase;
  });
  if (w == watches_.end()) {
    watches_.push_back({values.data(), phase, std::vector<int>(values.begin(), values.end()),
                        std::vector<std::vector<Object*>>(values.size()), 0});
    w = watches_.end() - 1;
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
  if (phase == Phase::update) {
    object.resting_ = true;
    rested_ = true;
  } else {
    object.overlaps_resting_ = true;
    asker_rested_ = true;
  }
}

void World::wake_resting(Phase phase) {
  for (Watch& w : watches_) {
    if (w.resting_count == 0 || w.phase != phase) continue;
    const std::size_t size = w.seen.size();
    if (std::memcmp(w.values, w.seen.data(), size * sizeof(int)) == 0) continue;
    for (std::size_t i = 0; i < size; ++i) {
      if (w.values[i] == w.seen[i]) continue;
      w.seen[i] = w.values[i];
      for (Object* o : w.resting[i]) {
        --w.resting_count;
        bool& resting = phase == Phase::update ? o->resting_ : o->overlaps_resting_;
        if (!resting) continue;  // already woken by another of its values
        resting = false;
        woken_.push_back(o);
      }
      w.resting[i].clear();
    }
  }
  if (woken_.empty()) return;
  // Back into the phase's list in object order; few wake at a time.
  for (Object* o : woken_) {
    if (phase == Phase::update) {
      const auto at =
          std::upper_bound(updating_.begin(), updating_.end(), o,
                           [](const Object* a, const Object* b) { return a->seq_ < b->seq_; });
      updating_.insert(at, o);
    } else {
      const auto at = std::upper_bound(
          overlap_askers_.begin(), overlap_askers_.end(), o,
          [](const Object* a, const OverlapAsker& b) { return a->seq_ < b.object->seq_; });
      overlap_askers_.insert(at, {o, o->overlap_group_});
    }
  }
  woken_.clear();
}

// The values resting objects wait on are compared once a frame, before the
// phase: a handler of the phase that changed one would leave an object
// resting that should have woken.
void World::check_resting(Phase phase) const {
#ifndef NDEBUG
  for (const Watch& w : watches_) {
    if (w.phase != phase) continue;
    for (std::size_t i = 0; i < w.seen.size(); ++i)
      for (const Object* o : w.resting[i]) {
        const bool resting = phase == Phase::update ? o->resting_ : o->overlaps_resting_;
        assert(!resting || !o->alive_ || w.values[i] == w.seen[i]);
      }
  }
#else
  (void)phase;
#endif
}

void World::remove(Object& object) {
  if (!object.alive_) return;
  object.alive_ = false;
  census_add(object, -1);
  object.timers_.fill(0);
  object.running_ = 0;
  object.due_ = 0;
  has_dead_ = true;
}

void World::remove_all(std::string_view kind_or_name) {
  if (count(kind_or_name) == 0) return;
  for (const auto& o : objects_)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) remove(*o);
}

Object* World::find(std::string_view kind_or_name) const {
  const auto it = census_.find(kind_or_name);
  if (it == census_.end() || it->second.count == 0) return nullptr;
  Census& entry = it->second;
  if (entry.first) return entry.first;
  for (const auto& o : objects_)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) {
      entry.first = o.get();
      return entry.first;
    }
  return nullptr;
}

int World::count(std::string_view kind_or_name) const {
  const auto it = census_.find(kind_or_name);
  return it == census_.end() ? 0 : it->second.count;
}

const int& World::count_of(std::string_view kind_or_name) {
  auto it = census_.find(kind_or_name);
  if (it == census_.end()) it = census_.emplace(std::string(kind_or_name), Census{}).first;
  return it->second.count;
}

void World::start(std::string_view screen) {
  build_screen(screen, true);
}

void World::build_screen(std::string_view screen, bool game_start) {
  for (const auto& o : objects_) remove(*o);
  collect_garbage();
  screen_ = std::string(screen);
  builder_(*this, screen_);
  // Entry handlers run once every object of the screen exists; objects they
  // create get no entry handler of their own.
  const std::size_t built = objects_.size();
  if (game_start)
    for (std::size_t i = 0; i < built && i < objects_.size(); ++i)
      if (objects_[i]->alive_) objects_[i]->on_game_start(*ctx_);
  for (std::size_t i = 0; i < built && i < objects_.size(); ++i)
    if (objects_[i]->alive_) objects_[i]->on_screen_start(*ctx_);
}

void World::run_timers() {
  // Count every running timer down first, then fire: a timer set while
  // timers fire is not counted in this frame, so "set to 1" means next frame.
  bool any_due = false;
  for (Object* o : timed_) {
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
  firing_ = true;
  for (Object* o : timed_) {
    for (int t = 0; t < Object::timer_count && o->due_ != 0; ++t) {
      if (!o->alive_) break;
      const auto bit = static_cast<std::uint16_t>(1u << t);
      if (!(o->due_ & bit)) continue;
      o->due_ = static_cast<std::uint16_t>(o->due_ & ~bit);
      o->on_timer(*ctx_, t);
    }
  }
  firing_ = false;
  for (Object* o : timed_later_) insert_timed(*o);
  timed_later_.clear();
}

void World::run_touch(const Touch& touch) {
  Object* top = nullptr;
  for (const auto& o : objects_) {
    if (!o->alive_ || !o->area().contains(touch.x, touch.y) || !o->has_touch()) continue;
    // Later objects are drawn over earlier ones on the same layer.
    if (!top || o->layer_ >= top->layer_) top = o.get();
  }
  if (top) top->on_touch(*ctx_);
}

void World::collect_garbage() {
  if (!has_dead_) return;
  std::erase_if(timed_, [](const Object* o) { return !o->alive_; });
  std::erase_if(updating_, [](const Object* o) { return !o->alive_; });
  for (Watch& w : watches_) {
    if (w.resting_count == 0) continue;
    for (auto& objects : w.resting) {
      const std::size_t before = objects.size();
      std::erase_if(objects, [](const Object* o) { return !o->alive_; });
      w.resting_count -= before - objects.size();
    }
  }
  std::erase_if(overlap_askers_, [](const OverlapAsker& a) { return !a.object->alive_; });
  for (OverlapGroup& group : overlap_groups_)
    std::erase_if(group.targets, [](const Object* o) { return !o->alive_; });
  std::erase_if(moving_, [](const Object* o) { return !o->alive_; });
  std::erase_if(animated_, [](const Object* o) { return !o->alive_; });
  std::erase_if(draw_order_, [](const Object* o) { return !o->alive_; });
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive_; });
  has_dead_ = false;
}

void World::step(const FrameInput& input, Canvas& canvas) {
  ++frame_number_;
  back_ = input.back;

  run_timers();

  for (const Touch& touch : input.touches) {
    if (pending_screen_) break;  // the screen is going: nothing more to press on it
    run_touch(touch);
  }

  // Objects created by an update join the list but not this phase.
  wake_resting(Phase::update);
  const std::size_t n = updating_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (updating_[i]->alive_ && !updating_[i]->resting_) updating_[i]->on_update(*ctx_);
  if (rested_) {
    std::erase_if(updating_, [](const Object* o) { return o->resting_; });
    rested_ = false;
  }
  check_resting(Phase::update);

  // Objects that stopped leave the list; the dead leave it when they are
  // collected. Moving runs no handler, so nothing joins the list meanwhile.
  std::erase_if(moving_, [](Object* o) {
    if (!o->alive_) return false;
    if (o->vx_ == 0 && o->vy_ == 0) {
      o->moving_listed_ = false;
      return true;
    }
    o->x += o->vx_;
    o->y += o->vy_;
    return false;
  });

  run_overlaps();

  std::erase_if(animated_, [](Object* o) {
    if (!o->alive_) return false;
    if (o->anim_speed_ == 0) {
      o->animated_listed_ = false;
      return true;
    }
    if (o->image_ < 0) return false;
    const int frames = o->image_frames_;
    o->frame = std::fmod(o->frame + o->anim_speed_, static_cast<double>(frames));
    if (o->frame < 0) o->frame += frames;
    return false;
  });

  if (!input.skip_draw) draw(canvas);

  collect_garbage();
  if (pending_screen_) {
    std::string next = std::move(*pending_screen_);
    pending_screen_.reset();
    build_screen(next, false);
  }
}

void World::note_overlaps(Object& object) {
  // A newcomer is the last in object order, so appending keeps every list in
  // order.
  for (OverlapGroup& group : overlap_groups_)
    if (group.kind == object.kind_) group.targets.push_back(&object);
  const std::string_view wanted = object.overlap_kind();
  if (wanted.empty()) return;
  std::size_t g = 0;
  while (g < overlap_groups_.size() && overlap_groups_[g].kind != wanted) ++g;
  if (g == overlap_groups_.size()) {
    OverlapGroup group{std::string(wanted), {}, 0};
    for (const auto& b : objects_)
      if (b->alive_ && b->kind_ == wanted) group.targets.push_back(b.get());
    overlap_groups_.push_back(std::move(group));
  }
  object.overlap_group_ = g;
  overlap_askers_.push_back({&object, g});
}

void World::run_overlaps() {
  wake_resting(Phase::overlaps);
  // Objects created by a handler of this phase take part from the next
  // frame; removed ones are passed over at once.
  for (OverlapGroup& group : overlap_groups_) group.in_phase = group.targets.size();
  const std::size_t askers = overlap_askers_.size();
  for (std::size_t i = 0; i < askers; ++i) {
    const OverlapAsker asker = overlap_askers_[i];
    Object& a = *asker.object;
    if (!a.alive_ || a.overlaps_resting_) continue;  // came to rest in this phase
    const Rect ra = a.area();
    const OverlapGroup& group = overlap_groups_[asker.group];
    for (std::size_t t = 0; t < group.in_phase; ++t) {
      if (!a.alive_ || a.overlaps_resting_) break;
      Object* b = group.targets[t];
      if (b != &a && b->alive_ && ra.intersects(b->area())) a.on_overlap(*ctx_, *b);
    }
  }
  if (asker_rested_) {
    std::erase_if(overlap_askers_,
                  [](const OverlapAsker& a) { return a.object->overlaps_resting_; });
    asker_rested_ = false;
  }
  check_resting(Phase::overlaps);
}

bool World::drawn_before(const Object* a, const Object* b) {
  return a->layer_ != b->layer_ ? a->layer_ < b->layer_ : a->seq_ < b->seq_;
}

void World::note_drawn(Object& object) {
  // Made, shown or hidden by a draw handler: as it is from the next frame on.
  if (drawing_) {
    drawn_later_.push_back(&object);
    return;
  }
  object.in_draw_order_ = true;
  if (!draw_order_sorted_) {
    draw_order_.push_back(&object);
    return;
  }
  const auto at = std::upper_bound(draw_order_.begin(), draw_order_.end(), &object, drawn_before);
  draw_order_.insert(at, &object);
}

void World::note_shown(Object& object) {
  if (drawing_) {
    drawn_later_.push_back(&object);
    return;
  }
  if (object.shows()) {
    note_drawn(object);
    return;
  }
  object.in_draw_order_ = false;
  auto at = draw_order_sorted_
                ? std::lower_bound(draw_order_.begin(), draw_order_.end(), &object, drawn_before)
                : std::find(draw_order_.begin(), draw_order_.end(), &object);
  if (at != draw_order_.end() && *at == &object) draw_order_.erase(at);
}

void World::draw(Canvas& canvas) {
  if (!draw_order_sorted_) {
    std::sort(draw_order_.begin(), draw_order_.end(), drawn_before);
    draw_order_sorted_ = true;
  }
  drawing_ = true;
  canvas.begin_frame();
  // The plain images between two objects that draw themselves go as one run,
  // written into room for every object.
  if (image_run_.size() < draw_order_.size()) image_run_.resize(draw_order_.size());
  ImageDraw* const run = image_run_.data();
  ImageDraw* end = run;
  for (Object* o : draw_order_) {
    if (!o->alive_) continue;
    if (o->draws_itself_) {
      if (end != run) {
        canvas.image_run({run, end});
        end = run;
      }
      o->on_draw(*ctx_, canvas);
    } else if (o->visible_ && o->image_ >= 0) {
      *end++ = {o->image_, static_cast<int>(o->frame), o->x, o->y, 1, 1};
    }
  }
  if (end != run) canvas.image_run({run, end});
  canvas.end_frame();
  drawing_ = false;
  for (Object* o : drawn_later_)
    if (o->alive_ && o->in_draw_order_ != o->shows()) note_shown(*o);
  drawn_later_.clear();
}

}  // namespace keno
