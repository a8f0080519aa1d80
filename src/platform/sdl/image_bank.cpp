#include "platform/sdl/image_bank.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "platform/sdl/table_decoder.hpp"
#include "runtime/image_table.hpp"

namespace keno::sdl {

namespace {

const keno::ImageInfo& info_of(std::size_t image) {
  return keno::image_table()[image];
}

}  // namespace

ImageBank::ImageBank() = default;
ImageBank::~ImageBank() = default;
ImageBank::ImageBank(ImageBank&&) noexcept = default;
ImageBank& ImageBank::operator=(ImageBank&& other) noexcept {
  // The helpers go first: they write into the decoder's own slots only.
  decoder_.reset();
  images_ = std::move(other.images_);
  decoder_ = std::move(other.decoder_);
  checks_pending_ = other.checks_pending_;
  renderer_ = other.renderer_;
  software_ = other.software_;
  scaled_for_ = other.scaled_for_;
  frame_ = other.frame_;
  last_check_ = other.last_check_;
  draw_on_ = other.draw_on_;
  draw_ended_ = other.draw_ended_;
  draw_last_use_ = other.draw_last_use_;
  return *this;
}

void ImageBank::load(SDL_Renderer* renderer, const std::filesystem::path& image_dir,
                     std::vector<std::string>& problems) {
  decoder_.reset();
  renderer_ = renderer;
  const auto table = keno::image_table();
  images_.clear();
  images_.resize(table.size());
  scaled_for_ = 0;
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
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
    if (residency == Residency::Always) ahead.push_back(i);
  }
  decoder_ = TableDecoder::make(std::move(settings), std::move(ahead));
  draw_on_ = false;
  draw_ended_ = 0;
  draw_last_use_ = 0;
  decoder_->start_checks();
  checks_pending_ = true;
  // Where they are done at once, their messages come at once.
  if (decoder_->checks_done()) finish_checks(problems);
}

ImageBank::Image* ImageBank::ready(int image, SDL_Renderer* renderer, double scale) {
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size() || !decoder_) return nullptr;
  const auto i = static_cast<std::size_t>(image);
  Image& img = images_[i];
  img.last_use = frame_;
  if (img.texture) return &img;
  if (img.failed) return nullptr;
  // Declared first, so that it runs once the decoded pixels are gone.
  struct Made {
    TableDecoder& decoder;
    std::size_t i;
    ~Made() { decoder.made(i); }
  } made{*decoder_, i};
  DecodedPicture d = decoder_->take(i);
  const TableDecoder::Settings& settings = decoder_->settings();
  if (d.problem.empty() && d.indexed) {
    const Uint32 format =
        d.opaque ? settings.opaque_format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    // A window of another scale has its copy made from expanded pixels.
    if (!prescales(scale)) img.texture = expanded_texture(renderer, *d.indexed, format);
    if (!img.texture) d.pixels = expand(*d.indexed, format);
    if (!img.texture && !d.pixels)
      d.problem =
          "cannot read image " + picture_path(settings.dir, i).string() + ": " + SDL_GetError();
  }
  if (d.problem.empty() && !img.texture) {
    img.texture.reset(SDL_CreateTextureFromSurface(renderer, d.pixels.get()));
    if (!img.texture)
      d.problem = "cannot make a texture of image " + picture_path(settings.dir, i).string() +
                  ": " + SDL_GetError();
  }
  if (!d.problem.empty()) {
    std::fprintf(stderr, "keno: %s\n", d.problem.c_str());
    img.failed = true;
    return nullptr;
  }
  // Every blended pixel costs, most of all on the software renderer: opaque
  // images (the backgrounds) are copied unblended, and empty frames (an
  // overlay at rest) are not drawn at all.
  SDL_SetTextureBlendMode(img.texture.get(), d.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  img.opaque = d.opaque;
  img.empty_frames = std::move(d.empty_frames);
  // A window of another scale has its copy made from these pixels at once.
  if (prescales(scale)) {
    forget_other_scales(scale);
    make_scaled(img, image, *d.pixels, renderer);
  }
  return &img;
}

