#include "platform/sdl/image_bank.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>
#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "runtime/image_table.hpp"

namespace keno::sdl {

namespace {

const keno::ImageInfo& info_of(std::size_t image) {
  return keno::image_table()[image];
}

std::filesystem::path file_of(const std::filesystem::path& dir, std::size_t image) {
  return dir / (std::string(info_of(image).name) + ".png");
}

std::size_t frame_bytes(const keno::ImageInfo& info) {
  return static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4;
}

// Every frame's: what the decoded picture holds (only the helper threads ask).
[[maybe_unused]] std::size_t picture_bytes(const keno::ImageInfo& info) {
  return frame_bytes(info) * static_cast<std::size_t>(info.frames);
}

std::string size_problem(const std::filesystem::path& path, long w, long h,
                         const keno::ImageInfo& info) {
  return "image " + path.string() + " is " + std::to_string(w) + "x" + std::to_string(h) +
         ", expected " + std::to_string(info.frames * info.width) + "x" +
         std::to_string(info.height) + " (" + std::to_string(info.frames) + " frames of " +
         std::to_string(info.width) + "x" + std::to_string(info.height) + ")";
}

// The file is there, is a PNG and has the size of its table entry: read from
// its header alone, so that the start does not wait for every picture.
std::string check_header(const std::filesystem::path& path, const keno::ImageInfo& info) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return "missing image " + path.string();
  // C's stdio: the only stream of the game would bring the whole of the
  // C++ locale machinery into the web page (some 60 KB of code).
  std::array<unsigned char, 24> head{};
  std::size_t got = 0;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    got = std::fread(head.data(), 1, head.size(), in);
    std::fclose(in);
  }
  static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got != head.size() || !std::equal(std::begin(signature), std::end(signature), head.begin()) ||
      !std::equal(head.begin() + 12, head.begin() + 16, "IHDR"))
    return "cannot read image " + path.string() + ": not a PNG file";
  const auto big_endian = [&](std::size_t at) {
    return (static_cast<long>(head[at]) << 24) | (static_cast<long>(head[at + 1]) << 16) |
           (static_cast<long>(head[at + 2]) << 8) | static_cast<long>(head[at + 3]);
  };
  const long w = big_endian(16), h = big_endian(20);
  if (w != info.frames * info.width || h != info.height) return size_problem(path, w, h, info);
  return {};
}

struct Decoded {
  SurfacePtr pixels;
  // An opaque palette picture left as it was read, to be expanded straight
  // into its texture (pixels is then empty).
  SurfacePtr indexed;
  SurfacePtr source;  // holds the pixels `pixels` shows, where it only shows them
  bool opaque = false;
  std::vector<char> empty_frames;
  std::string problem;
};

// Which frames of a strip show nothing, and whether every pixel is opaque.
void scan_alpha(const SDL_Surface& argb, int frames, int frame_width, Decoded& out) {
  out.opaque = true;
  out.empty_frames.assign(static_cast<std::size_t>(frames), 1);
  for (int y = 0; y < argb.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb.pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * argb.pitch);
    for (int f = 0; f < frames; ++f) {
      const Uint32* px = row + static_cast<std::ptrdiff_t>(f) * frame_width;
      Uint32 all = 0xFF000000u, any = 0;
      for (int x = 0; x < frame_width; ++x) {
        all &= px[x];
        any |= px[x];
      }
      if ((all >> 24) != 0xFF) out.opaque = false;
      if ((any >> 24) != 0) out.empty_frames[static_cast<std::size_t>(f)] = 0;
    }
  }
}

// A picture without an alpha channel (the palette backgrounds) is opaque
// whatever its pixels.
bool has_no_alpha(const SDL_Surface& s) {
  if (SDL_HasColorKey(const_cast<SDL_Surface*>(&s))) return false;
  if (s.format->palette) {
    for (int i = 0; i < s.format->palette->ncolors; ++i)
      if (s.format->palette->colors[i].a != 255) return false;
    return true;
  }
  return s.format->Amask == 0;
}

