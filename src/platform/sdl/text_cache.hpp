// Text through SDL2_ttf, rasterised at the output's real pixel size so it is
// sharp at any window size and on high-DPI screens.
//
// Every line is rendered once into a texture and kept, keyed by its text, font,
// colour and pixel size: a text that does not change from frame to frame is
// not rasterised again. Lines that have not been drawn nor on screen for a
// while, counted in the game's frames (a still screen paints nothing, and its
// texts are still on screen), are dropped, and the cache never holds more
// than `max_entries` lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/paint_helpers.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "runtime/services.hpp"

namespace keno::sdl {

class TextCache {
 public:
  static constexpr std::size_t max_entries = 512;
  static constexpr int max_pixel_size = 400;

  // Opens every font file of the font table; one that is missing or unreadable
  // adds a message naming it to `problems`.
  void load(const std::filesystem::path& font_dir, std::vector<std::string>& problems);
  // The files of the fonts the title screen does not draw with come after
  // the launch (as ImageBank::expect_later): until arrived() they are not
  // opened, and a host that must not show a text without its font asks
  // to_come(). Call before load().
  void expect_later();
  // Their files are there now: each is opened, and one missing or
  // unreadable adds its message to `problems`.
  void arrived(std::vector<std::string>& problems);
  // The font's file has not come yet.
  bool to_come(int font) const;

  // The anchor is the top of the first line; x is the left end, centre or
  // right end of each line by the alignment; '#' starts a new line one line
  // height times the vertical scale further down.
  void draw(SDL_Renderer* renderer, const Viewport& vp, const keno::TextDraw& text);

  // The lines of `texts` (drawn into `vp`) that are not in the cache yet,
  // rasterised side by side by `helpers`, each line by one thread with a
  // face of its own opened on the file (FreeType's faces are one thread's
  // each; the same pixels as line() rasterises). Lines whose font's file
  // has not come, and a frame of fewer than two new lines, are left to
  // draw() and bounds().
  void rasterise_beside(SDL_Renderer* renderer, const Viewport& vp,
                        const std::vector<const keno::TextDraw*>& texts, PaintHelpers& helpers);

  // Opens one more face for a helper of rasterise_beside() (`workers` the
  // threads it will be given, the caller among them), so that a screen's
  // entry does not wait for their set-up; false once all are open.
  bool open_one_beside(int workers);

  // The output pixels that draw may touch (empty when it draws nothing), and
  // whether every line is a plain copy (not stretched), which drawn clipped
  // gives exactly the pixels it gives drawn whole.
  struct Box {
    SDL_Rect rect{0, 0, 0, 0};
    bool exact = true;
  };
  Box bounds(SDL_Renderer* renderer, const Viewport& vp, const keno::TextDraw& text);

  // Call once per painted frame: keeps the cache within `max_entries`.
  void end_paint();
  // Call between frames with the game's frame number and the texts of the
  // frame on screen (drawn into `vp`), in use whether painted again or not:
  // every `idle_frames / 4` frames the lines idle for `idle_frames` go.
  void let_go_idle(std::uint64_t frame, std::uint64_t idle_frames, const Viewport& vp,
                   const std::vector<const keno::TextDraw*>& shown);

  // Cache statistics, for tests and for the developer.
  std::size_t size() const { return entries_.size(); }
  std::uint64_t rasterised() const { return rasterised_; }
  void clear();

 private:
  struct Key {
    std::string text;
    int font;
    std::uint32_t colour;
    int pixel_size;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    TexturePtr texture;
    int w = 0, h = 0;
    std::uint64_t last_frame = 0;  // the game's frame that last drew or showed it
    std::uint64_t last_use = 0;    // order of use, across paints and within one
  };

  TTF_Font* font_at(std::string_view file, int pixel_size);
  // A line in `colour` (0xRRGGBB) from `font`, null when it cannot be drawn;
  // safe on any thread with a face of its own.
  static SurfacePtr rendered(TTF_Font* font, const std::string& text, std::uint32_t colour);
  // The cache's entry for a line just rendered (null: one that cannot be
  // drawn), made a texture and marked used now.
  Entry entry_of(SDL_Renderer* renderer, SurfacePtr surface);
  const Entry* line(SDL_Renderer* renderer, std::string_view text, int font, std::string_view file,
                    std::uint32_t colour, int pixel_size);
  // Each line of `text` where it is drawn: its entry and its left and top
  // edges in output pixels; returns false when nothing can be drawn.
  template <class F>
  bool for_each_line(SDL_Renderer* renderer, const Viewport& vp, const keno::TextDraw& text, F&& f);

  // Opens `file` to check it; false, with the message
  // in `problems`, when it is missing or unreadable.
  bool check_file(const std::string& file, int pixel_size, std::vector<std::string>& problems);

  std::filesystem::path font_dir_;
  bool later_ = false;  // the files not on the title come later, and are not here yet
  // One open font per file, set to each pixel size as a line needs it: a
  // font opened afresh costs its first line some 0.5 ms more (FreeType's
  // and HarfBuzz's set-up of the face), at every size a window draws.
  struct OpenFont {
    FontPtr font;
    int pixel_size = 0;
  };
  using Fonts = std::map<std::string, OpenFont, std::less<>>;  // by file
  Fonts fonts_;
  // The faces of the helpers that rasterise beside the paint, by worker
  // (the caller, worker 0, uses fonts_).
  std::vector<Fonts> helper_fonts_;
  TTF_Font* font_at(Fonts& fonts, std::string_view file, int pixel_size);
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::uint64_t frame_ = 0;       // the game's, as last told
  std::uint64_t last_check_ = 0;  // the frame idle lines were last looked for
  std::uint64_t uses_ = 0;
  std::uint64_t rasterised_ = 0;
};

}  // namespace keno::sdl
