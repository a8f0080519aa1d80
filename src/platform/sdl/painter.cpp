#include "platform/sdl/painter.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

namespace keno::sdl {

namespace {

// A rectangle command's pixels: whole pixels at both edges.
SDL_Rect rect_pixels(const Viewport& vp, const keno::RectDraw& c) {
  const double x1 = std::round(vp.x + std::min(c.x1, c.x2) * vp.scale);
  const double y1 = std::round(vp.y + std::min(c.y1, c.y2) * vp.scale);
  const double x2 = std::round(vp.x + std::max(c.x1, c.x2) * vp.scale);
  const double y2 = std::round(vp.y + std::max(c.y1, c.y2) * vp.scale);
  return {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
          static_cast<int>(y2 - y1)};
}

bool empty(const SDL_Rect& r) {
  return r.w <= 0 || r.h <= 0;
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
  const int x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y);
  const int x2 = std::max(a.x + a.w, b.x + b.w), y2 = std::max(a.y + a.h, b.y + b.h);
  return {x1, y1, x2 - x1, y2 - y1};
}

long area(const SDL_Rect& r) {
  return static_cast<long>(r.w) * r.h;
}

// Overlapping areas become one, and so do two whose union costs little more
// than the two apart (fewer passes over the frame's commands).
void merge(std::vector<SDL_Rect>& areas) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        const SDL_Rect u = united(areas[i], areas[j]);
        if (!overlaps(areas[i], areas[j]) && area(u) > (area(areas[i]) + area(areas[j])) * 5 / 4)
          continue;
        areas[i] = u;
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
}

void mix(std::size_t& h, std::size_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

std::size_t hash_of(double d) {
  return std::hash<double>{}(d);
}

std::size_t hash_of(const DrawCommand& command) {
  std::size_t h = command.index();
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, ImageDraw>) {
          mix(h, static_cast<std::size_t>(c.image));
          mix(h, static_cast<std::size_t>(c.frame));
          mix(h, hash_of(c.x));
          mix(h, hash_of(c.y));
          mix(h, hash_of(c.xscale));
          mix(h, hash_of(c.yscale));
        } else if constexpr (std::is_same_v<T, keno::TextDraw>) {
          mix(h, std::hash<std::string>{}(c.text));
          mix(h, hash_of(c.x));
          mix(h, hash_of(c.y));
          mix(h, c.colour);
        } else {
          mix(h, hash_of(c.x1));
          mix(h, hash_of(c.y1));
          mix(h, hash_of(c.x2));
          mix(h, hash_of(c.y2));
          mix(h, c.colour);
        }
      },
      command);
  return h;
}

}  // namespace

void Painter::load(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
                   std::vector<std::string>& problems, bool window_kept) {
  load_images(renderer, asset_dir, problems, window_kept);
  load_fonts(asset_dir, problems);
}

void Painter::load_fonts(const std::filesystem::path& asset_dir,
                         std::vector<std::string>& problems) {
  text_.load(asset_dir / "fonts", problems);
  helper_faces_open_ = false;
}

void Painter::load_images(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
                          std::vector<std::string>& problems, bool window_kept) {
  images_.load(renderer, asset_dir / "images", problems);
  surround_by_image_.assign(keno::image_table().size(), SurroundArt{});
  for (const keno::Surround& s : keno::surrounds()) {
    const int backdrop = keno::find_image(s.backdrop);
    const int art = keno::find_image(s.art);
    if (backdrop >= 0 && art >= 0)
      surround_by_image_[static_cast<std::size_t>(backdrop)] = {art, s.margin_x, s.margin_y};
  }
  bars_shown_ = -2;
  prepared_ = 0;
  SDL_RendererInfo info;
  const bool software =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  keeps_picture_ = software || window_kept;
  // The GPU's scissor only drops the pixels outside it: a scaled or
  // stretched draw cut by it gives the very pixels it gives whole.
  clipped_is_whole_ = !software;
  window_valid_ = false;
  forget_kept_areas();
  // Kept pixels are copied back as they were read only in the window's own
  // format, from the software renderer's own surface.
  window_format_ = 0;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (const SDL_Surface* surface = software && window ? SDL_GetWindowSurface(window) : nullptr)
    window_format_ = surface->format->format;
}

