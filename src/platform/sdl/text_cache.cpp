#include "platform/sdl/text_cache.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <tuple>

#include "runtime/fonts.hpp"

namespace keno::sdl {

namespace {

// Text is rasterised at the size it shows in output pixels (its vertical
// scale; the horizontal one stretches it).
int pixel_size_of(const keno::FontInfo& info, double yscale, const Viewport& vp) {
  return std::clamp(static_cast<int>(std::lround(info.size * yscale * vp.scale)), 1,
                    TextCache::max_pixel_size);
}

}  // namespace

std::size_t TextCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string>{}(k.text);
  h ^= std::hash<std::uint64_t>{}((std::uint64_t{k.colour} << 32) ^
                                  (static_cast<std::uint64_t>(k.font) << 16) ^
                                  static_cast<std::uint64_t>(k.pixel_size)) +
       0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

void TextCache::load(const std::filesystem::path& font_dir, std::vector<std::string>& problems) {
  font_dir_ = font_dir;
  clear();
  fonts_.clear();
  helper_fonts_.clear();
  for (const keno::FontInfo& info : keno::fonts) {
    // Several numbered fonts share a file: one message per file.
    bool seen = false;
    for (const keno::FontInfo& other : keno::fonts) {
      if (&other == &info) break;
      if (other.file == info.file) seen = true;
    }
    if (seen || (later_ && !keno::title_font_file(info.file))) continue;
    check_file(std::string(info.file), info.size, problems);
  }
}

bool TextCache::check_file(const std::string& file, int pixel_size,
                           std::vector<std::string>& problems) {
  const std::filesystem::path path = font_dir_ / file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    problems.push_back("missing font " + path.string());
    return false;
  }
  if (!font_at(file, pixel_size)) {
    problems.push_back("cannot read font " + path.string() + ": " + TTF_GetError());
    return false;
  }
  return true;
}

void TextCache::expect_later() {
  later_ = true;
}

void TextCache::arrived(std::vector<std::string>& problems) {
  if (!later_) return;
  later_ = false;
  for (const keno::FontInfo& info : keno::fonts) {
    bool seen = false;
    for (const keno::FontInfo& other : keno::fonts) {
      if (&other == &info) break;
      if (other.file == info.file) seen = true;
    }
    if (!seen && !keno::title_font_file(info.file))
      check_file(std::string(info.file), info.size, problems);
  }
}

bool TextCache::to_come(int font) const {
  if (!later_) return false;
  const keno::FontInfo* info = keno::find_font(font);
  return info && !keno::title_font_file(info->file);
}

TTF_Font* TextCache::font_at(std::string_view file, int pixel_size) {
  return font_at(fonts_, file, pixel_size);
}

TTF_Font* TextCache::font_at(Fonts& fonts, std::string_view file, int pixel_size) {
  if (auto it = fonts.find(file); it != fonts.end()) {
    OpenFont& open = it->second;
    if (open.pixel_size != pixel_size) {
      // Its glyphs cached at the other size go; the face's set-up stays.
      if (TTF_SetFontSize(open.font.get(), pixel_size) != 0) return nullptr;
      open.pixel_size = pixel_size;
    }
    return open.font.get();
  }
  FontPtr font;
  {
    // FreeType's faces share one library, whose faces may be made and
    // done with by one thread at a time only.
    static std::mutex opening;
    std::lock_guard lock(opening);
    font.reset(TTF_OpenFont((font_dir_ / file).c_str(), pixel_size));
  }
  if (!font) return nullptr;
  TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
  TTF_Font* raw = font.get();
  fonts.emplace(std::string(file), OpenFont{std::move(font), pixel_size});
  return raw;
}

const TextCache::Entry* TextCache::line(SDL_Renderer* renderer, std::string_view text, int font,
                                        std::string_view file, std::uint32_t colour,
                                        int pixel_size) {
  Key key{std::string(text), font, colour, pixel_size};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.last_frame = frame_;
    it->second.last_use = ++uses_;
    return it->second.texture ? &it->second : nullptr;
  }
  SurfacePtr surface;
  if (TTF_Font* f = font_at(file, pixel_size)) surface = rendered(f, key.text, colour);
  // A line that failed to render is remembered too, so it is not retried
  // every frame.
  auto [it, inserted] = entries_.emplace(std::move(key), entry_of(renderer, std::move(surface)));
  return it->second.texture ? &it->second : nullptr;
}

SurfacePtr TextCache::rendered(TTF_Font* font, const std::string& text, std::uint32_t colour) {
  const SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                    static_cast<Uint8>(colour), 255};
  return SurfacePtr(TTF_RenderUTF8_Blended(font, text.c_str(), c));
}

