#include "platform/sdl/image_bank.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <thread>

#include "platform/sdl/smooth_scale.hpp"
#include "platform/sdl/table_decoder.hpp"
#include "runtime/image_table.hpp"

namespace keno::sdl {

namespace {

const keno::ImageInfo& info_of(std::size_t image) {
  return keno::image_table()[image];
}

// Where an image drawn at its own size goes: its corner on a whole pixel, its
// size the logical size at the window's scale, as a scaled copy would have.
SDL_Rect own_size_rect(const Viewport& vp, const keno::ImageInfo& info, double x, double y) {
  const int w = vp.scale == 1 ? info.width
                              : std::max(1, static_cast<int>(std::lround(info.width * vp.scale)));
  const int h = vp.scale == 1 ? info.height
                              : std::max(1, static_cast<int>(std::lround(info.height * vp.scale)));
  return {static_cast<int>(std::lround(vp.x + x * vp.scale)),
          static_cast<int>(std::lround(vp.y + y * vp.scale)), w, h};
}

// Pixels `part` of a palette picture's frame, its colours looked up.
void expand_part(const ScaleSource& source, const SDL_Rect& part, void* out, int out_pitch) {
  for (int y = 0; y < part.h; ++y) {
    const Uint8* from = static_cast<const Uint8*>(source.pixels) +
                        static_cast<std::ptrdiff_t>(part.y + y) * source.pitch + part.x;
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) +
                                         static_cast<std::ptrdiff_t>(y) * out_pitch);
    for (int x = 0; x < part.w; ++x) to[x] = source.palette[from[x]];
  }
}

}  // namespace

ImageBank::ImageBank() = default;
ImageBank::~ImageBank() = default;
ImageBank::ImageBank(ImageBank&&) noexcept = default;
ImageBank& ImageBank::operator=(ImageBank&& other) noexcept {
  // The helpers go first: they write into the decoder's own slots only.
  decoder_.reset();
  images_ = std::move(other.images_);
  to_come_ = std::move(other.to_come_);
  dir_ = std::move(other.dir_);
  decoder_ = std::move(other.decoder_);
  checks_pending_ = other.checks_pending_;
  renderer_ = other.renderer_;
  software_ = other.software_;
  parts_match_ = other.parts_match_;
  window_scale_ = other.window_scale_;
  scratch_ = std::move(other.scratch_);
  scale_scratch_ = std::move(other.scale_scratch_);
  helpers_ = std::move(other.helpers_);
  helper_scratch_ = std::move(other.helper_scratch_);
  writers_ = std::move(other.writers_);
  viewed_pixels_ = other.viewed_pixels_;
  viewed_w_ = other.viewed_w_;
  viewed_h_ = other.viewed_h_;
  viewed_pitch_ = other.viewed_pitch_;
  viewed_format_ = other.viewed_format_;
  copied_into_window_ = other.copied_into_window_;
  frame_ = other.frame_;
  last_check_ = other.last_check_;
  draw_on_ = other.draw_on_;
  draw_began_ = other.draw_began_;
  draw_ended_ = other.draw_ended_;
  return *this;
}