void Painter::reload(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
                     std::vector<std::string>& problems) {
  text_.clear();
  images_.load(renderer, asset_dir / "images", problems);
  images_.finish_checks(problems);
  window_valid_ = false;
  bars_shown_ = -2;
  forget_kept_areas();
}

bool Painter::awaits(const DisplayList& frame) const {
  for (const DrawCommand& command : frame.commands()) {
    if (const auto* text = std::get_if<keno::TextDraw>(&command)) {
      if (text_.to_come(text->font)) return true;
      continue;
    }
    const auto* draw = std::get_if<ImageDraw>(&command);
    if (!draw) continue;
    if (images_.to_come(draw->image)) return true;
    if (draw->image >= 0 && static_cast<std::size_t>(draw->image) < surround_by_image_.size() &&
        images_.to_come(surround_by_image_[static_cast<std::size_t>(draw->image)].art))
      return true;
  }
  return false;
}

void Painter::prefetch(const DisplayList& frame) {
  std::vector<int> wanted;
  for (const DrawCommand& command : frame.commands()) {
    const auto* image = std::get_if<ImageDraw>(&command);
    if (image && !images_.holds(image->image)) wanted.push_back(image->image);
  }
  if (!wanted.empty()) images_.prefetch(wanted);
}

bool Painter::prepare(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame) {
  const auto& commands = frame.commands();
  // A picture is asked for a second time after it was made: that may take
  // a call to decode it and one to make it. (Never a third: the start goes
  // on whatever the bank answers.)
  const auto prepared = [&](int image) {
    if (!images_.prepare(image)) {
      prepare_again_ = false;
      return false;
    }
    prepare_again_ = !prepare_again_;
    return true;
  };
  // The art of the bars first: it is painted before the picture.
  if (prepared_ == 0) {
    const int backdrop = surround_of(frame);
    const bool made =
        backdrop >= 0 && prepared(surround_by_image_[static_cast<std::size_t>(backdrop)].art);
    if (!prepare_again_) ++prepared_;
    if (made) return true;
  }
  for (; prepared_ <= commands.size(); ++prepared_) {
    const DrawCommand& command = commands[prepared_ - 1];
    if (const auto* image = std::get_if<ImageDraw>(&command)) {
      if (prepared(image->image)) {
        if (!prepare_again_) ++prepared_;
        return true;
      }
    } else if (const auto* text = std::get_if<keno::TextDraw>(&command)) {
      // Its font's file is not there yet: tried now, the line would be
      // kept as one that cannot be drawn.
      if (text_.to_come(text->font)) continue;
      const std::uint64_t made = text_.rasterised();
      text_.bounds(renderer, vp, *text);
      if (text_.rasterised() != made) {
        ++prepared_;
        return true;
      }
    }
  }
  prepared_ = 0;
  return false;
}

