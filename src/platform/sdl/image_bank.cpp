#include "platform/sdl/image_bank.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "runtime/image_table.hpp"

namespace keno::sdl {

namespace {

struct Alpha {
  bool opaque = true;
  std::vector<bool> empty_frames;
};

// Which frames of a strip show nothing, and whether any pixel is see-through.
Alpha scan_alpha(SDL_Surface& argb, int frames, int frame_width) {
  Alpha result;
  result.empty_frames.assign(static_cast<std::size_t>(frames), true);
  SDL_LockSurface(&argb);
  for (int y = 0; y < argb.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb.pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * argb.pitch);
    for (int x = 0; x < argb.w; ++x) {
      const Uint32 a = row[x] >> 24;
      if (a != 255) result.opaque = false;
      if (a != 0) result.empty_frames[static_cast<std::size_t>(x / frame_width)] = false;
    }
  }
  SDL_UnlockSurface(&argb);
  return result;
}

}  // namespace

namespace {

struct Decoded {
  SurfacePtr argb;
  Alpha alpha;
  std::string problem;
};

// Reads one file of the table and checks it against its entry. Touches no
// renderer, so files can be decoded side by side.
Decoded decode(const keno::ImageInfo& info, const std::filesystem::path& image_dir) {
  Decoded out;
  const std::filesystem::path path = image_dir / (std::string(info.name) + ".png");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    out.problem = "missing image " + path.string();
    return out;
  }
  SurfacePtr surface(IMG_Load(path.c_str()));
  if (!surface) {
    out.problem = "cannot read image " + path.string() + ": " + IMG_GetError();
    return out;
  }
  const int want_w = info.frames * info.width;
  if (surface->w != want_w || surface->h != info.height) {
    out.problem = "image " + path.string() + " is " + std::to_string(surface->w) + "x" +
                  std::to_string(surface->h) + ", expected " + std::to_string(want_w) + "x" +
                  std::to_string(info.height) + " (" + std::to_string(info.frames) + " frames of " +
                  std::to_string(info.width) + "x" + std::to_string(info.height) + ")";
    return out;
  }
  out.argb.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!out.argb) {
    out.problem = "cannot read image " + path.string() + ": " + SDL_GetError();
    return out;
  }
  out.alpha = scan_alpha(*out.argb, info.frames, info.width);
  return out;
}

}  // namespace

void ImageBank::load(SDL_Renderer* renderer, const std::filesystem::path& image_dir,
                     std::vector<std::string>& problems) {
  const auto table = keno::image_table();
  std::vector<Decoded> decoded(table.size());
  // Decoding two hundred PNGs is most of the time to the first frame: spread
  // it over a few threads where there are threads.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next++) < table.size();) decoded[i] = decode(table[i], image_dir);
  };
#ifdef __EMSCRIPTEN__
  work();
#else
  const unsigned helpers = std::min(3u, std::thread::hardware_concurrency() / 2);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
#endif

  images_.clear();
  images_.resize(table.size());
  scaled_for_ = 0;
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  for (std::size_t i = 0; i < table.size(); ++i) {
    Decoded& d = decoded[i];
    if (!d.problem.empty()) {
      problems.push_back(std::move(d.problem));
      continue;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, d.argb.get()));
    if (!texture) {
      problems.push_back("cannot make a texture of image " + std::string(table[i].name) + ": " +
                         SDL_GetError());
      continue;
    }
    // Every blended pixel costs, most of all on the software renderer: opaque
    // images (the backgrounds) are copied unblended, and empty frames (an
    // overlay at rest) are not drawn at all.
    SDL_SetTextureBlendMode(texture.get(),
                            d.alpha.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    images_[i].texture = std::move(texture);
    images_[i].empty_frames = std::move(d.alpha.empty_frames);
    if (software_) images_[i].pixels = std::move(d.argb);
  }
}

ImageBank::Image* ImageBank::prescaled(Image& img, int image, double scale,
                                       SDL_Renderer* renderer) {
  if (!software_ || !img.pixels || scale == 1 || scale > max_prescale) return nullptr;
  if (scale != scaled_for_) {
    // The window changed size: the copies of the old size go.
    for (Image& other : images_) {
      other.scaled.reset();
      other.scale_failed = false;
    }
    scaled_for_ = scale;
  }
  if (img.scaled) return &img;
  if (img.scale_failed) return nullptr;
  const keno::ImageInfo& info = keno::image_table()[static_cast<std::size_t>(image)];
  const int fw = std::max(1, static_cast<int>(std::lround(info.width * scale)));
  const int fh = std::max(1, static_cast<int>(std::lround(info.height * scale)));
  SurfacePtr out(
      SDL_CreateRGBSurfaceWithFormat(0, fw * info.frames, fh, 32, SDL_PIXELFORMAT_ARGB8888));
  bool ok = out != nullptr;
  // Frame by frame, so that no frame bleeds into its neighbour.
  for (int f = 0; ok && f < info.frames; ++f) {
    const SDL_Rect src{f * info.width, 0, info.width, info.height};
    SDL_Rect dst{f * fw, 0, fw, fh};
    ok = SDL_SoftStretchLinear(img.pixels.get(), &src, out.get(), &dst) == 0;
  }
  if (ok) img.scaled.reset(SDL_CreateTextureFromSurface(renderer, out.get()));
  if (!img.scaled) {
    img.scale_failed = true;
    return nullptr;
  }
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(img.texture.get(), &mode);
  SDL_SetTextureBlendMode(img.scaled.get(), mode);
  img.scaled_w = fw;
  img.scaled_h = fh;
  return &img;
}

void ImageBank::draw(SDL_Renderer* renderer, const Viewport& vp, int image, int frame, double x,
                     double y, double xscale, double yscale) {
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size()) return;
  Image& img = images_[static_cast<std::size_t>(image)];
  if (!img.texture || xscale == 0 || yscale == 0) return;
  const keno::ImageInfo& info = keno::image_table()[static_cast<std::size_t>(image)];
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

}  // namespace keno::sdl