void ImageBank::load(SDL_Renderer* renderer, const std::filesystem::path& image_dir,
                     std::vector<std::string>& problems) {
  decoder_.reset();
  renderer_ = renderer;
  dir_ = image_dir;
  const auto table = keno::image_table();
  images_.clear();
  images_.resize(table.size());
  scratch_.clear();
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  parts_match_ = software_ && scale_part_matches_sdl();
  int out_w = 0, out_h = 0;
  if (SDL_GetRendererOutputSize(renderer, &out_w, &out_h) == 0)
    window_scale_ = fit_viewport(out_w, out_h, keno::screen_width, keno::screen_height).scale;
  TableDecoder::Settings settings;
  settings.dir = image_dir;
  // The software renderer copies an opaque image onto the window without a
  // conversion only when both have the same pixel format.
  settings.opaque_format = SDL_PIXELFORMAT_ARGB8888;
  if (software_) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 window_format = window ? SDL_GetWindowPixelFormat(window) : 0;
    if (window_format == SDL_PIXELFORMAT_RGB888 || window_format == SDL_PIXELFORMAT_ARGB8888)
      settings.opaque_format = window_format;
  }
  settings.indexed.assign(table.size(), 0);
  std::vector<std::size_t> ahead;
  for (std::size_t i = 0; i < table.size(); ++i) {
    Residency residency = table[i].residency;
    // Without helpers a picture decoded as a draw begins would cost that
    // frame: a draw's are decoded between paints from the start and held.
    if (residency == Residency::AroundDraw && !TableDecoder::decodes_beside_frames())
      residency = Residency::Always;
    images_[i].residency = residency;
    // A palette picture is expanded into its texture as that is made: its
    // decoded pixels are a byte each, not four, until then.
    settings.indexed[i] = software_;
    if (residency == Residency::Always && !to_come(static_cast<int>(i))) ahead.push_back(i);
  }
  if (holds_screens()) {
    for (std::size_t i = 0; i < table.size(); ++i)
      if (images_[i].residency == Residency::Screen && !to_come(static_cast<int>(i)))
        ahead.push_back(i);
  }
  decoder_ = TableDecoder::make(std::move(settings), std::move(ahead));
  draw_on_ = false;
  draw_began_ = 0;
  draw_ended_ = 0;
  decoder_->start_checks();
  checks_pending_ = true;
  // Where they are done at once, their messages come at once.
  if (decoder_->checks_done()) finish_checks(problems);
}

ImageBank::Image* ImageBank::ready(int image, SDL_Renderer* renderer, Form form) {
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size() || !decoder_) return nullptr;
  const auto i = static_cast<std::size_t>(image);
  Image& img = images_[i];
  img.last_use = frame_;
  if (img.failed || to_come(image)) return nullptr;
  if (form == Form::Own) {
    // Whichever it is held as: a texture made for a scaled or mirrored draw
    // serves, and 32-bit pixels (scaled for a window resized since) give way
    // to a texture.
    if (img.texture || (img.pixels && !img.palette.empty())) return &img;
    if (img.pixels) form = Form::Texture;
  }
  if (form == Form::Texture ? img.texture != nullptr
                            : form == Form::Pixels && img.pixels != nullptr)
    return &img;
  const TableDecoder::Settings& settings = decoder_->settings();
  if (form == Form::Texture && img.pixels) {
    // Drawn by the renderer too (scaled, or into a screenshot at scale 1):
    // a texture of the pixels held.
    if (!img.palette.empty())
      img.texture = expanded_texture(renderer, *img.pixels, expanded_format(img.opaque));
    else
      img.texture.reset(SDL_CreateTextureFromSurface(renderer, img.pixels.get()));
    if (!img.texture) return nullptr;
    SDL_SetTextureBlendMode(img.texture.get(),
                            img.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The window is at scale 1 now (resized): the pixels are not scaled any
    // more, and go rather than the picture kept twice.
    if (!scales_parts(window_scale_)) {
      img.pixels.reset();
      img.pixels_source.reset();
      img.palette.clear();
    }
    return &img;
  }
  if (form == Form::Pixels && img.texture) {
    // Made a texture at another scale (a resized window): the file is read
    // again for its pixels, rather than the picture kept twice.
    DecodedPicture d =
        decode_picture(i, settings.dir, settings.opaque_format, settings.indexed[i] != 0);
    img.texture.reset();
    adopt(img, i, d, renderer, form);
    return img.failed ? nullptr : &img;
  }
  // Declared first, so that it runs once the decoded pixels are gone.
  struct Made {
    TableDecoder& decoder;
    std::size_t i;
    ~Made() { decoder.made(i); }
  } made{*decoder_, i};
  DecodedPicture d = decoder_->take(i);
  adopt(img, i, d, renderer, form);
  return img.failed ? nullptr : &img;
}