namespace {

// glibc keeps the pages of freed blocks that lie between blocks in use: a
// picture's texture let go among the small ones (a cell's, a line of text's)
// would stay resident, and what is let go screen after screen adds up.
void give_back_freed_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

void Painter::let_go_idle(std::uint64_t frame, const DisplayList& shown) {
  on_screen_.clear();
  texts_on_screen_.clear();
  for (const DrawCommand& command : shown.commands()) {
    if (const auto* image = std::get_if<ImageDraw>(&command))
      on_screen_.push_back(image->image);
    else if (const auto* text = std::get_if<keno::TextDraw>(&command))
      texts_on_screen_.push_back(text);
  }
  // Texts and pictures are let go after the same idle time.
  text_.let_go_idle(frame, ImageBank::idle_frames, window_valid_ ? window_vp_ : Viewport{},
                    texts_on_screen_);
  // The bars beside the picture show its backdrop's surround.
  if (const int backdrop = surround_of(shown); backdrop >= 0)
    on_screen_.push_back(surround_by_image_[static_cast<std::size_t>(backdrop)].art);
  if (images_.let_go_idle(frame, on_screen_)) give_back_freed_memory();
  // Between frames, while a screen stands, the helpers' faces for the next
  // screen's texts are opened, one a frame.
  if (const PaintHelpers* helpers = images_.paint_helpers(); helpers && !helper_faces_open_)
    helper_faces_open_ = !text_.open_one_beside(helpers->workers());
}

Painter::Box Painter::bounds(SDL_Renderer* renderer, const Viewport& vp,
                             const DrawCommand& command) {
  return std::visit(
      [&](const auto& c) -> Box {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, ImageDraw>) {
          const ImageBank::Box b =
              images_.bounds(vp, c.image, c.frame, c.x, c.y, c.xscale, c.yscale);
          return {b.rect, b.exact || clipped_is_whole_, b.opaque && b.exact};
        } else if constexpr (std::is_same_v<T, keno::TextDraw>) {
          const TextCache::Box b = text_.bounds(renderer, vp, c);
          return {b.rect, b.exact || clipped_is_whole_, false};
        } else {
          // Filled unblended: the rectangle's colour is all that shows there.
          const SDL_Rect r = rect_pixels(vp, c);
          return {empty(r) ? SDL_Rect{0, 0, 0, 0} : r, true, true};
        }
      },
      command);
}

void Painter::draw(SDL_Renderer* renderer, const Viewport& vp, const DrawCommand& command) {
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, ImageDraw>) {
          images_.draw(renderer, vp, c.image, c.frame, c.x, c.y, c.xscale, c.yscale);
        } else if constexpr (std::is_same_v<T, keno::TextDraw>) {
          images_.flush_parts(renderer);
          text_.draw(renderer, vp, c);
        } else {
          images_.flush_parts(renderer);
          const SDL_Rect r = rect_pixels(vp, c);
          if (empty(r)) return;
          SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(c.colour >> 16),
                                 static_cast<Uint8>(c.colour >> 8), static_cast<Uint8>(c.colour),
                                 255);
          SDL_RenderFillRect(renderer, &r);
        }
      },
      command);
}

void Painter::paint(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame) {
  // Into another target than the window: its bars are not the window's.
  bars_shown_ = -2;
  paint_whole(renderer, vp, frame, 0);
  bars_shown_ = -2;
}

int Painter::surround_of(const DisplayList& frame) const {
  const auto& commands = frame.commands();
  if (commands.empty()) return -1;
  const auto* first = std::get_if<ImageDraw>(&commands.front());
  if (!first || first->x != 0 || first->y != 0 || first->xscale != 1 || first->yscale != 1 ||
      first->image < 0 || static_cast<std::size_t>(first->image) >= surround_by_image_.size())
    return -1;
  return first->image;
}

void Painter::paint_bars(SDL_Renderer* renderer, const Viewport& vp, int backdrop) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const SDL_Rect bars[] = {{0, 0, vp.x, h},
                           {vp.x + vp.w, 0, w - vp.x - vp.w, h},
                           {vp.x, 0, vp.w, vp.y},
                           {vp.x, vp.y + vp.h, vp.w, h - vp.y - vp.h}};
  const SurroundArt art =
      backdrop >= 0 ? surround_by_image_[static_cast<std::size_t>(backdrop)] : SurroundArt{};
  // The art at the picture's own scale, lined up with it: the backdrop's
  // rays and bands go on across the edge. Beyond the art, black.
  const SDL_Rect dst{
      static_cast<int>(std::lround(vp.x - art.margin_x * vp.scale)),
      static_cast<int>(std::lround(vp.y - art.margin_y * vp.scale)),
      static_cast<int>(std::lround((keno::screen_width + 2.0 * art.margin_x) * vp.scale)),
      static_cast<int>(std::lround((keno::screen_height + 2.0 * art.margin_y) * vp.scale))};
  for (const SDL_Rect& bar : bars) {
    if (empty(bar)) continue;
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &bar);
    if (art.art < 0) continue;
    SDL_RenderSetClipRect(renderer, &bar);
    images_.draw_stretched(renderer, art.art, dst);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