// A palette picture into 32-bit pixels of `format` at `to` (rows `pitch`
// bytes apart), through a table of the palette's colours in that format.
void expand_into(const SDL_Surface& indexed, const SDL_PixelFormat& format, void* to, int pitch) {
  std::array<Uint32, 256> colour{};
  const SDL_Palette& palette = *indexed.format->palette;
  for (int i = 0; i < palette.ncolors && i < 256; ++i) {
    const SDL_Color& c = palette.colors[i];
    colour[static_cast<std::size_t>(i)] = SDL_MapRGBA(&format, c.r, c.g, c.b, c.a);
  }
  for (int y = 0; y < indexed.h; ++y) {
    const Uint8* from =
        static_cast<const Uint8*>(indexed.pixels) + static_cast<std::ptrdiff_t>(y) * indexed.pitch;
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(to) + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < indexed.w; ++x) row[x] = colour[from[x]];
  }
}

SurfacePtr expand(SDL_Surface& indexed, Uint32 format) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, indexed.w, indexed.h, 32, format));
  if (out) expand_into(indexed, *out->format, out->pixels, out->pitch);
  return out;
}

// Red, green and blue bytes (what PNG decoding gives for a picture without
// alpha where it expands the palette, as stb_image does on the web) in
// `format`, 8 bits a colour. SDL's own conversion there is its generic
// per-pixel one, several times slower, when its faster blitters are not
// built in (the web build leaves them out).
SurfacePtr widen(const SDL_Surface& rgb, Uint32 format) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, rgb.w, rgb.h, 32, format));
  if (!out) return out;
  const SDL_PixelFormat& f = *out->format;
  for (int y = 0; y < rgb.h; ++y) {
    const Uint8* from =
        static_cast<const Uint8*>(rgb.pixels) + static_cast<std::ptrdiff_t>(y) * rgb.pitch;
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                         static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < rgb.w; ++x, from += 3)
      to[x] = (Uint32{from[0]} << f.Rshift) | (Uint32{from[1]} << f.Gshift) |
              (Uint32{from[2]} << f.Bshift) | f.Amask;
  }
  return out;
}

bool eight_bit_channels(Uint32 format) {
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) return false;
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a)) return false;
  return r && g && b && std::popcount(r) == 8 && std::popcount(g) == 8 && std::popcount(b) == 8;
}

// An opaque palette picture expanded straight into a texture of its own
// (the software renderer's textures are plain pixels: no second copy of the
// picture is made and thrown away). Null when the renderer cannot.
TexturePtr expanded_texture(SDL_Renderer* renderer, SDL_Surface& indexed, Uint32 format) {
  TexturePtr texture(
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, indexed.w, indexed.h));
  Uint32 made = 0;
  if (!texture || SDL_QueryTexture(texture.get(), &made, nullptr, nullptr, nullptr) != 0 ||
      made != format)
    return nullptr;
  std::unique_ptr<SDL_PixelFormat, void (*)(SDL_PixelFormat*)> pixel_format(SDL_AllocFormat(format),
                                                                            SDL_FreeFormat);
  void* pixels = nullptr;
  int pitch = 0;
  if (!pixel_format || SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0)
    return nullptr;
  expand_into(indexed, *pixel_format, pixels, pitch);
  SDL_UnlockTexture(texture.get());
  return texture;
}