void ImageBank::adopt(Image& img, std::size_t i, DecodedPicture& d, SDL_Renderer* renderer,
                      Form form) {
  const TableDecoder::Settings& settings = decoder_->settings();
  if (form == Form::Own) form = d.indexed ? Form::Pixels : Form::Texture;
  if (d.problem.empty() && form == Form::Pixels) {
    if (d.indexed) {
      // Kept as read, a quarter of the bytes: its colours are looked up as
      // it is scaled.
      img.palette.assign(256, 0);
      std::unique_ptr<SDL_PixelFormat, void (*)(SDL_PixelFormat*)> format(
          SDL_AllocFormat(expanded_format(d.opaque)), SDL_FreeFormat);
      const SDL_Palette& palette = *d.indexed->format->palette;
      for (int c = 0; format && c < palette.ncolors && c < 256; ++c)
        img.palette[static_cast<std::size_t>(c)] =
            SDL_MapRGBA(format.get(), palette.colors[c].r, palette.colors[c].g, palette.colors[c].b,
                        palette.colors[c].a);
      img.pixels = std::move(d.indexed);
    } else {
      img.pixels = std::move(d.pixels);
      img.pixels_source = std::move(d.source);
    }
  }
  if (d.problem.empty() && form == Form::Texture && d.indexed) {
    const Uint32 format = expanded_format(d.opaque);
    img.texture = expanded_texture(renderer, *d.indexed, format);
    if (!img.texture) d.pixels = expand(*d.indexed, format);
    if (!img.texture && !d.pixels)
      d.problem =
          "cannot read image " + picture_path(settings.dir, i).string() + ": " + SDL_GetError();
  }
  if (d.problem.empty() && form == Form::Texture && !img.texture) {
    img.texture.reset(SDL_CreateTextureFromSurface(renderer, d.pixels.get()));
    if (!img.texture)
      d.problem = "cannot make a texture of image " + picture_path(settings.dir, i).string() +
                  ": " + SDL_GetError();
  }
  if (!d.problem.empty()) {
    std::fprintf(stderr, "keno: %s\n", d.problem.c_str());
    img.failed = true;
    return;
  }
  // Every blended pixel costs, most of all on the software renderer: opaque
  // images (the backgrounds) are copied unblended, and empty frames (an
  // overlay at rest) are not drawn at all.
  if (img.texture)
    SDL_SetTextureBlendMode(img.texture.get(), d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  img.opaque = d.opaque;
  img.empty_frames = std::move(d.empty_frames);
}

Uint32 ImageBank::expanded_format(bool opaque) const {
  return opaque ? decoder_->settings().opaque_format
                : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

bool ImageBank::scales_parts(double scale) const {
  return parts_match_ && scale != 1;
}

ImageBank::Form ImageBank::own_size_form(double scale) const {
  if (scales_parts(scale)) return Form::Pixels;
  return software_ && scale == 1 ? Form::Own : Form::Texture;
}

SDL_Texture* ImageBank::scratch_for(SDL_Renderer* renderer, Uint32 format, int slot) {
  for (Scratch& s : scratch_)
    if (s.format == format && s.slot == slot) return s.texture.get();
  TexturePtr texture(
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, scale_tile, scale_tile));
  Uint32 made = 0;
  if (!texture || SDL_QueryTexture(texture.get(), &made, nullptr, nullptr, nullptr) != 0 ||
      made != format)
    return nullptr;
  scratch_.push_back({format, slot, std::move(texture)});
  return scratch_.back().texture.get();
}

void ImageBank::draw_parts(SDL_Renderer* renderer, Image& img, const keno::ImageInfo& info,
                           int frame, const SDL_Rect& dst) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
  SDL_Rect visible{0, 0, out_w, out_h};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    if (!SDL_IntersectRect(&visible, &clip, &visible)) return;
  }
  if (!SDL_IntersectRect(&visible, &dst, &visible)) return;
  const SDL_Surface& pixels = *img.pixels;
  const bool indexed = !img.palette.empty();
  const Uint32 format = indexed ? expanded_format(img.opaque) : pixels.format->format;
  SDL_Texture* scratch = scratch_for(renderer, format);
  if (!scratch) return;
  SDL_SetTextureBlendMode(scratch, img.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const int bytes = indexed ? 1 : 4;
  const bool own_size = dst.w == info.width && dst.h == info.height;
  const ScaleSource source{static_cast<const Uint8*>(pixels.pixels) +
                               static_cast<std::ptrdiff_t>(frame) * info.width * bytes,
                           pixels.pitch, info.width, info.height,
                           indexed ? img.palette.data() : nullptr};
  const bool queued = !own_size && scales_beside();
  // Copied in the order drawn: what was queued goes first.
  if (!queued) flush_parts(renderer);
  const std::size_t most_queued =
      queued && window_pixels(renderer)
          ? parts_into_window
          : static_cast<std::size_t>(helpers_ ? helpers_->workers() * parts_per_worker : 1);
  for (int y = visible.y; y < visible.y + visible.h; y += scale_tile) {
    for (int x = visible.x; x < visible.x + visible.w; x += scale_tile) {
      const SDL_Rect tile{x, y, std::min(scale_tile, visible.x + visible.w - x),
                          std::min(scale_tile, visible.y + visible.h - y)};
      if (queued) {
        queued_.push_back(
            {source, dst, tile, format, img.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND});
        if (queued_.size() >= most_queued) flush_parts(renderer);
        continue;
      }
      const SDL_Rect in_scratch{0, 0, tile.w, tile.h};
      void* out = nullptr;
      int pitch = 0;
      // Locking waits for the copies queued from the scratch before.
      if (SDL_LockTexture(scratch, &in_scratch, &out, &pitch) != 0) return;
      const SDL_Rect part{tile.x - dst.x, tile.y - dst.y, tile.w, tile.h};
      if (own_size && indexed)
        expand_part(source, part, out, pitch);
      else
        scale_part(source, dst.w, dst.h, part, out, pitch, scale_scratch_);
      SDL_UnlockTexture(scratch);
      SDL_RenderCopy(renderer, scratch, &in_scratch, &tile);
    }
  }
}

