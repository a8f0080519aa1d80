// Paints a kept frame (a DisplayList) with SDL_Renderer into the current
// render target: the window, or a texture for a screenshot.
//
// Into the window of the software renderer, whose picture stays in place
// between presents, a frame is painted only where it differs from the one
// painted before: every command of either frame that changed marks its
// pixels, and there the new frame is painted again, clipped. A clipped plain
// copy gives exactly the pixels of a whole one; a scaled or stretched draw
// that a marked area touches widens the area to take it whole. The picture
// is the same as a whole paint's, pixel for pixel. On the GPU renderers,
// whose buffers do not keep the last picture, every paint is whole, unless
// the host keeps the window's picture (a web page's canvas): there every
// draw cut by the GPU's scissor gives the pixels it gives whole.
//
// An area painted again with the very same commands (a hit overlay turning
// through its frames over its cell) comes out the same pixels: once such an
// area has been seen twice its pixels are kept, and from then on copied
// instead of painted. Where the window's pixels cannot be kept so (a GPU
// renderer), such an area is at least named, for a host that copies the
// picture elsewhere and can keep the pixels there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/display_list.hpp"
#include "platform/sdl/image_bank.hpp"
#include "platform/sdl/text_cache.hpp"
#include "runtime/frame.hpp"
#include "runtime/image_table.hpp"

namespace keno::sdl {

class Painter {
 public:
  // Loads the images and fonts under `asset_dir`; every file that is missing
  // or wrong adds a message to `problems`. `window_kept`: the window of a GPU
  // renderer keeps its picture between presents too (a web page's canvas
  // made with preserveDrawingBuffer), so it is painted in part as well.
  void load(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
            std::vector<std::string>& problems, bool window_kept = false);
  // load() in two halves, the images first.
  void load_images(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
                   std::vector<std::string>& problems, bool window_kept = false);
  void load_fonts(const std::filesystem::path& asset_dir, std::vector<std::string>& problems);

  // Waits for what load() left to finish and adds its messages.
  void finish_loading(std::vector<std::string>& problems) { images_.finish_checks(problems); }

  // Makes every texture anew after the renderer lost them.
  void reload(SDL_Renderer* renderer, const std::filesystem::path& asset_dir,
              std::vector<std::string>& problems);

  // Whether painting the frame needs a picture whose file has not come yet
  // (ImageBank::expect_later): itself, or the surround of its backdrop; or
  // a font whose file has not (TextCache::expect_later).
  bool awaits(const DisplayList& frame) const;

  // The frame's images not decoded yet are decoded side by side before it is
  // painted (the first frame: they are its launch's longest wait).
  void prefetch(const DisplayList& frame);
  // Makes one more of the pictures (decoded, as a texture) and texts
  // (rasterised) that painting the frame in `vp` will need, as the paint
  // would make it; false, having made nothing, once there is none left.
  // Called until then with the same frame, it spreads the work of a paint
  // with nothing made yet (the first frame's) over as many calls.
  bool prepare(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame);
  // Between the game's frames, `frame` the number of the last, `shown` its
  // drawing: pictures and texts it has not drawn for a while are let go (see
  // ImageBank::let_go_idle), whether anything was painted meanwhile or not.
  void let_go_idle(std::uint64_t frame, const DisplayList& shown);

  // Paints the frame inside `vp`, clipped to it, and the bars beside it:
  // the screen's surround where its backdrop has one, else black.
  void paint(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame);

  // Paints the frame into the window (the current target must be the
  // window), only what changed since the last call where the renderer keeps
  // the window's picture. `whole`: the window's picture is not that of the
  // last call (resized, uncovered, painted over by someone else).
  void paint_window(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame,
                    bool whole);

  TextCache& text_cache() { return text_; }
  // Areas copied from their kept pixels instead of painted (for tests).
  std::uint64_t kept_area_copies() const { return kept_copies_; }
  static constexpr std::size_t kept_area_bytes = 1 << 20;  // at most, all together
  ImageBank& images() { return images_; }
  // Paints of the window that were partial, and whole (for tests).
  std::uint64_t partial_paints() const { return partial_paints_; }
  std::uint64_t whole_paints() const { return whole_paints_; }
  // Where the last paint_window changed the window's pixels: the whole
  // window, or only its painted areas (which may be none).
  bool painted_whole() const { return painted_whole_; }
  // The frame last painted into the window: the one on screen.
  const DisplayList& window_frame() const { return window_frame_; }
  const std::vector<SDL_Rect>& painted_areas() const { return painted_; }
  // One for each of painted_areas(): a number that names its pixels, the
  // same at every sight of the area painted with the same commands, and
  // never given to other pixels, even after the window is resized.
  const std::vector<std::uint32_t>& painted_names() const { return names_; }
  // The same, but 0 at the first sight: most areas (a ball falling) never
  // come again.
  const std::vector<std::uint32_t>& painted_repeats() const { return repeats_; }