// Reads one file of the table into pixels ready for a texture: ARGB8888, or
// `opaque_format` when no pixel is see-through. Touches no renderer, so files
// can be decoded side by side.
Decoded decode(std::size_t image, const std::filesystem::path& dir, Uint32 opaque_format,
               bool leave_indexed = false) {
  const keno::ImageInfo& info = info_of(image);
  const std::filesystem::path path = file_of(dir, image);
  Decoded out;
  SurfacePtr surface(IMG_Load(path.c_str()));
  if (!surface) {
    out.problem = "cannot read image " + path.string() + ": " + IMG_GetError();
    return out;
  }
  if (surface->w != info.frames * info.width || surface->h != info.height) {
    out.problem = size_problem(path, surface->w, surface->h, info);
    return out;
  }
  const bool palette = surface->format->BitsPerPixel == 8 && surface->format->palette;
  if (has_no_alpha(*surface)) {
    out.opaque = true;
    out.empty_frames.assign(static_cast<std::size_t>(info.frames), 0);
    // SDL's own conversion of a palette costs several times this.
    if (palette && SDL_BYTESPERPIXEL(opaque_format) == 4 && leave_indexed) {
      out.indexed = std::move(surface);
      return out;
    }
    if (palette && SDL_BYTESPERPIXEL(opaque_format) == 4)
      out.pixels = expand(*surface, opaque_format);
    else if (surface->format->format == SDL_PIXELFORMAT_RGB24 && eight_bit_channels(opaque_format))
      out.pixels = widen(*surface, opaque_format);
    else
      out.pixels.reset(SDL_ConvertSurfaceFormat(surface.get(), opaque_format, 0));
  } else {
    if (surface->format->format == SDL_PIXELFORMAT_ABGR8888) {
      // What PNG decoding gives: red and blue swapped where they lie, rather
      // than a second copy of the picture.
      for (int y = 0; y < surface->h; ++y) {
        auto* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
          px[x] = (px[x] & 0xFF00FF00u) | ((px[x] >> 16) & 0xFFu) | ((px[x] & 0xFFu) << 16);
      }
      out.pixels.reset(SDL_CreateRGBSurfaceWithFormatFrom(
          surface->pixels, surface->w, surface->h, 32, surface->pitch, SDL_PIXELFORMAT_ARGB8888));
      out.source = std::move(surface);
    } else {
      out.pixels.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
    if (out.pixels) {
      scan_alpha(*out.pixels, info.frames, info.width, out);
      if (out.opaque && opaque_format != SDL_PIXELFORMAT_ARGB8888)
        out.pixels.reset(SDL_ConvertSurfaceFormat(out.pixels.get(), opaque_format, 0));
    }
  }
  if (!out.pixels) out.problem = "cannot read image " + path.string() + ": " + SDL_GetError();
  return out;
}

}  // namespace

// Decodes images ahead of their first draw, on helper threads where there are
// threads. An image is decoded once, by whoever comes to it first.
struct ImageBank::Decoder {
  Decoder(std::filesystem::path image_dir, Uint32 format, std::vector<std::size_t> ahead,
          std::vector<char> indexed)
      : dir(std::move(image_dir)),
        opaque_format(format),
        leave_indexed(std::move(indexed)),
        state(keno::image_table().size(), Waiting),
        out(keno::image_table().size()),
        queue(std::move(ahead)) {
#ifndef __EMSCRIPTEN__
    // One: more would decode the first frame's pictures sooner, but each
    // thread that decodes keeps a heap of its own (a megabyte of resident
    // memory more for two more helpers).
    const unsigned helpers = 1;
    running = helpers;
    for (unsigned t = 0; t < helpers; ++t) threads.emplace_back([this] { run(); });
#endif
  }
  ~Decoder() {
#ifndef __EMSCRIPTEN__
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    taken_changed.notify_all();
    for (std::thread& t : threads) t.join();
#endif
  }

  enum State : char { Waiting, Busy, Done, Taken };

  // Image `i`, decoded here unless a helper has done it or is doing it.
  Decoded take(std::size_t i) {
#ifndef __EMSCRIPTEN__
    std::unique_lock lock(mutex);
    done_changed.wait(lock, [&] { return state[i] != Busy; });
#endif
    const State was = state[i];
    state[i] = Taken;
    if (was == Done) return std::move(out[i]);
#ifndef __EMSCRIPTEN__
    lock.unlock();
#endif
    return decode(i, dir, opaque_format, leave_indexed[i] != 0);
  }