bool ImageBank::scales_beside() {
  if (!helpers_) {
    helpers_ = std::make_unique<PaintHelpers>(PaintHelpers::helpers_for_paints());
    helper_scratch_.resize(static_cast<std::size_t>(helpers_->workers()));
  }
  return helpers_->workers() > 1;
}

SDL_Surface* ImageBank::window_pixels(SDL_Renderer* renderer) const {
  if (!software_ || SDL_GetRenderTarget(renderer) != nullptr) return nullptr;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (!window) return nullptr;
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer, &viewport);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  if (viewport.x != 0 || viewport.y != 0 || sx != 1 || sy != 1) return nullptr;
  // The surface the software renderer paints the window into.
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || SDL_MUSTLOCK(surface) || surface->format->BytesPerPixel != 4) return nullptr;
  return surface;
}

SDL_Surface* ImageBank::Writer::from_surface(Uint32 format, SDL_BlendMode blend) {
  for (const From& f : from)
    if (f.format == format && f.blend == blend) return f.surface.get();
  if (part.empty()) part.resize(static_cast<std::size_t>(scale_tile) * scale_tile);
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(part.data(), scale_tile, scale_tile, 32,
                                                        scale_tile * 4, format));
  if (!surface || SDL_SetSurfaceBlendMode(surface.get(), blend) != 0) return nullptr;
  from.push_back({format, blend, std::move(surface)});
  return from.back().surface.get();
}