 private:
  struct Box {
    SDL_Rect rect;
    bool exact;
    bool opaque;  // covers all of `rect` with its own pixels
  };
  Box bounds(SDL_Renderer* renderer, const Viewport& vp, const DrawCommand& command);
  void draw(SDL_Renderer* renderer, const Viewport& vp, const DrawCommand& command);
  // The areas to paint again, or false when a whole paint is as cheap.
  // Fills in the boxes of the frame on the way; a command met again keeps
  // its box when `reuse_boxes`.
  bool changed_areas(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame,
                     bool reuse_boxes, std::vector<SDL_Rect>& areas);
  // The last command of the frame that hides all of `area` under its own
  // pixels: nothing before it need be painted there. 0 when there is none.
  std::size_t first_seen(const SDL_Rect& area) const;
  // A paint of the whole target; with `seen_from` k > 0, command k - 1 covers
  // the whole picture and those before it are not painted.
  void paint_whole(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame,
                   std::size_t seen_from);
  // The image drawn in the bars beside `frame`, -1 for black: the surround
  // of the backdrop it draws first over the whole logical screen.
  int surround_of(const DisplayList& frame) const;
  void paint_bars(SDL_Renderer* renderer, const Viewport& vp, int surround);
  // The number that names the area's pixels (see painted_names());
  // `again`: the same commands painted it before.
  std::uint32_t name_of(const SDL_Rect& area, std::size_t key,
                        const std::vector<DrawCommand>& commands,
                        const std::vector<std::size_t>& shown, bool& again);
  void paint_area(SDL_Renderer* renderer, const Viewport& vp, const DisplayList& frame,
                  const SDL_Rect& area);
  void keep_area(SDL_Renderer* renderer, const SDL_Rect& area, std::uint32_t repeat);
  void forget_kept_areas();

  ImageBank images_;
  TextCache text_;
  struct SurroundArt {
    int art = -1;
    int margin_x = 0, margin_y = 0;
  };
  std::vector<SurroundArt> surround_by_image_;  // by image-table index
  // What the window's bars show, where its picture is kept: painted again
  // only when that changes.
  int bars_shown_ = -2;             // -2: not known
  bool helper_faces_open_ = false;  // the text cache's faces for the helpers
  std::size_t prepared_ = 0;        // prepare()'s place: 0 the bars, k command k - 1
  bool prepare_again_ = false;      // its picture there is asked for once more
  Viewport bars_vp_;
  bool keeps_picture_ = false;     // the renderer's window keeps its picture between presents
  bool clipped_is_whole_ = false;  // every draw cut by a clip gives the pixels of a whole one
  // The last frame painted into the window, where and its boxes.
  DisplayList window_frame_;
  std::vector<Box> window_boxes_;
  Viewport window_vp_;
  bool window_valid_ = false;
  std::vector<Box> boxes_;                              // of the frame being painted
  std::vector<int> on_screen_;                          // the images of the frame shown, when asked
  std::vector<const keno::TextDraw*> texts_on_screen_;  // and its texts
  std::vector<SDL_Rect> painted_;
  std::vector<std::uint32_t> names_;    // of painted_
  std::vector<std::uint32_t> repeats_;  // of painted_
  bool painted_whole_ = true;
  // An area's pixels, by the number of its repeats.
  struct KeptArea {
    SDL_Rect area;
    std::uint32_t repeat;
    TexturePtr pixels;
    std::uint64_t last_use;
  };
  std::vector<KeptArea> kept_;
  std::size_t kept_bytes_ = 0;
  static constexpr std::uint64_t kept_idle_paints = 60;  // unused so long, they make room
  // Areas painted lately with what painted them, to know them again; the
  // least lately seen make room.
  struct SeenArea {
    SDL_Rect area;
    std::size_t key;
    std::vector<DrawCommand> commands;
    std::uint32_t name;
    std::uint64_t last_use;
  };
  std::vector<SeenArea> seen_;
  static constexpr std::size_t seen_areas = 128;
  std::uint32_t last_name_ = 0;
  Uint32 window_format_ = 0;  // of the window's pixels; 0: none are kept
  std::uint64_t kept_copies_ = 0;
  static constexpr std::uint64_t box_refresh_paints = 30;
  std::uint64_t paints_ = 0;
  std::uint64_t partial_paints_ = 0;
  std::uint64_t whole_paints_ = 0;
};

}  // namespace keno::sdl