void Painter::paint_whole(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame,
                          std::size_t seen_from) {
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  const int backdrop = surround_of(frame);
  const bool same_bars = bars_shown_ == backdrop && vp.x == bars_vp_.x && vp.y == bars_vp_.y &&
                         vp.w == bars_vp_.w && vp.h == bars_vp_.h && vp.scale == bars_vp_.scale;
  if (seen_from == 0 || vp.w <= 0 || vp.h <= 0) {
    SDL_RenderClear(renderer);
    paint_bars(renderer, vp, backdrop);
    seen_from = 0;
  } else {
    // The picture is covered: only the bars beside it are painted, and only
    // when they would show something else.
    if (!same_bars) paint_bars(renderer, vp, backdrop);
    --seen_from;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  if (keeps_picture_) {
    bars_shown_ = backdrop;
    bars_vp_ = vp;
  }
  if (vp.w > 0 && vp.h > 0) {
    const SDL_Rect clip{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderSetClipRect(renderer, &clip);
    const auto& commands = frame.commands();
    for (std::size_t i = seen_from; i < commands.size(); ++i) draw(renderer, vp, commands[i]);
    images_.flush_parts(renderer);
    SDL_RenderSetClipRect(renderer, nullptr);
  }
  text_.end_paint();
  images_.end_paint(renderer);
}

bool Painter::changed_areas(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame,
                            bool reuse_boxes, std::vector<SDL_Rect>& areas) {
  const auto& now = frame.commands();
  const auto& before = window_frame_.commands();
  const SDL_Rect clip{vp.x, vp.y, vp.w, vp.h};
  const auto mark = [&](const Box& b) {
    SDL_Rect r;
    if (!empty(b.rect) && SDL_IntersectRect(&b.rect, &clip, &r)) areas.push_back(r);
  };
  const auto mark_new = [&](std::size_t k) {
    boxes_[k] = bounds(renderer, vp, now[k]);
    mark(boxes_[k]);
  };
  // Walks both lists in step; where they part, a command that came (or went)
  // is passed over when the next one lines up again, otherwise both mark.
  // A command met again has the box it had.
  std::size_t i = 0, j = 0;
  while (i < before.size() || j < now.size()) {
    if (i < before.size() && j < now.size() && before[i] == now[j]) {
      boxes_[j] = reuse_boxes ? window_boxes_[i] : bounds(renderer, vp, now[j]);
      ++i, ++j;
    } else if (j + 1 < now.size() && i < before.size() && before[i] == now[j + 1]) {
      mark_new(j++);
    } else if (i + 1 < before.size() && j < now.size() && before[i + 1] == now[j]) {
      mark(window_boxes_[i++]);
    } else {
      if (i < before.size()) mark(window_boxes_[i++]);
      if (j < now.size()) mark_new(j++);
    }
  }
  merge(areas);
  // A draw that is not a plain copy is painted whole wherever it is painted:
  // the area it touches grows to hold it, until no area cuts one.
  for (bool grew = true; grew;) {
    grew = false;
    for (SDL_Rect& a : areas) {
      for (const Box& b : boxes_) {
        if (b.exact || empty(b.rect) || !overlaps(a, b.rect)) continue;
        SDL_Rect inside;
        if (!SDL_IntersectRect(&b.rect, &clip, &inside) || contains(a, inside)) continue;
        a = united(a, inside);
        grew = true;
      }
    }
    if (grew) merge(areas);
  }
  long total = 0;
  for (const SDL_Rect& a : areas) total += area(a);
  // Most of the picture changed: one whole paint costs less.
  return total * 2 < area(clip);
}

std::size_t Painter::first_seen(const SDL_Rect& area) const {
  if (empty(area)) return 0;
  for (std::size_t i = boxes_.size(); i-- > 0;)
    if (boxes_[i].opaque && contains(boxes_[i].rect, area)) return i + 1;
  return 0;
}

std::uint32_t Painter::name_of(const SDL_Rect& area, std::size_t key,
                               const std::vector<DrawCommand>& commands,
                               const std::vector<std::size_t>& shown, bool& again) {
  for (SeenArea& seen : seen_) {
    if (seen.key != key || !SDL_RectEquals(&seen.area, &area) ||
        seen.commands.size() != shown.size())
      continue;
    bool same = true;
    for (std::size_t n = 0; n < shown.size() && same; ++n)
      same = seen.commands[n] == commands[shown[n]];
    if (!same) continue;
    seen.last_use = paints_;
    again = true;
    return seen.name;
  }
  std::vector<DrawCommand> copied;
  copied.reserve(shown.size());
  for (std::size_t i : shown) copied.push_back(commands[i]);
  SeenArea fresh{area, key, std::move(copied), ++last_name_, paints_};
  if (seen_.size() < seen_areas) {
    seen_.push_back(std::move(fresh));
  } else {
    *std::min_element(seen_.begin(), seen_.end(), [](const auto& a, const auto& b) {
      return a.last_use < b.last_use;
    }) = std::move(fresh);
  }
  again = false;
  return last_name_;
}

void Painter::paint_area(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame,
                         const SDL_Rect& area) {
  SDL_RenderSetClipRect(renderer, &area);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  // Under an opaque copy that covers the area (most often the screen's
  // picture) nothing shows: neither the black beneath nor what came before.
  const std::size_t seen = first_seen(area);
  const std::size_t from = seen == 0 ? 0 : seen - 1;
  const auto& commands = frame.commands();
  std::vector<std::size_t> shown;
  std::size_t key = static_cast<std::size_t>(area.x);
  mix(key, static_cast<std::size_t>(area.y));
  mix(key, static_cast<std::size_t>(area.w));
  mix(key, static_cast<std::size_t>(area.h));
  mix(key, seen == 0);
  for (std::size_t i = from; i < commands.size(); ++i) {
    if (empty(boxes_[i].rect) || !overlaps(area, boxes_[i].rect)) continue;
    shown.push_back(i);
    mix(key, hash_of(commands[i]));
  }
  // The black beneath is painted only where nothing opaque covers the area,
  // so `seen == 0` is in the key: the commands alone do not tell it.
  bool again = false;
  const std::uint32_t name = name_of(area, key, commands, shown, again);
  const std::uint32_t repeat = again ? name : 0;
  names_.push_back(name);
  repeats_.push_back(repeat);

  if (window_format_ != 0 && repeat != 0) {
    for (KeptArea& k : kept_) {
      if (k.repeat != repeat) continue;
      SDL_RenderCopy(renderer, k.pixels.get(), nullptr, &area);
      k.last_use = partial_paints_;
      ++kept_copies_;
      return;
    }
  }

  if (seen == 0) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &area);
  }
  for (std::size_t i : shown) draw(renderer, vp, commands[i]);
  // The next area has a clip of its own, and this one's pixels are read.
  images_.flush_parts(renderer);
  // Kept at the second sight: most areas (a ball falling) never come again.
  if (window_format_ != 0 && repeat != 0) keep_area(renderer, area, repeat);
}