TextCache::Entry TextCache::entry_of(SDL_Renderer* renderer, SurfacePtr surface) {
  Entry entry;
  entry.last_frame = frame_;
  entry.last_use = ++uses_;
  if (surface) {
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    entry.w = surface->w;
    entry.h = surface->h;
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    ++rasterised_;
  }
  // The line's pixels go with `surface` here: held once, the texture's (a
  // 4K window's lines are megabytes together).
  return entry;
}

void TextCache::rasterise_beside(SDL_Renderer* renderer, const Viewport& vp,
                                 const std::vector<const keno::TextDraw*>& texts,
                                 PaintHelpers& helpers) {
  if (vp.w <= 0 || helpers.workers() < 2) return;
  struct Wanted {
    Key key;
    std::string_view file;
    SurfacePtr surface;
    bool rasterised = false;
  };
  std::vector<Wanted> wanted;
  for (const keno::TextDraw* text : texts) {
    const keno::FontInfo* info = keno::find_font(text->font);
    if (!info || text->xscale <= 0 || text->yscale <= 0 || to_come(text->font)) continue;
    const int pixel_size = pixel_size_of(*info, text->yscale, vp);
    std::string_view rest = text->text;
    for (;;) {
      const std::size_t hash = rest.find('#');
      const std::string_view one = rest.substr(0, hash);
      if (!one.empty()) {
        Key key{std::string(one), text->font, text->colour, pixel_size};
        if (!entries_.contains(key) && std::none_of(wanted.begin(), wanted.end(),
                                                    [&](const Wanted& w) { return w.key == key; }))
          wanted.push_back({std::move(key), info->file, nullptr, false});
      }
      if (hash == std::string_view::npos) break;
      rest.remove_prefix(hash + 1);
    }
  }
  if (wanted.size() < 2) return;
  helper_fonts_.resize(static_cast<std::size_t>(helpers.workers()));
  // Lines of one file and size together, in runs of about equal length, a
  // run a job: a face set to another size forgets the glyphs it has made,
  // and a run's lines share most of theirs.
  std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
    return std::tie(a.file, a.key.pixel_size) < std::tie(b.file, b.key.pixel_size);
  });
  std::size_t letters = 0;
  for (const Wanted& w : wanted) letters += w.key.text.size();
  const std::size_t runs = std::min(wanted.size(), static_cast<std::size_t>(helpers.workers()) * 2);
  std::vector<std::size_t> run_start{0};
  for (std::size_t k = 0, sum = 0; k < wanted.size(); ++k) {
    sum += wanted[k].key.text.size();
    if (run_start.size() < runs && sum * runs >= letters * run_start.size() &&
        k + 1 < wanted.size())
      run_start.push_back(k + 1);
  }
  run_start.push_back(wanted.size());
  helpers.run(static_cast<int>(run_start.size() - 1), [&](int job, int worker) {
    Fonts& fonts = worker == 0 ? fonts_ : helper_fonts_[static_cast<std::size_t>(worker)];
    const auto run = static_cast<std::size_t>(job);
    for (std::size_t k = run_start[run]; k < run_start[run + 1]; ++k) {
      Wanted& w = wanted[k];
      TTF_Font* f = font_at(fonts, w.file, w.key.pixel_size);
      if (!f) continue;  // left to line(), which remembers what cannot be drawn
      w.surface = rendered(f, w.key.text, w.key.colour);
      w.rasterised = true;
    }
  });
  for (Wanted& w : wanted)
    if (w.rasterised) entries_.emplace(std::move(w.key), entry_of(renderer, std::move(w.surface)));
}

bool TextCache::open_one_beside(int workers) {
  if (workers < 2) return false;
  helper_fonts_.resize(static_cast<std::size_t>(workers));
  for (std::size_t w = 1; w < helper_fonts_.size(); ++w) {
    for (const keno::FontInfo& info : keno::fonts) {
      if (helper_fonts_[w].contains(info.file) || to_come(info.number)) continue;
      // One that cannot be opened is left to rasterise_beside, which leaves
      // its lines to line().
      if (!font_at(helper_fonts_[w], info.file, info.size)) continue;
      return true;
    }
  }
  return false;
}

template <class F>
bool TextCache::for_each_line(SDL_Renderer* renderer, const Viewport& vp,
                              const keno::TextDraw& text, F&& f) {
  const keno::FontInfo* info = keno::find_font(text.font);
  if (!info || text.xscale <= 0 || text.yscale <= 0 || vp.w <= 0) return false;
  const int pixel_size = pixel_size_of(*info, text.yscale, vp);
  // Rasterised at the vertical scale; the horizontal scale stretches it.
  const double stretch = text.xscale / text.yscale;
  // Lines are spaced by the font table, not by the font's own metrics, so
  // every backend puts them at the same place.
  const double line_step = info->line_height * text.yscale;

  std::string_view rest = text.text;
  for (int index = 0;; ++index) {
    const std::size_t hash = rest.find('#');
    const std::string_view one = rest.substr(0, hash);
    if (!one.empty()) {
      if (const Entry* e = line(renderer, one, text.font, info->file, text.colour, pixel_size)) {
        const double w = e->w * stretch;
        double left = vp.x + text.x * vp.scale;
        if (text.align == keno::Align::Centre)
          left -= w / 2;
        else if (text.align == keno::Align::Right)
          left -= w;
        const double top = vp.y + (text.y + index * line_step) * vp.scale;
        f(*e, left, top, w, stretch);
      }
    }
    if (hash == std::string_view::npos) break;
    rest.remove_prefix(hash + 1);
  }
  return true;
}

