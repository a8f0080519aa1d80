#include "platform/sdl/smooth_scale.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <random>

#include "platform/sdl/sdl_handles.hpp"

namespace keno::sdl {
namespace {

// SDL's weights have 7 bits: a vertical blend of two rows, then a horizontal
// one of two of those sums, shifted once at the end.
constexpr int precision = 7;
constexpr int one = 1 << precision;

// Where the pixels of one axis of the scaled picture sample the picture, in
// SDL's 16.16 fixed point: pixel i at start + i * step, those before the
// first source pixel's centre (left) and past the last but one (right) held
// at the edge.
struct Axis {
  int source = 0, scaled = 0;
  int start = 0, step = 0;
  int left = 0, right = 0;
};

Axis axis_of(int source, int scaled) {
  Axis a;
  a.source = source;
  a.scaled = scaled;
  a.step = static_cast<int>((static_cast<Uint32>(source) << 16) / static_cast<Uint32>(scaled));
  const auto half = static_cast<std::int64_t>(a.step) * 0x8000;
  a.start = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
  int fp = a.start;
  for (int i = 0; i < scaled; ++i, fp += a.step) {
    if (fp < 0)
      ++a.left;
    else if (static_cast<int>(static_cast<Uint32>(fp) >> 16) > source - 2)
      ++a.right;
  }
  return a;
}

// Pixel i of the axis blends source pixels `first` and first + 1 (the same
// one on a one-pixel axis), the second by weight/128.
struct Tap {
  int first;
  int weight;
};

Tap tap_of(const Axis& a, int i) {
  if (i < a.left) return {0, 0};
  if (i > a.scaled - 1 - a.right) return {std::max(a.source - 2, 0), one};
  const int fp = a.start + i * a.step;
  return {static_cast<int>(static_cast<Uint32>(fp) >> 16),
          static_cast<int>(static_cast<Uint32>(fp) >> (16 - precision)) & (one - 1)};
}

// A pixel's bytes 0 and 2 (or 1 and 3) as two 16-bit lanes: a blend of two
// such with weights that sum to 128 stays within its lanes.
constexpr Uint32 even_bytes(Uint32 p) {
  return p & 0x00FF00FFu;
}
constexpr Uint32 odd_bytes(Uint32 p) {
  return (p >> 8) & 0x00FF00FFu;
}
// Two 16-bit lanes spread to 32 bits each, room for the second blend.
constexpr std::uint64_t widen(Uint32 lanes) {
  return (lanes & 0xFFFFu) | (static_cast<std::uint64_t>(lanes >> 16) << 32);
}

Uint32 source_pixel(const ScaleSource& s, const Uint8* row, int x) {
  if (s.palette) return s.palette[row[x]];
  Uint32 p;
  std::copy_n(row + static_cast<std::ptrdiff_t>(x) * 4, 4, reinterpret_cast<Uint8*>(&p));
  return p;
}

}  // namespace

void scale_part(const ScaleSource& source, int out_w, int out_h, const SDL_Rect& part, void* out,
                int out_pitch, std::vector<std::uint64_t>& scratch) {
  if (part.w <= 0 || part.h <= 0 || source.w <= 0 || source.h <= 0) return;
  const Axis across = axis_of(source.w, out_w);
  const Axis down = axis_of(source.h, out_h);
  const int next = source.w > 1 ? 1 : 0;
  // The part's columns blend source columns first..last only.
  const int first = tap_of(across, part.x).first;
  const int last = tap_of(across, part.x + part.w - 1).first + next;
  const auto columns = static_cast<std::size_t>(last - first + 1);
  // Per column of the part its tap; per source column its vertical blend.
  scratch.resize(static_cast<std::size_t>(part.w) + 2 * columns);
  std::uint64_t* taps = scratch.data();
  std::uint64_t* even = taps + part.w;
  std::uint64_t* odd = even + columns;
  for (int x = 0; x < part.w; ++x) {
    const Tap t = tap_of(across, part.x + x);
    taps[x] =
        static_cast<std::uint64_t>(t.first - first) | (static_cast<std::uint64_t>(t.weight) << 32);
  }
  const auto* pixels = static_cast<const Uint8*>(source.pixels);
  for (int y = 0; y < part.h; ++y) {
    const Tap t = tap_of(down, part.y + y);
    const Uint8* row0 = pixels + static_cast<std::ptrdiff_t>(t.first) * source.pitch;
    const Uint8* row1 = source.h > 1 ? row0 + source.pitch : row0;
    const auto w1 = static_cast<Uint32>(t.weight), w0 = one - w1;
    for (std::size_t c = 0; c < columns; ++c) {
      const int x = first + static_cast<int>(c);
      const Uint32 a = source_pixel(source, row0, x), b = source_pixel(source, row1, x);
      even[c] = widen(even_bytes(a) * w0 + even_bytes(b) * w1);
      odd[c] = widen(odd_bytes(a) * w0 + odd_bytes(b) * w1);
    }
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) +
                                         static_cast<std::ptrdiff_t>(y) * out_pitch);
    for (int x = 0; x < part.w; ++x) {
      const auto c = static_cast<std::size_t>(taps[x] & 0xFFFFFFFFu);
      const auto f1 = taps[x] >> 32, f0 = one - f1;
      const std::uint64_t e = even[c] * f0 + even[c + next] * f1;
      const std::uint64_t o = odd[c] * f0 + odd[c + next] * f1;
      constexpr int shift = 2 * precision;
      to[x] = static_cast<Uint32>(((e >> shift) & 0xFFu) | (((o >> shift) & 0xFFu) << 8) |
                                  (((e >> (32 + shift)) & 0xFFu) << 16) |
                                  (((o >> (32 + shift)) & 0xFFu) << 24));
    }
  }
}

bool scale_part_matches_sdl() {
  static const bool matches = [] {
    struct Case {
      int w, h, out_w, out_h;
    };
    // Twice and four times (a large window), a scale between, one below 1,
    // and odd sizes.
    constexpr std::array<Case, 5> cases{
        {{13, 7, 26, 14}, {9, 6, 36, 24}, {17, 11, 29, 20}, {20, 12, 15, 9}, {3, 2, 7, 5}}};
    std::mt19937 random(7);
    std::vector<std::uint64_t> scratch;
    for (const Case& c : cases) {
      SurfacePtr src(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888));
      SurfacePtr dst(
          SDL_CreateRGBSurfaceWithFormat(0, c.out_w, c.out_h, 32, SDL_PIXELFORMAT_ARGB8888));
      if (!src || !dst) return false;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          static_cast<Uint32*>(src->pixels)[y * src->pitch / 4 + x] = static_cast<Uint32>(random());
      if (SDL_SoftStretchLinear(src.get(), nullptr, dst.get(), nullptr) != 0) return false;
      std::vector<Uint32> mine(static_cast<std::size_t>(c.out_w) *
                               static_cast<std::size_t>(c.out_h));
      const ScaleSource s{src->pixels, src->pitch, c.w, c.h, nullptr};
      scale_part(s, c.out_w, c.out_h, SDL_Rect{0, 0, c.out_w, c.out_h}, mine.data(), c.out_w * 4,
                 scratch);
      for (int y = 0; y < c.out_h; ++y)
        for (int x = 0; x < c.out_w; ++x)
          if (mine[static_cast<std::size_t>(y * c.out_w + x)] !=
              static_cast<const Uint32*>(dst->pixels)[y * dst->pitch / 4 + x])
            return false;
    }
    return true;
  }();
  return matches;
}

}  // namespace keno::sdl