void Painter::keep_area(SDL_Renderer* renderer, const SDL_Rect& area, std::uint32_t repeat) {
  const std::size_t bytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4;
  if (bytes > kept_area_bytes / 8) return;
  // The least lately used make room, unless they are in use still: areas
  // that come round in turn (hit overlays turning over more cells than there
  // is room for) would each push out the next one due, and none be copied.
  while (!kept_.empty() && kept_bytes_ + bytes > kept_area_bytes) {
    auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
      return a.last_use < b.last_use;
    });
    if (oldest->last_use + kept_idle_paints > partial_paints_) return;
    kept_bytes_ -=
        static_cast<std::size_t>(oldest->area.w) * static_cast<std::size_t>(oldest->area.h) * 4;
    kept_.erase(oldest);
  }
  std::vector<Uint32> pixels(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
  TexturePtr texture(
      SDL_CreateTexture(renderer, window_format_, SDL_TEXTUREACCESS_STATIC, area.w, area.h));
  Uint32 format = 0;
  if (!texture || SDL_QueryTexture(texture.get(), &format, nullptr, nullptr, nullptr) != 0 ||
      format != window_format_ || SDL_BYTESPERPIXEL(format) != 4) {
    // Not the window's own format: a copy might not give the same pixels.
    window_format_ = 0;
    forget_kept_areas();
    return;
  }
  if (SDL_RenderReadPixels(renderer, &area, window_format_, pixels.data(), area.w * 4) != 0 ||
      SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), area.w * 4) != 0)
    return;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
  kept_.push_back({area, repeat, std::move(texture), partial_paints_});
  kept_bytes_ += bytes;
}