void TextCache::draw(SDL_Renderer* renderer, const Viewport& vp, const keno::TextDraw& text) {
  for_each_line(
      renderer, vp, text, [&](const Entry& e, double left, double top, double w, double stretch) {
        if (stretch == 1) {
          // Whole pixels keep the glyphs exactly as rasterised.
          const SDL_Rect dst{static_cast<int>(std::lround(left)),
                             static_cast<int>(std::lround(top)), e.w, e.h};
          SDL_RenderCopy(renderer, e.texture.get(), nullptr, &dst);
        } else {
          const SDL_FRect dst{static_cast<float>(left), static_cast<float>(std::round(top)),
                              static_cast<float>(w), static_cast<float>(e.h)};
          SDL_RenderCopyF(renderer, e.texture.get(), nullptr, &dst);
        }
      });
}

TextCache::Box TextCache::bounds(SDL_Renderer* renderer, const Viewport& vp,
                                 const keno::TextDraw& text) {
  Box box;
  bool any = false;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  for_each_line(renderer, vp, text,
                [&](const Entry& e, double left, double top, double w, double stretch) {
                  int l = 0, t = 0, r = 0, b = 0;
                  if (stretch == 1) {
                    l = static_cast<int>(std::lround(left));
                    t = static_cast<int>(std::lround(top));
                    r = l + e.w;
                    b = t + e.h;
                  } else {
                    // A stretched copy is drawn whole wherever any of it is;
                    // a pixel more on each side covers its filtering.
                    box.exact = false;
                    l = static_cast<int>(std::floor(left)) - 1;
                    t = static_cast<int>(std::round(top)) - 1;
                    r = static_cast<int>(std::ceil(left + w)) + 1;
                    b = static_cast<int>(std::round(top)) + e.h + 1;
                  }
                  if (!any) {
                    x1 = l, y1 = t, x2 = r, y2 = b;
                    any = true;
                    return;
                  }
                  x1 = std::min(x1, l), y1 = std::min(y1, t);
                  x2 = std::max(x2, r), y2 = std::max(y2, b);
                });
  if (any) box.rect = {x1, y1, x2 - x1, y2 - y1};
  return box;
}

void TextCache::end_paint() {
  if (entries_.size() <= max_entries) return;
  // Still too many lines (a frame that draws hundreds of different texts):
  // keep the most recently used.
  std::vector<std::uint64_t> uses;
  uses.reserve(entries_.size());
  for (const auto& kv : entries_) uses.push_back(kv.second.last_use);
  const auto cut = uses.end() - static_cast<std::ptrdiff_t>(max_entries);
  std::nth_element(uses.begin(), cut, uses.end());
  const std::uint64_t oldest_kept = *cut;
  std::erase_if(entries_, [&](const auto& kv) { return kv.second.last_use < oldest_kept; });
}

void TextCache::let_go_idle(std::uint64_t frame, std::uint64_t idle_frames, const Viewport& vp,
                            const std::vector<const keno::TextDraw*>& shown) {
  frame_ = frame;
  if (frame_ - last_check_ < std::max<std::uint64_t>(1, idle_frames / 4)) return;
  last_check_ = frame_;
  // The lines on screen are looked up, never rasterised: a line of the frame
  // on show that is not in the cache is not made for being there.
  if (vp.w > 0) {
    for (const keno::TextDraw* text : shown) {
      const keno::FontInfo* info = keno::find_font(text->font);
      if (!info || text->xscale <= 0 || text->yscale <= 0) continue;
      const int pixel_size = pixel_size_of(*info, text->yscale, vp);
      std::string_view rest = text->text;
      for (;;) {
        const std::size_t hash = rest.find('#');
        Key key{std::string(rest.substr(0, hash)), text->font, text->colour, pixel_size};
        if (auto it = entries_.find(key); it != entries_.end()) it->second.last_frame = frame_;
        if (hash == std::string_view::npos) break;
        rest.remove_prefix(hash + 1);
      }
    }
  }
  std::erase_if(entries_,
                [&](const auto& kv) { return frame_ - kv.second.last_frame > idle_frames; });
}

void TextCache::clear() {
  entries_.clear();
}

}  // namespace keno::sdl