bool ImageBank::flush_parts_into(SDL_Renderer* renderer, SDL_Surface& window) {
  // Everything drawn before the parts is in the window's pixels first.
  SDL_RenderFlush(renderer);
  const std::size_t workers = static_cast<std::size_t>(helpers_->workers());
  if (writers_.size() != workers) writers_.resize(workers);
  if (viewed_pixels_ != window.pixels || viewed_w_ != window.w || viewed_h_ != window.h ||
      viewed_pitch_ != window.pitch || viewed_format_ != window.format->format) {
    viewed_pixels_ = nullptr;
    for (Writer& w : writers_) {
      w.window.reset(SDL_CreateRGBSurfaceWithFormatFrom(window.pixels, window.w, window.h, 32,
                                                        window.pitch, window.format->format));
      if (!w.window) return false;
    }
    viewed_pixels_ = window.pixels;
    viewed_w_ = window.w;
    viewed_h_ = window.h;
    viewed_pitch_ = window.pitch;
    viewed_format_ = window.format->format;
  }
  // Every surface a part is copied from is made here, not on a helper.
  const std::size_t n = queued_.size();
  std::vector<SDL_Surface*> from(n * workers, nullptr);
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t w = 0; w < workers; ++w)
      from[k * workers + w] = writers_[w].from_surface(queued_[k].format, queued_[k].blend);
  // The earlier parts each part overlaps: copied before it.
  std::vector<std::size_t> first_after(n + 1, 0);
  std::vector<std::size_t> before;
  for (std::size_t k = 0; k < n; ++k) {
    first_after[k] = before.size();
    for (std::size_t j = 0; j < k; ++j)
      if (SDL_HasIntersection(&queued_[j].tile, &queued_[k].tile)) before.push_back(j);
  }
  first_after[n] = before.size();
  std::vector<std::atomic<int>> copied(n);
  const auto write = [&](int job, int worker) {
    const auto k = static_cast<std::size_t>(job);
    const auto w = static_cast<std::size_t>(worker);
    const Part& p = queued_[k];
    Writer& writer = writers_[w];
    SDL_Surface* source = from[k * workers + w];
    if (source) {
      const SDL_Rect part{p.tile.x - p.dst.x, p.tile.y - p.dst.y, p.tile.w, p.tile.h};
      scale_part(p.source, p.dst.w, p.dst.h, part, writer.part.data(), scale_tile * 4,
                 helper_scratch_[w]);
      // Jobs are taken in order, so every earlier part is in a running
      // thread's hands now, and is copied soon: its wait is short.
      for (std::size_t d = first_after[k]; d < first_after[k + 1]; ++d)
        while (copied[before[d]].load(std::memory_order_acquire) == 0) std::this_thread::yield();
      SDL_Rect in_part{0, 0, p.tile.w, p.tile.h};
      SDL_Rect to = p.tile;
      SDL_BlitSurface(source, &in_part, writer.window.get(), &to);
    }
    copied[k].store(1, std::memory_order_release);
  };
  long pixels = 0;
  for (const Part& p : queued_) pixels += static_cast<long>(p.tile.w) * p.tile.h;
  // As below: a few small parts are scaled and copied here, in order.
  if (pixels < parts_beside_from) {
    for (std::size_t k = 0; k < n; ++k) write(static_cast<int>(k), 0);
  } else {
    helpers_->run(static_cast<int>(n), write);
  }
  copied_into_window_ += n;
  queued_.clear();
  return true;
}

void ImageBank::flush_parts(SDL_Renderer* renderer) {
  if (queued_.empty()) return;
  if (SDL_Surface* window = window_pixels(renderer); window && flush_parts_into(renderer, *window))
    return;
  struct Out {
    SDL_Texture* scratch = nullptr;
    void* pixels = nullptr;
    int pitch = 0;
  };
  std::vector<Out> outs(queued_.size());
  // A scratch texture each (of the part's format), locked: locking waits
  // for the copies queued from it before.
  for (std::size_t k = 0; k < queued_.size(); ++k) {
    const Part& p = queued_[k];
    int slot = 0;
    for (std::size_t j = 0; j < k; ++j)
      if (queued_[j].format == p.format) ++slot;
    Out& o = outs[k];
    o.scratch = scratch_for(renderer, p.format, slot);
    const SDL_Rect in_scratch{0, 0, p.tile.w, p.tile.h};
    if (o.scratch && SDL_LockTexture(o.scratch, &in_scratch, &o.pixels, &o.pitch) != 0)
      o.scratch = nullptr;
  }
  const auto scale = [&](int k, int worker) {
    const Part& p = queued_[static_cast<std::size_t>(k)];
    const Out& o = outs[static_cast<std::size_t>(k)];
    if (!o.scratch) return;
    const SDL_Rect part{p.tile.x - p.dst.x, p.tile.y - p.dst.y, p.tile.w, p.tile.h};
    scale_part(p.source, p.dst.w, p.dst.h, part, o.pixels, o.pitch,
               helper_scratch_[static_cast<std::size_t>(worker)]);
  };
  long pixels = 0;
  for (const Part& p : queued_) pixels += static_cast<long>(p.tile.w) * p.tile.h;
  // A few small parts (a partial paint's: a ball falling) cost less than
  // waking the helpers, and far less than waiting for one the machine has
  // not given a core to.
  if (pixels < parts_beside_from) {
    for (std::size_t k = 0; k < queued_.size(); ++k) scale(static_cast<int>(k), 0);
  } else {
    helpers_->run(static_cast<int>(queued_.size()), scale);
  }
  for (std::size_t k = 0; k < queued_.size(); ++k) {
    const Part& p = queued_[k];
    const Out& o = outs[k];
    if (!o.scratch) continue;
    SDL_UnlockTexture(o.scratch);
    SDL_SetTextureBlendMode(o.scratch, p.blend);
    const SDL_Rect in_scratch{0, 0, p.tile.w, p.tile.h};
    SDL_RenderCopy(renderer, o.scratch, &in_scratch, &p.tile);
  }
  queued_.clear();
}

