#include "platform/sdl/picture_file.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace keno::sdl {

std::filesystem::path picture_path(const std::filesystem::path& dir, std::size_t image) {
  return dir / (std::string(keno::image_table()[image].name) + ".png");
}

std::size_t frame_bytes(const keno::ImageInfo& info) {
  return static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4;
}

std::size_t picture_bytes(const keno::ImageInfo& info) {
  return frame_bytes(info) * static_cast<std::size_t>(info.frames);
}

namespace {

const keno::ImageInfo& info_of(std::size_t image) {
  return keno::image_table()[image];
}

std::string size_problem(const std::filesystem::path& path, long w, long h,
                         const keno::ImageInfo& info) {
  return "image " + path.string() + " is " + std::to_string(w) + "x" + std::to_string(h) +
         ", expected " + std::to_string(info.frames * info.width) + "x" +
         std::to_string(info.height) + " (" + std::to_string(info.frames) + " frames of " +
         std::to_string(info.width) + "x" + std::to_string(info.height) + ")";
}

}  // namespace

// From the header alone, so that the start does not wait for every picture.
std::string check_picture_file(const std::filesystem::path& path, const keno::ImageInfo& info) {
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

namespace {

// Which frames of a strip show nothing, and whether every pixel is opaque.
void scan_alpha(const SDL_Surface& argb, int frames, int frame_width, DecodedPicture& out) {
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

// A palette picture whose palette has see-through colours other than a
// single wholly transparent one (most of the art): PNG decoding expands it to
// 32-bit pixels, four times the bytes, held beside the texture made of them.
// Read here without its transparency chunk, it stays one byte a pixel, and
// the chunk's alphas go into its palette: expanded through that palette it
// gives the very pixels PNG decoding gives. Null for any other picture.
SurfacePtr read_translucent_palette(const std::filesystem::path& path) {
  std::vector<unsigned char> file;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    unsigned char block[16384];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
      file.insert(file.end(), block, block + got);
    std::fclose(in);
  }
  const auto big_endian = [&](std::size_t at) {
    return (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
           (std::size_t{file[at + 2]} << 8) | std::size_t{file[at + 3]};
  };
  // The signature, then IHDR: its colour type is palette (3).
  constexpr std::size_t first_chunk = 8;
  if (file.size() < first_chunk + 8 + 13 + 4 || file[first_chunk + 8 + 9] != 3) return nullptr;
  std::size_t at = first_chunk, trns = 0, trns_size = 0;
  while (at + 12 <= file.size()) {
    const std::size_t size = big_endian(at);
    if (size > file.size() - at - 12) return nullptr;
    if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                   file.begin() + static_cast<std::ptrdiff_t>(at + 8), "tRNS")) {
      trns = at;
      trns_size = size;
      break;
    }
    if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                   file.begin() + static_cast<std::ptrdiff_t>(at + 8), "IDAT"))
      return nullptr;  // no transparency: opaque, read as it is
    at += size + 12;
  }
  if (trns == 0 || trns_size > 256) return nullptr;
  const unsigned char* alpha = file.data() + trns + 8;
  // SDL_image keeps a single wholly transparent colour, the others opaque,
  // as a colour key rather than expanding: read that as it is too.
  int transparent = 0;
  bool other = false;
  for (std::size_t k = 0; k < trns_size; ++k) {
    transparent += alpha[k] == 0;
    other |= alpha[k] != 0 && alpha[k] != 255;
  }
  if (!other && transparent <= 1) return nullptr;
  std::vector<unsigned char> alphas(alpha, alpha + trns_size);
  file.erase(file.begin() + static_cast<std::ptrdiff_t>(trns),
             file.begin() + static_cast<std::ptrdiff_t>(trns + trns_size + 12));
  SurfacePtr surface(
      IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1));
  if (!surface || surface->format->BitsPerPixel != 8 || !surface->format->palette) return nullptr;
  SDL_Palette& palette = *surface->format->palette;
  for (std::size_t k = 0; k < alphas.size() && k < static_cast<std::size_t>(palette.ncolors); ++k)
    palette.colors[k].a = alphas[k];
  return surface;
}

// Which frames of a palette strip show nothing, and whether every pixel is
// opaque, from its palette's alphas.
void scan_palette_alpha(const SDL_Surface& indexed, int frames, int frame_width,
                        DecodedPicture& out) {
  std::array<Uint8, 256> alpha{};
  const SDL_Palette& palette = *indexed.format->palette;
  for (int k = 0; k < palette.ncolors && k < 256; ++k)
    alpha[static_cast<std::size_t>(k)] = palette.colors[k].a;
  out.opaque = true;
  out.empty_frames.assign(static_cast<std::size_t>(frames), 1);
  for (int y = 0; y < indexed.h; ++y) {
    const Uint8* row =
        static_cast<const Uint8*>(indexed.pixels) + static_cast<std::ptrdiff_t>(y) * indexed.pitch;
    for (int f = 0; f < frames; ++f) {
      const Uint8* px = row + static_cast<std::ptrdiff_t>(f) * frame_width;
      Uint8 all = 0xFF, any = 0;
      for (int x = 0; x < frame_width; ++x) {
        all &= alpha[px[x]];
        any |= alpha[px[x]];
      }
      if (all != 0xFF) out.opaque = false;
      if (any != 0) out.empty_frames[static_cast<std::size_t>(f)] = 0;
    }
  }
}

}  // namespace

SurfacePtr expand(SDL_Surface& indexed, Uint32 format) {
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, indexed.w, indexed.h, 32, format));
  if (out) expand_into(indexed, *out->format, out->pixels, out->pitch);
  return out;
}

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

DecodedPicture decode_picture(std::size_t image, const std::filesystem::path& dir,
                              Uint32 opaque_format, bool leave_indexed) {
  const keno::ImageInfo& info = info_of(image);
  const std::filesystem::path path = picture_path(dir, image);
  DecodedPicture out;
  if (leave_indexed) {
    if (SurfacePtr indexed = read_translucent_palette(path)) {
      if (indexed->w != info.frames * info.width || indexed->h != info.height) {
        out.problem = size_problem(path, indexed->w, indexed->h, info);
        return out;
      }
      scan_palette_alpha(*indexed, info.frames, info.width, out);
      out.indexed = std::move(indexed);
      return out;
    }
  }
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

}  // namespace keno::sdl