bool ImageBank::prescales(double scale) const {
  return software_ && scale != 1 && scale <= max_prescale;
}

void ImageBank::forget_other_scales(double scale) {
  if (scale == scaled_for_) return;
  // The window changed size: the copies of the old size go.
  for (Image& other : images_) {
    other.scaled.reset();
    other.scale_failed = false;
  }
  scaled_for_ = scale;
}

void ImageBank::make_scaled(Image& img, int image, SDL_Surface& pixels, SDL_Renderer* renderer) {
  img.scale_failed = true;  // until it succeeds
  const keno::ImageInfo& info = info_of(static_cast<std::size_t>(image));
  const int fw = std::max(1, static_cast<int>(std::lround(info.width * scaled_for_)));
  const int fh = std::max(1, static_cast<int>(std::lround(info.height * scaled_for_)));
  SurfacePtr out(
      SDL_CreateRGBSurfaceWithFormat(0, fw * info.frames, fh, 32, pixels.format->format));
  bool ok = out != nullptr;
  // Frame by frame, so that no frame bleeds into its neighbour.
  for (int f = 0; ok && f < info.frames; ++f) {
    const SDL_Rect src{f * info.width, 0, info.width, info.height};
    SDL_Rect dst{f * fw, 0, fw, fh};
    ok = SDL_SoftStretchLinear(&pixels, &src, out.get(), &dst) == 0;
  }
  if (ok) img.scaled.reset(SDL_CreateTextureFromSurface(renderer, out.get()));
  if (!img.scaled) return;
  img.scale_failed = false;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(img.texture.get(), &mode);
  SDL_SetTextureBlendMode(img.scaled.get(), mode);
  img.scaled_w = fw;
  img.scaled_h = fh;
}

ImageBank::Image* ImageBank::prescaled(Image& img, int image, double scale,
                                       SDL_Renderer* renderer) {
  if (!prescales(scale)) return nullptr;
  forget_other_scales(scale);
  if (img.scaled) return &img;
  if (img.scale_failed) return nullptr;
  // Made at another scale before: the file is read again to scale from (a
  // resized window), rather than every picture kept twice.
  const DecodedPicture d = decode_picture(static_cast<std::size_t>(image), decoder_->settings().dir,
                                          decoder_->settings().opaque_format);
  if (!d.problem.empty()) {
    img.scale_failed = true;
    return nullptr;
  }
  make_scaled(img, image, *d.pixels, renderer);
  return img.scaled ? &img : nullptr;
}

ImageBank::Box ImageBank::bounds(const Viewport& vp, int image, int frame, double x, double y,
                                 double xscale, double yscale) {
  Box box;
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size()) return box;
  Image& img = images_[static_cast<std::size_t>(image)];
  img.last_use = frame_;
  if (img.failed || xscale == 0 || yscale == 0) return box;
  const keno::ImageInfo& info = info_of(static_cast<std::size_t>(image));
  const int f = ((frame % info.frames) + info.frames) % info.frames;
  if (img.texture && img.empty_frames[static_cast<std::size_t>(f)]) return box;
  if (xscale == 1 && yscale == 1 && (vp.scale == 1 || img.scaled)) {
    const int w = vp.scale == 1 ? info.width : img.scaled_w;
    const int h = vp.scale == 1 ? info.height : img.scaled_h;
    box.rect = {static_cast<int>(std::lround(vp.x + x * vp.scale)),
                static_cast<int>(std::lround(vp.y + y * vp.scale)), w, h};
    box.opaque = img.texture && img.opaque;
    return box;
  }
  // Scaled or mirrored: drawn whole wherever any of it is drawn. One pixel
  // more on every side covers a prescaled copy made at this paint.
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
  if (dst.w <= 0 || dst.h <= 0) return;
  // At scale 1 nothing is prescaled: the texture is the file's pixels.
  Image* img = ready(image, renderer, 1);
  if (!img) return;
  SDL_SetTextureScaleMode(img->texture.get(), SDL_ScaleModeLinear);
  const keno::ImageInfo& info = info_of(static_cast<std::size_t>(image));
  const SDL_Rect src{0, 0, info.width, info.height};
  SDL_RenderCopy(renderer, img->texture.get(), &src, &dst);
}