ImageBank::Box ImageBank::bounds(const Viewport& vp, int image, int frame, double x, double y,
                                 double xscale, double yscale) {
  Box box;
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size()) return box;
  Image& img = images_[static_cast<std::size_t>(image)];
  img.last_use = frame_;
  if (img.failed || to_come(image) || xscale == 0 || yscale == 0) return box;
  const keno::ImageInfo& info = info_of(static_cast<std::size_t>(image));
  const int f = ((frame % info.frames) + info.frames) % info.frames;
  const bool held = img.texture || img.pixels;
  if (held && img.empty_frames[static_cast<std::size_t>(f)]) return box;
  if (xscale == 1 && yscale == 1 && (vp.scale == 1 || scales_parts(vp.scale))) {
    box.rect = own_size_rect(vp, info, x, y);
    box.opaque = held && img.opaque;
    return box;
  }
  // Scaled by the renderer or mirrored: drawn whole wherever any of it is
  // drawn, with one pixel more on every side for the rounding of its edges.
  const double w = info.width * std::abs(xscale);
  const double h = info.height * std::abs(yscale);
  const double left = xscale < 0 ? x - w : x;
  const double top = yscale < 0 ? y - h : y;
  const int px1 = static_cast<int>(std::floor(vp.x + left * vp.scale)) - 1;
  const int py1 = static_cast<int>(std::floor(vp.y + top * vp.scale)) - 1;
  const int px2 = static_cast<int>(std::ceil(vp.x + (left + w) * vp.scale)) + 1;
  const int py2 = static_cast<int>(std::ceil(vp.y + (top + h) * vp.scale)) + 1;
  box.rect = {px1, py1, px2 - px1, py2 - py1};
  box.exact = false;
  return box;
}

void ImageBank::draw_stretched(SDL_Renderer* renderer, int image, const SDL_Rect& dst) {
  flush_parts(renderer);
  if (dst.w <= 0 || dst.h <= 0) return;
  Image* img = ready(image, renderer, Form::Texture);
  if (!img) return;
  SDL_SetTextureScaleMode(img->texture.get(), SDL_ScaleModeLinear);
  const keno::ImageInfo& info = info_of(static_cast<std::size_t>(image));
  const SDL_Rect src{0, 0, info.width, info.height};
  SDL_RenderCopy(renderer, img->texture.get(), &src, &dst);
}

SDL_Texture* ImageBank::frame_texture(SDL_Renderer* renderer, Image& img,
                                      const keno::ImageInfo& info, int frame) {
  if (img.frame_textures.empty()) img.frame_textures.resize(static_cast<std::size_t>(info.frames));
  TexturePtr& texture = img.frame_textures[static_cast<std::size_t>(frame)];
  if (texture) return texture.get();
  SDL_Surface& strip = *img.pixels;
  SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(
      static_cast<Uint8*>(strip.pixels) + static_cast<std::ptrdiff_t>(frame) * info.width,
      info.width, info.height, 8, strip.pitch, SDL_PIXELFORMAT_INDEX8));
  if (!view || SDL_SetSurfacePalette(view.get(), strip.format->palette) != 0) return nullptr;
  texture = expanded_texture(renderer, *view, expanded_format(img.opaque));
  if (texture)
    SDL_SetTextureBlendMode(texture.get(), img.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return texture.get();
}