  // Image `i`, taken, is a texture now (or failed) and its decoded pixels
  // are gone: the helpers may decode that much more.
  void made(std::size_t i) {
#ifndef __EMSCRIPTEN__
    {
      std::lock_guard lock(mutex);
      held -= held_by[i];
      held_by[i] = 0;
    }
    taken_changed.notify_all();
#else
    (void)i;
#endif
  }

  // Images wanted soon go to the front of the helpers' queue, in this order.
  void prefetch(const std::vector<std::size_t>& wanted) {
#ifndef __EMSCRIPTEN__
    {
      std::lock_guard lock(mutex);
      std::vector<std::size_t> front;
      for (std::size_t i : wanted)
        if (state[i] == Waiting && std::find(front.begin(), front.end(), i) == front.end())
          front.push_back(i);
      if (front.empty()) return;
      std::vector<std::size_t> rest;
      for (std::size_t k = next; k < queue.size(); ++k)
        if (std::find(front.begin(), front.end(), queue[k]) == front.end())
          rest.push_back(queue[k]);
      queue.resize(next);
      queue.insert(queue.end(), front.begin(), front.end());
      queue.insert(queue.end(), rest.begin(), rest.end());
      // The helpers end once the queue is done: one comes back for these
      // (a screen's picture, wanted as its screen is entered).
      if (running == 0 && !stop) {
        for (std::thread& t : threads) t.join();
        threads.clear();
        running = 1;
        threads.emplace_back([this] { run(); });
      }
    }
    taken_changed.notify_all();
#else
    (void)wanted;
#endif
  }

  // Images a helper has finished that nobody has taken yet.
  std::vector<std::size_t> finished() {
#ifndef __EMSCRIPTEN__
    std::lock_guard lock(mutex);
#else
    // No threads: the images ahead are decoded a few at a time between
    // paints, so that the first frame does not wait for all of them (on a
    // phone that was a third of a second after the download).
    int budget = decode_per_paint;
    for (std::size_t i : queue) {
      if (budget == 0) break;
      if (state[i] != Waiting) continue;
      out[i] = decode(i, dir, opaque_format, leave_indexed[i] != 0);
      state[i] = Done;
      --budget;
    }
#endif
    std::vector<std::size_t> list;
    for (std::size_t i : queue)
      if (state[i] == Done) list.push_back(i);
    return list;
  }

  // Nothing is left for the helpers to do.
  bool all_decoded() {
#ifndef __EMSCRIPTEN__
    std::lock_guard lock(mutex);
#endif
    return std::none_of(queue.begin(), queue.end(),
                        [&](std::size_t i) { return state[i] == Waiting || state[i] == Busy; });
  }

  // Image `i` is to be decoded afresh when next taken (it was let go), or
  // `ahead` when next wanted.
  void forget(std::size_t i, bool ahead = false) {
#ifndef __EMSCRIPTEN__
    std::lock_guard lock(mutex);
#endif
    if (state[i] != Busy) state[i] = ahead ? Waiting : Taken;
  }

  const std::filesystem::path dir;
  const Uint32 opaque_format;
  const std::vector<char> leave_indexed;
  std::vector<State> state;
  std::vector<Decoded> out;
  std::vector<std::size_t> queue;

