#include "runtime/world.hpp"

#include <algorithm>
#include <cmath>

namespace keno {

Object::Object(std::string kind, int number)
    : kind_(std::move(kind)),
      name_(number > 0 ? kind_ + std::to_string(number) : kind_),
      number_(number) {}

void Object::set_image(std::string_view name) { image_ = find_image(name); }

std::string_view Object::image_name() const {
  if (image_ < 0) return {};
  return image_table()[static_cast<std::size_t>(image_)].name;
}

void Object::set_area(double dx, double dy, double width, double height) {
  area_offset_ = Rect{dx, dy, dx + width, dy + height};
}

Rect Object::area() const {
  if (area_offset_)
    return {x + area_offset_->x1, y + area_offset_->y1, x + area_offset_->x2,
            y + area_offset_->y2};
  if (image_ < 0) return {x, y, x, y};
  const ImageInfo& info = image_table()[static_cast<std::size_t>(image_)];
  return {x, y, x + info.width, y + info.height};
}

void Object::set_timer(int n, int frames) {
  if (n < 0 || n >= timer_count) return;
  timers_[static_cast<std::size_t>(n)] = std::max(frames, 0);
  // A timer set again is no longer due this frame: its new count replaces it.
  due_ = static_cast<std::uint16_t>(due_ & ~(1u << n));
}

void Object::on_draw(Context&, Canvas& canvas) { draw_self(canvas); }

void Object::draw_self(Canvas& canvas) const {
  if (!visible || image_ < 0) return;
  canvas.image(image_, static_cast<int>(frame), x, y);
}

World::World(ScreenBuilder builder) : builder_(std::move(builder)) {}

void World::adopt(std::unique_ptr<Object> object) {
  Object& ref = *object;
  ref.world_ = this;
  objects_.push_back(std::move(object));
  ref.on_create(*ctx_);
}

void World::remove(Object& object) {
  if (!object.alive_) return;
  object.alive_ = false;
  object.timers_.fill(0);
  object.due_ = 0;
  has_dead_ = true;
}

void World::remove_all(std::string_view kind_or_name) {
  for (const auto& o : objects_)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) remove(*o);
}

Object* World::find(std::string_view kind_or_name) const {
  for (const auto& o : objects_)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) return o.get();
  return nullptr;
}

int World::count(std::string_view kind_or_name) const {
  int n = 0;
  for (const auto& o : objects_)
    if (o->alive_ && (o->kind_ == kind_or_name || o->name_ == kind_or_name)) ++n;
  return n;
}

void World::start(std::string_view screen) { build_screen(screen, true); }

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
  const std::size_t n = objects_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Object& o = *objects_[i];
    if (!o.alive_) continue;
    for (int t = 0; t < Object::timer_count; ++t) {
      int& count = o.timers_[static_cast<std::size_t>(t)];
      if (count > 0 && --count == 0) o.due_ = static_cast<std::uint16_t>(o.due_ | (1u << t));
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    Object& o = *objects_[i];
    for (int t = 0; t < Object::timer_count; ++t) {
      if (!o.alive_) break;
      const auto bit = static_cast<std::uint16_t>(1u << t);
      if (!(o.due_ & bit)) continue;
      o.due_ = static_cast<std::uint16_t>(o.due_ & ~bit);
      o.on_timer(*ctx_, t);
    }
  }
}

void World::run_touch(const Touch& touch) {
  Object* top = nullptr;
  for (const auto& o : objects_) {
    if (!o->alive_ || !o->has_touch() || !o->area().contains(touch.x, touch.y)) continue;
    // Later objects are drawn over earlier ones on the same layer.
    if (!top || o->layer >= top->layer) top = o.get();
  }
  if (top) top->on_touch(*ctx_);
}

void World::collect_garbage() {
  if (!has_dead_) return;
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

  std::size_t n = objects_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (objects_[i]->alive_) objects_[i]->on_update(*ctx_);

  n = objects_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Object& o = *objects_[i];
    if (!o.alive_) continue;
    o.x += o.vx;
    o.y += o.vy;
  }

  n = objects_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Object& a = *objects_[i];
    for (std::size_t j = 0; j < n && a.alive_; ++j) {
      if (i == j) continue;
      Object& b = *objects_[j];
      if (!b.alive_ || !a.wants_overlap(b)) continue;
      if (a.area().intersects(b.area())) a.on_overlap(*ctx_, b);
    }
  }

  n = objects_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Object& o = *objects_[i];
    if (!o.alive_ || o.anim_speed == 0 || o.image_ < 0) continue;
    const int frames = image_table()[static_cast<std::size_t>(o.image_)].frames;
    o.frame = std::fmod(o.frame + o.anim_speed, static_cast<double>(frames));
    if (o.frame < 0) o.frame += frames;
  }

  {
    std::vector<Object*> order;
    order.reserve(objects_.size());
    for (const auto& o : objects_)
      if (o->alive_) order.push_back(o.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Object* a, const Object* b) { return a->layer < b->layer; });
    canvas.begin_frame();
    for (Object* o : order)
      if (o->alive_) o->on_draw(*ctx_, canvas);
    canvas.end_frame();
  }

  collect_garbage();
  if (pending_screen_) {
    std::string next = std::move(*pending_screen_);
    pending_screen_.reset();
    build_screen(next, false);
  }
}

}  // namespace keno