void ImageBank::draw(SDL_Renderer* renderer, const Viewport& vp, int image, int frame, double x,
                     double y, double xscale, double yscale) {
  if (xscale == 0 || yscale == 0) return;
  const bool own_size = xscale == 1 && yscale == 1;
  // A draw scaled by the renderer asks the form of a draw at its own size
  // too: a palette picture held as its indices stays so.
  Image* found = ready(image, renderer, own_size_form(vp.scale));
  if (!found) return;
  Image& img = *found;
  const keno::ImageInfo& info = info_of(static_cast<std::size_t>(image));
  const int f = ((frame % info.frames) + info.frames) % info.frames;
  if (img.empty_frames[static_cast<std::size_t>(f)]) return;
  // Scaled as painted, or a palette picture's indices at scale 1.
  if (own_size && img.pixels && (scales_parts(vp.scale) || !img.texture)) {
    draw_parts(renderer, img, info, f, own_size_rect(vp, info, x, y));
    return;
  }
  flush_parts(renderer);

  SDL_Texture* texture = img.texture.get();
  SDL_Rect src{f * info.width, 0, info.width, info.height};
  if (!texture && img.pixels && !img.palette.empty()) {
    texture = frame_texture(renderer, img, info, f);
    src.x = 0;
  } else if (!texture) {
    if (!ready(image, renderer, Form::Texture)) return;
    texture = img.texture.get();
  }
  if (!texture) return;

  const double w = info.width * std::abs(xscale);
  const double h = info.height * std::abs(yscale);
  const double left = xscale < 0 ? x - w : x;
  const double top = yscale < 0 ? y - h : y;
  // Whole pixels at both edges: neighbouring cells meet without seams or
  // overlaps however the window is scaled.
  const double px1 = std::round(vp.x + left * vp.scale);
  const double py1 = std::round(vp.y + top * vp.scale);
  const double px2 = std::round(vp.x + (left + w) * vp.scale);
  const double py2 = std::round(vp.y + (top + h) * vp.scale);
  const SDL_Rect dst{static_cast<int>(px1), static_cast<int>(py1), static_cast<int>(px2 - px1),
                     static_cast<int>(py2 - py1)};
  if (dst.w <= 0 || dst.h <= 0) return;
  int flip = SDL_FLIP_NONE;
  if (xscale < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (yscale < 0) flip |= SDL_FLIP_VERTICAL;
  if (flip == SDL_FLIP_NONE) {
    SDL_RenderCopy(renderer, texture, &src, &dst);
  } else {
    SDL_RenderCopyEx(renderer, texture, &src, &dst, 0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
  }
}

void ImageBank::adopt_decoded(SDL_Renderer* renderer, std::size_t at_most) {
  if (!decoder_) return;
  for (std::size_t i : decoder_->finished()) {
    if (at_most == 0) return;
    --at_most;
    Image& img = images_[i];
    const std::uint64_t used = img.last_use;
    ready(static_cast<int>(i), renderer, own_size_form(window_scale_));
    img.last_use = used;
  }
}

bool ImageBank::check_some() {
  return decoder_ && decoder_->check_some();
}

bool ImageBank::prepare(int image) {
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size() || !decoder_) return false;
  Image& img = images_[static_cast<std::size_t>(image)];
  if (img.texture || img.pixels || img.failed || to_come(image)) return false;
  // Decoded in a call of its own where that is the caller's to do, made
  // ready in the next.
  if (decoder_->decode_now(static_cast<std::size_t>(image))) return true;
  const std::uint64_t used = img.last_use;
  ready(image, renderer_, own_size_form(window_scale_));
  img.last_use = used;
  return true;
}

void ImageBank::end_paint(SDL_Renderer* renderer) {
  flush_parts(renderer);
  adopt_decoded(renderer, adopt_at_once);
}

bool ImageBank::idle(const Image& img) const {
  switch (img.residency) {
    case Residency::Always:
      return false;
    case Residency::Screen:
      return img.last_use != frame_ && !holds_screens();
    case Residency::AroundDraw:
      if (draw_on_) return false;
      // Not drawn since its draw began, nor in the frame after that ended: a
      // lost game's show never comes, and what comes next (an ad break's
      // picture) is not read beside it.
      if (img.last_use <= draw_began_ && frame_ > draw_ended_ + 1) return true;
      return frame_ - std::max(img.last_use, draw_ended_) > idle_frames;
  }
  return false;
}

void ImageBank::release(Image& img) {
  img.texture.reset();
  img.frame_textures.clear();
  img.pixels.reset();
  img.pixels_source.reset();
  img.palette.clear();
  img.palette.shrink_to_fit();
}

bool ImageBank::let_go_idle(std::uint64_t frame, const std::vector<int>& on_screen) {
  frame_ = frame;
  if (!decoder_ || frame_ == last_check_) return false;
  bool let_go = false;
  last_check_ = frame_;
  for (int image : on_screen)
    if (image >= 0 && static_cast<std::size_t>(image) < images_.size())
      images_[static_cast<std::size_t>(image)].last_use = frame_;
  for (std::size_t i = 0; i < images_.size(); ++i) {
    Image& img = images_[i];
    if ((!img.texture && !img.pixels) || !idle(img)) continue;
    release(img);
    // A draw's picture goes back into the queue ahead, for the next draw.
    decoder_->forget(i, img.residency == Residency::AroundDraw);
    let_go = true;
  }
  return let_go;
}

void ImageBank::finish_checks(std::vector<std::string>& problems) {
  if (!checks_pending_ || !decoder_) return;
  checks_pending_ = false;
  std::vector<std::string> checks = decoder_->take_checks();
  for (std::size_t i = 0; i < checks.size() && i < images_.size(); ++i) {
    // Not there yet, as expected: checked as they arrive.
    if (checks[i].empty() || to_come(static_cast<int>(i))) continue;
    problems.push_back(std::move(checks[i]));
    images_[i].failed = true;
  }
}

void ImageBank::expect_later(std::span<const int> images) {
  to_come_.assign(keno::image_table().size(), 0);
  for (int image : images)
    if (image >= 0 && static_cast<std::size_t>(image) < to_come_.size())
      to_come_[static_cast<std::size_t>(image)] = 1;
}

void ImageBank::arrived(std::vector<std::string>& problems) {
  std::vector<std::size_t> ahead;
  for (std::size_t i = 0; i < to_come_.size() && i < images_.size(); ++i) {
    if (!to_come_[i]) continue;
    to_come_[i] = 0;
    std::string problem = check_picture_file(picture_path(dir_, i), info_of(i));
    if (!problem.empty()) {
      problems.push_back(std::move(problem));
      images_[i].failed = true;
    } else if (images_[i].residency == Residency::Always) {
      ahead.push_back(i);
    }
  }
  to_come_.clear();
  if (decoder_ && !ahead.empty()) decoder_->decode_ahead(ahead);
}

void ImageBank::prefetch(const std::vector<int>& images) {
  if (!decoder_) return;
  std::vector<std::size_t> wanted;
  for (int image : images) {
    if (image < 0 || static_cast<std::size_t>(image) >= images_.size() || to_come(image)) continue;
    const Image& img = images_[static_cast<std::size_t>(image)];
    if (!img.texture && !img.pixels && !img.failed)
      wanted.push_back(static_cast<std::size_t>(image));
  }
  decoder_->prefetch(wanted);
}

void ImageBank::draw_begins() {
  // An extra draw goes on with the draw it extends.
  if (!draw_on_) draw_began_ = frame_;
  draw_on_ = true;
  std::vector<int> wanted;
  for (std::size_t i = 0; i < images_.size(); ++i)
    if (images_[i].residency == Residency::AroundDraw) wanted.push_back(static_cast<int>(i));
  // Largest first: a picture's decoded pixels are held beside its texture
  // while that is made, and the largest's then lie beside none of the others.
  std::stable_sort(wanted.begin(), wanted.end(), [](int a, int b) {
    return picture_bytes(info_of(static_cast<std::size_t>(a))) >
           picture_bytes(info_of(static_cast<std::size_t>(b)));
  });
  prefetch(wanted);
}

void ImageBank::draw_ends() {
  if (draw_on_) draw_ended_ = frame_;
  draw_on_ = false;
}

void ImageBank::finish_decoding() {
  while (decoder_ && !decoder_->all_decoded()) {
    adopt_decoded(renderer_, images_.size());
    SDL_Delay(1);
  }
  adopt_decoded(renderer_, images_.size());
}

}  // namespace keno::sdl