 private:
#ifdef __EMSCRIPTEN__
  static constexpr int decode_per_paint = 4;
#else
  void run() {
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex);
        // Decoded pixels are held twice until their texture is made: with
        // several large strips decoded or waiting at once, the launch held
        // 3-8 MB more than the game afterwards, more or less from run to
        // run. Small images go a megabyte's worth at a time; a large one
        // only when nothing else is held.
        taken_changed.wait(lock, [&] {
          while (next < queue.size() && state[queue[next]] != Waiting) ++next;
          return stop || next == queue.size() || held == 0 ||
                 held + picture_bytes(info_of(queue[next])) <= max_held;
        });
        if (stop || next == queue.size()) {
          --running;
          return;
        }
        i = queue[next++];
        state[i] = Busy;
        held_by[i] = picture_bytes(info_of(i));
        held += held_by[i];
      }
      Decoded d = decode(i, dir, opaque_format, leave_indexed[i] != 0);
      {
        std::lock_guard lock(mutex);
        out[i] = std::move(d);
        state[i] = Done;
      }
      done_changed.notify_all();
    }
  }

  static constexpr std::size_t max_held = 1 << 20;
  std::mutex mutex;
  std::condition_variable done_changed;
  std::condition_variable taken_changed;
  // Bytes of pixels the helpers have decoded or are decoding, by image,
  // until their textures are made.
  std::size_t held = 0;
  std::vector<std::size_t> held_by = std::vector<std::size_t>(keno::image_table().size(), 0);
  std::vector<std::thread> threads;
  unsigned running = 0;  // helpers that have not ended
  std::size_t next = 0;
  bool stop = false;
#endif
};

// The files' headers, checked on a thread of their own (a few milliseconds
// of opening files at launch), each into its own slot.
struct ImageBank::Checks {
  std::vector<std::string> problems;
#ifndef __EMSCRIPTEN__
  std::thread thread;
  ~Checks() {
    if (thread.joinable()) thread.join();
  }
#endif
};

ImageBank::ImageBank() = default;
ImageBank::~ImageBank() {
  // The helpers go first: they write into the decoder's own slots only.
  checks_.reset();
  decoder_.reset();
}
ImageBank::ImageBank(ImageBank&&) noexcept = default;
ImageBank& ImageBank::operator=(ImageBank&& other) noexcept {
  checks_.reset();
  decoder_.reset();
  images_ = std::move(other.images_);
  checks_ = std::move(other.checks_);
  decoder_ = std::move(other.decoder_);
  renderer_ = other.renderer_;
  software_ = other.software_;
  scaled_for_ = other.scaled_for_;
  paint_ = other.paint_;
  show_signal_ = other.show_signal_;
  show_asked_ = other.show_asked_;
  return *this;
}

void ImageBank::load(SDL_Renderer* renderer, const std::filesystem::path& image_dir,
                     std::vector<std::string>& problems) {
  checks_.reset();
  decoder_.reset();
  renderer_ = renderer;
  const auto table = keno::image_table();
  images_.clear();
  images_.resize(table.size());
  scaled_for_ = 0;
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // The software renderer copies an opaque image onto the window without a
  // conversion only when both have the same pixel format.
  Uint32 opaque_format = SDL_PIXELFORMAT_ARGB8888;
  if (software_) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const Uint32 window_format = window ? SDL_GetWindowPixelFormat(window) : 0;
    if (window_format == SDL_PIXELFORMAT_RGB888 || window_format == SDL_PIXELFORMAT_ARGB8888)
      opaque_format = window_format;
  }
  std::vector<std::size_t> ahead;
  std::vector<char> indexed(table.size(), 0);
  checks_ = std::make_unique<Checks>();
  checks_->problems.resize(table.size());
  Checks& checks = *checks_;
  const auto check_all = [&checks, image_dir, table] {
    for (std::size_t i = 0; i < table.size(); ++i)
      checks.problems[i] = check_header(file_of(image_dir, i), table[i]);
  };
#ifdef __EMSCRIPTEN__
  check_all();
  finish_checks(problems);
#else
  // A file that fails its check fails its decoding too, and draws nothing
  // meanwhile.
  checks.thread = std::thread(check_all);
  (void)problems;