void Painter::forget_kept_areas() {
  kept_.clear();
  kept_bytes_ = 0;
  seen_.clear();
}

void Painter::paint_window(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame,
                           bool whole) {
  images_.set_window_scale(vp.scale);
  // A picture not decoded yet (a screen's, as the screen is entered) is
  // decoded by a helper while the boxes are found (the texts rasterised).
  prefetch(frame);
  const auto& commands = frame.commands();
  boxes_.assign(commands.size(), Box{{0, 0, 0, 0}, true, false});
  std::vector<SDL_Rect> areas;
  const bool same_place = window_valid_ && vp.x == window_vp_.x && vp.y == window_vp_.y &&
                          vp.w == window_vp_.w && vp.h == window_vp_.h &&
                          vp.scale == window_vp_.scale;
  // Kept areas are pixels of this window at this size.
  if (!same_place) forget_kept_areas();
  const bool in_part = !whole && keeps_picture_ && same_place && vp.w > 0 && vp.h > 0;
  if (whole) bars_shown_ = -2;
  // The texts a frame brings many at once (a screen's entry) are rasterised
  // first, side by side, by the helpers that scale its pictures.
  if (PaintHelpers* helpers = images_.paint_helpers()) {
    const auto& before = window_frame_.commands();
    std::vector<const keno::TextDraw*> texts;
    for (std::size_t k = 0; k < commands.size(); ++k) {
      const auto* text = std::get_if<keno::TextDraw>(&commands[k]);
      if (text && (k >= before.size() || !(before[k] == commands[k]))) texts.push_back(text);
    }
    if (texts.size() >= 2) text_.rasterise_beside(renderer, vp, texts, *helpers);
  }
  if (!in_part) {
    for (std::size_t k = 0; k < commands.size(); ++k) boxes_[k] = bounds(renderer, vp, commands[k]);
  }
  // Every so often every box is asked for again: a box kept from before its
  // image was decoded is made exact.
  const bool reuse_boxes = ++paints_ % box_refresh_paints != 0;
  if (!in_part || !changed_areas(renderer, vp, frame, reuse_boxes, areas)) {
    // Where the renderer keeps the picture, what lies under an opaque
    // picture covering the screen is not painted at all.
    const SDL_Rect clip{vp.x, vp.y, vp.w, vp.h};
    paint_whole(renderer, vp, frame, keeps_picture_ ? first_seen(clip) : 0);
    ++whole_paints_;
    painted_.clear();
    names_.clear();
    repeats_.clear();
    painted_whole_ = true;
  } else {
    SDL_RenderSetViewport(renderer, nullptr);
    names_.clear();
    repeats_.clear();
    for (const SDL_Rect& a : areas) paint_area(renderer, vp, frame, a);
    SDL_RenderSetClipRect(renderer, nullptr);
    text_.end_paint();
    images_.end_paint(renderer);
    ++partial_paints_;
    painted_ = std::move(areas);
    if (repeats_.size() != painted_.size()) {
      names_.assign(painted_.size(), 0);
      repeats_.assign(painted_.size(), 0);
    }
    painted_whole_ = false;
  }
  window_frame_ = frame;
  window_boxes_.swap(boxes_);
  window_vp_ = vp;
  window_valid_ = true;
}

}  // namespace keno::sdl