void ImageBank::draw(SDL_Renderer* renderer, const Viewport& vp, int image, int frame, double x,
                     double y, double xscale, double yscale) {
  if (xscale == 0 || yscale == 0) return;
  Image* found = ready(image, renderer, vp.scale);
  if (!found) return;
  Image& img = *found;
  const keno::ImageInfo& info = info_of(static_cast<std::size_t>(image));
  const int f = ((frame % info.frames) + info.frames) % info.frames;
  if (img.empty_frames[static_cast<std::size_t>(f)]) return;

  if (xscale == 1 && yscale == 1) {
    if (const Image* s = prescaled(img, image, vp.scale, renderer)) {
      const SDL_Rect src{f * s->scaled_w, 0, s->scaled_w, s->scaled_h};
      const SDL_Rect dst{static_cast<int>(std::lround(vp.x + x * vp.scale)),
                         static_cast<int>(std::lround(vp.y + y * vp.scale)), s->scaled_w,
                         s->scaled_h};
      SDL_RenderCopy(renderer, s->scaled.get(), &src, &dst);
      return;
    }
  }

  const SDL_Rect src{f * info.width, 0, info.width, info.height};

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
    SDL_RenderCopy(renderer, img.texture.get(), &src, &dst);
  } else {
    SDL_RenderCopyEx(renderer, img.texture.get(), &src, &dst, 0, nullptr,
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
    ready(static_cast<int>(i), renderer, scaled_for_ == 0 ? 1 : scaled_for_);
    img.last_use = used;
  }
}

void ImageBank::end_paint(SDL_Renderer* renderer) {
  adopt_decoded(renderer, adopt_at_once);
}

bool ImageBank::idle(const Image& img) const {
  switch (img.residency) {
    case Residency::Always:
      return false;
    case Residency::Screen:
      return img.last_use != frame_;
    case Residency::AroundDraw:
      return !draw_on_ && frame_ - std::max(draw_last_use_, draw_ended_) > idle_frames;
  }
  return false;
}

bool ImageBank::let_go_idle(std::uint64_t frame, const std::vector<int>& on_screen) {
  frame_ = frame;
  if (!decoder_ || frame_ == last_check_) return false;
  bool let_go = false;
  last_check_ = frame_;
  for (int image : on_screen)
    if (image >= 0 && static_cast<std::size_t>(image) < images_.size())
      images_[static_cast<std::size_t>(image)].last_use = frame_;
  // A draw's pictures go together, once none is drawn: one that ends its part
  // in the show early (the rays) would otherwise be decoded again at the next
  // draw, its pixels held twice beside all the others.
  for (const Image& img : images_)
    if (img.residency == Residency::AroundDraw)
      draw_last_use_ = std::max(draw_last_use_, img.last_use);
  for (std::size_t i = 0; i < images_.size(); ++i) {
    Image& img = images_[i];
    if (!img.texture || !idle(img)) continue;
    img.texture.reset();
    img.scaled.reset();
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
    if (checks[i].empty()) continue;
    problems.push_back(std::move(checks[i]));
    images_[i].failed = true;
  }
}

void ImageBank::prefetch(const std::vector<int>& images) {
  if (!decoder_) return;
  std::vector<std::size_t> wanted;
  for (int image : images) {
    if (image < 0 || static_cast<std::size_t>(image) >= images_.size()) continue;
    const Image& img = images_[static_cast<std::size_t>(image)];
    if (!img.texture && !img.failed) wanted.push_back(static_cast<std::size_t>(image));
  }
  decoder_->prefetch(wanted);
}

void ImageBank::draw_begins() {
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