#endif
  for (std::size_t i = 0; i < table.size(); ++i) {
    images_[i].screen_picture = frame_bytes(table[i]) >= screen_picture_bytes;
    // A screen picture is expanded into its texture when it is made.
    indexed[i] = software_ && images_[i].screen_picture;
#ifndef __EMSCRIPTEN__
    // Without threads every image is decoded between paints from the start,
    // a few at a time: none may wait for a show's first frame.
    images_[i].show_picture =
        !images_[i].screen_picture && picture_bytes(table[i]) >= show_picture_bytes;
#endif
    const std::string_view name = table[i].name;
    images_[i].announces_show =
        name.size() > 4 && name.starts_with("ball") && name[4] >= '1' && name[4] <= '9';
    if (!images_[i].screen_picture && !images_[i].show_picture) ahead.push_back(i);
  }
  show_signal_ = 0;
  show_asked_ = false;
  decoder_ =
      std::make_unique<Decoder>(image_dir, opaque_format, std::move(ahead), std::move(indexed));
}

ImageBank::Image* ImageBank::ready(int image, SDL_Renderer* renderer, double scale) {
  if (image < 0 || static_cast<std::size_t>(image) >= images_.size() || !decoder_) return nullptr;
  const auto i = static_cast<std::size_t>(image);
  Image& img = images_[i];
  img.last_use = paint_;
  if (img.texture) return &img;
  if (img.failed) return nullptr;
  // Declared first, so that it runs once the decoded pixels are gone.
  struct Made {
    Decoder& decoder;
    std::size_t i;
    ~Made() { decoder.made(i); }
  } made{*decoder_, i};
  Decoded d = decoder_->take(i);
  if (d.problem.empty() && d.indexed) {
    // A window of another scale has its copy made from expanded pixels.
    if (!prescales(scale))
      img.texture = expanded_texture(renderer, *d.indexed, decoder_->opaque_format);
    if (!img.texture) d.pixels = expand(*d.indexed, decoder_->opaque_format);
    if (!img.texture && !d.pixels)
      d.problem = "cannot read image " + file_of(decoder_->dir, i).string() + ": " + SDL_GetError();
  }
  if (d.problem.empty() && !img.texture) {
    img.texture.reset(SDL_CreateTextureFromSurface(renderer, d.pixels.get()));
    if (!img.texture)
      d.problem = "cannot make a texture of image " + file_of(decoder_->dir, i).string() + ": " +
                  SDL_GetError();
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
  const Decoded d = decode(static_cast<std::size_t>(image), decoder_->dir, decoder_->opaque_format);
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
  img.last_use = paint_;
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
  if (!decoder_) return;
  adopt_decoded(renderer, adopt_per_paint);
  ++paint_;
  for (std::size_t i = 0; i < images_.size(); ++i) {
    Image& img = images_[i];
    if (!img.texture) continue;
    const bool idle_screen = img.screen_picture && paint_ - img.last_use > idle_paints;
    const bool idle_show =
        img.show_picture && paint_ - std::max(img.last_use, show_signal_) > show_idle_paints;
    if (!idle_screen && !idle_show) continue;
    img.texture.reset();
    img.scaled.reset();
    // A show's picture goes back into the queue ahead, for the next draw.
    decoder_->forget(i, idle_show);
    if (idle_show) show_asked_ = false;
  }
}

void ImageBank::finish_checks(std::vector<std::string>& problems) {
  if (!checks_) return;
#ifndef __EMSCRIPTEN__
  if (checks_->thread.joinable()) checks_->thread.join();
#endif
  for (std::size_t i = 0; i < checks_->problems.size(); ++i) {
    if (checks_->problems[i].empty()) continue;
    problems.push_back(std::move(checks_->problems[i]));
    images_[i].failed = true;
  }
  checks_.reset();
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

void ImageBank::show_coming() {
  show_signal_ = paint_;
  if (show_asked_ || !decoder_) return;
  show_asked_ = true;
  std::vector<int> shows;
  for (std::size_t i = 0; i < images_.size(); ++i)
    if (images_[i].show_picture) shows.push_back(static_cast<int>(i));
  prefetch(shows);
}

void ImageBank::finish_decoding() {
  while (decoder_ && !decoder_->all_decoded()) {
    adopt_decoded(renderer_, images_.size());
    SDL_Delay(1);
  }
  adopt_decoded(renderer_, images_.size());
}

}  // namespace keno::sdl
