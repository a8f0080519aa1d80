#include "platform/sdl/smooth_scale.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <random>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

Uint32 source_pixel(const Uint8* row, int x) {
  Uint32 p;
  std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  return p;
}

// `columns` 32-bit source pixels from `row0` and `row1` blended, weight
// w1/128 to the second: four 16-bit sums a pixel (at most 255 * 128, so they
// fit), one column more than asked repeating the last, so that every pixel
// has a right neighbour.
void blend_rows(const Uint8* row0, const Uint8* row1, int columns, int w1, std::int16_t* sums) {
  const int w0 = one - w1;
  int c = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i k0 = _mm_set1_epi16(static_cast<short>(w0));
  const __m128i k1 = _mm_set1_epi16(static_cast<short>(w1));
  for (; c + 4 <= columns; c += 4) {
    const auto at = static_cast<std::ptrdiff_t>(c) * 4;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + at));
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), k0),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), k1));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), k0),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), k1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * c), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + 4 * c + 8), hi);
  }
#endif
  for (; c < columns; ++c) {
    const Uint32 a = source_pixel(row0, c), b = source_pixel(row1, c);
    for (int ch = 0; ch < 4; ++ch)
      sums[4 * c + ch] =
          static_cast<std::int16_t>(((a >> (8 * ch)) & 0xFF) * w0 + ((b >> (8 * ch)) & 0xFF) * w1);
  }
  std::copy_n(sums + 4 * (columns - 1), 4, sums + 4 * columns);
}

// Pixels of the part's row from the sums of neighbouring columns: pixel x
// blends source columns taps[x] and taps[x] + 1, with the weights at
// weights[4 * x] ((128 - f) | f << 16, f the right one's weight, four times
// over). `pairs` is room for the sums of each column beside its neighbour's.
// `twice`: the part's pixels from x = `pair_from` to `pair_to` (exclusive)
// go two by two over a picture scaled to twice its width, where the pair
// 2k + 1, 2k + 2 blends columns k and k + 1 by 32 and 96 and by 96 and 32.
void blend_columns(const std::int16_t* sums, int columns, const std::uint32_t* taps,
                   const std::uint32_t* weights, int n, std::int16_t* pairs, Uint32* to,
                   int pair_from, int pair_to) {
  constexpr int shift = 2 * precision;
  int x = 0;
#if defined(__SSE2__)
  // Each channel's two sums side by side, once per source column however
  // many pixels blend them.
  for (int c = 0; c < columns; ++c) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 8 * c),
                     _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8)));
  }
  const auto blend = [&](int at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 8 * taps[at]));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * at));
    return _mm_srli_epi32(_mm_madd_epi16(v, w), shift);
  };
  if (pair_from < pair_to) {
    for (; x < pair_from; ++x) {
      const __m128i s1 = blend(x);
      const __m128i packed = _mm_packs_epi32(s1, s1);
      to[x] = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
    }
    const __m128i first = _mm_set1_epi32((one - 32) | (32 << 16));
    const __m128i second = _mm_set1_epi32((one - 96) | (96 << 16));
    for (; x + 2 <= pair_to; x += 2) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 8 * taps[x]));
      const __m128i packed = _mm_packs_epi32(_mm_srli_epi32(_mm_madd_epi16(v, first), shift),
                                             _mm_srli_epi32(_mm_madd_epi16(v, second), shift));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(packed, packed));
    }
  }
  for (; x + 2 <= n; x += 2) {
    const __m128i packed = _mm_packs_epi32(blend(x), blend(x + 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(packed, packed));
  }
#else
  (void)columns;
  (void)pairs;
  (void)pair_from;
  (void)pair_to;
#endif
  for (; x < n; ++x) {
    const std::int16_t* s = sums + 4 * taps[x];
    const auto f0 = static_cast<int>(weights[4 * x] & 0xFFFF);
    const auto f1 = static_cast<int>(weights[4 * x] >> 16);
    Uint32 p = 0;
    for (int ch = 0; ch < 4; ++ch)
      p |= static_cast<Uint32>((s[ch] * f0 + s[ch + 4] * f1) >> shift) << (8 * ch);
    to[x] = p;
  }
}

}  // namespace

void scale_part(const ScaleSource& source, int out_w, int out_h, const SDL_Rect& part, void* out,
                int out_pitch, ScaleScratch& scratch) {
  if (part.w <= 0 || part.h <= 0 || source.w <= 0 || source.h <= 0) return;
  const Axis across = axis_of(source.w, out_w);
  const Axis down = axis_of(source.h, out_h);
  // The part's columns blend source columns first..last only.
  const int first = tap_of(across, part.x).first;
  const int last = std::min(tap_of(across, part.x + part.w - 1).first + 1, source.w - 1);
  const int columns = last - first + 1;
  // Per column of the part its tap: its left source column and the weights.
  scratch.taps.resize(static_cast<std::size_t>(part.w));
  scratch.weights.resize(4 * static_cast<std::size_t>(part.w));
  for (int x = 0; x < part.w; ++x) {
    const Tap t = tap_of(across, part.x + x);
    scratch.taps[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(t.first - first);
    const auto w =
        static_cast<std::uint32_t>(one - t.weight) | (static_cast<std::uint32_t>(t.weight) << 16);
    std::fill_n(scratch.weights.begin() + 4 * x, 4, w);
  }
  // Twice the width: the pixels 1 to out_w - 2 (those between the edges)
  // pair up from the first odd one.
  int pair_from = 0, pair_to = 0;
  if (out_w == 2 * source.w && source.w >= 2) {
    pair_from = std::max(1, part.x) - part.x;
    pair_from += (part.x + pair_from) % 2 == 0 ? 1 : 0;
    pair_to = std::min(part.x + part.w, out_w - 1) - part.x;
    pair_to = pair_from + std::max(0, pair_to - pair_from) / 2 * 2;
  }
  scratch.sums.resize(4 * static_cast<std::size_t>(columns + 1) + 8);
  scratch.pairs.resize(8 * static_cast<std::size_t>(columns));
  std::int16_t* sums = scratch.sums.data();
  if (source.palette) scratch.rows.resize(2 * static_cast<std::size_t>(columns));
  const auto* pixels = static_cast<const Uint8*>(source.pixels);
  for (int y = 0; y < part.h; ++y) {
    const Tap t = tap_of(down, part.y + y);
    const Uint8* row0 = pixels + static_cast<std::ptrdiff_t>(t.first) * source.pitch;
    const Uint8* row1 = source.h > 1 ? row0 + source.pitch : row0;
    if (source.palette) {
      Uint32* expanded = scratch.rows.data();
      for (int c = 0; c < columns; ++c) {
        expanded[c] = source.palette[row0[first + c]];
        expanded[columns + c] = source.palette[row1[first + c]];
      }
      blend_rows(reinterpret_cast<const Uint8*>(expanded),
                 reinterpret_cast<const Uint8*>(expanded + columns), columns, t.weight, sums);
    } else {
      const auto at = static_cast<std::ptrdiff_t>(first) * 4;
      blend_rows(row0 + at, row1 + at, columns, t.weight, sums);
    }
    blend_columns(sums, columns, scratch.taps.data(), scratch.weights.data(), part.w,
                  scratch.pairs.data(),
                  reinterpret_cast<Uint32*>(static_cast<Uint8*>(out) +
                                            static_cast<std::ptrdiff_t>(y) * out_pitch),
                  pair_from, pair_to);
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
    ScaleScratch scratch;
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
