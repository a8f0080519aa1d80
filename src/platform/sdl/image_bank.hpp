// The images of the image table as textures: assets/images/<name>.png, a
// horizontal strip of `frames` frames of width x height each.
//
// Every image is held once, as its texture, for as long as the game's table
// says it may be drawn (keno::Residency). At start only the files' headers
// are checked; an image is decoded when it is first drawn, or before that by
// the platform's decoding scheme (table_decoder.hpp), so that the first frame
// waits only for its own images. A screen's picture (a background) is read
// when its screen is shown (a few milliseconds, inside the frame) and let go
// with the first of the game's frames on screen that does not show it,
// painted or not: before the next screen's is read, so that two are never
// held. A draw's pictures (the win show's, the result marker's) are decoded
// ahead once the game says a draw begins, seconds before any result, the
// largest first, and each let go `idle_frames` after the draw ended once
// nothing draws it, or at once when nothing drew it from the draw's
// beginning to the frame after its end (a lost game: no show comes).
//
// On SDL's software renderer a scaled copy costs several times a plain one,
// and a window of another size than 960x640 would scale every image every
// frame. There an image drawn at its own size is scaled as it is painted,
// only the pixels painted (smooth_scale.hpp: the pixels a scaled copy would
// have, part by part), from its decoded pixels: no scaled copy is held, and
// a partial paint scales only its areas. Opaque images are kept in the
// window's own pixel format there, so that copying one is a plain copy.
// At scale 1 there a palette picture is held as its indices, a byte a
// pixel, not as a texture of four: each paint expands the indices of the
// pixels it paints into a scratch texture and copies that. At other scales
// the parts a paint scales are queued, across draws, and scaled side by side
// by helper threads (paint_helpers.hpp), each into a scratch texture of its
// own, then copied in the order they were drawn: the painter flushes the
// queue before it draws anything else, or changes the clip. Into the window
// itself the helpers copy the parts too, each straight into the window's
// pixels with SDL's own copy (the renderer's, so the same pixels), a part
// only after every earlier part of its queue that it overlaps. In a window
// larger than the logical screen the screens' pictures are decoded ahead and held, as a byte a
// pixel (some 5 MB, beside the 10 to 40 MB of such a window's own pixels), so that entering a
// screen scales its picture without waiting for it to be read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/paint_helpers.hpp"
#include "platform/sdl/picture_file.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/smooth_scale.hpp"
#include "runtime/image_table.hpp"

namespace keno::sdl {

class TableDecoder;

class ImageBank {
 public:
  ImageBank();
  ~ImageBank();
  ImageBank(ImageBank&&) noexcept;
  ImageBank& operator=(ImageBank&&) noexcept;

  // Checks every image of the table. A file that is missing, not a PNG or not
  // the size the table gives adds a message naming it to `problems`; the
  // image then draws as nothing. Textures made before are let go. Where
  // there are threads the files are checked on one while the first frames
  // are painted, and their messages come with finish_checks().
  void load(SDL_Renderer* renderer, const std::filesystem::path& image_dir,
            std::vector<std::string>& problems);
  // Waits for the checks of the last load and adds their messages.
  void finish_checks(std::vector<std::string>& problems);
  // Does a few more of those checks where no helper does them
  // (TableDecoder::check_some); false once none is left.
  bool check_some();

  // Images whose files come after the launch (a web page downloads them
  // while its first screen shows). Until arrived() they are not checked, not
  // decoded and draw as nothing; a host that must not show a frame without
  // them asks to_come(). Call before load(); later loads keep them so.
  void expect_later(std::span<const int> images);
  // Their files are there now: their headers are checked (what is wrong
  // goes to `problems`, and that image draws as nothing) and they are
  // decoded as the others are.
  void arrived(std::vector<std::string>& problems);
  bool to_come(int image) const {
    return image >= 0 && static_cast<std::size_t>(image) < to_come_.size() &&
           to_come_[static_cast<std::size_t>(image)] != 0;
  }

  // Frame `frame` (wrapped to the strip) with its top-left corner at logical
  // (x, y); a negative scale mirrors the image about that corner.
  void draw(SDL_Renderer* renderer, const Viewport& vp, int image, int frame, double x, double y,
            double xscale, double yscale);

  // Frame 0 of image `image` stretched smoothly over `dst` (output pixels):
  // art made to be drawn scaled up (a screen's surround), by the renderer.
  void draw_stretched(SDL_Renderer* renderer, int image, const SDL_Rect& dst);

  // The output pixels such a draw may touch (empty when it draws nothing), and
  // whether it is a plain copy, which drawn clipped gives exactly the pixels
  // it gives drawn whole, and whether it is an opaque one, which hides all
  // that was painted under it.
  struct Box {
    SDL_Rect rect{0, 0, 0, 0};
    bool exact = true;
    bool opaque = false;
  };
  Box bounds(const Viewport& vp, int image, int frame, double x, double y, double xscale,
             double yscale);

  // Call once per painted frame: textures are made of some of what was
  // decoded ahead.
  void end_paint(SDL_Renderer* renderer);
  // Scales and copies the parts queued by draw(): call before anything but
  // draw() paints, and before the clip or the target changes.
  void flush_parts(SDL_Renderer* renderer);
  // Call between frames with the game's frame number and the images of the
  // frame on screen (in use, whether painted again or not): the pictures no
  // longer held by their residency are let go. Returns whether any was.
  bool let_go_idle(std::uint64_t frame, const std::vector<int>& on_screen);
  // The game's word on its draws (keno::Host): a draw's pictures are decoded
  // ahead from its beginning and may go once it has ended.
  void draw_begins();
  void draw_ends();
  // Makes textures of up to `at_most` images the helpers have decoded, so
  // that none waits for its first draw (call between frames).
  void adopt_decoded(SDL_Renderer* renderer, std::size_t at_most);

  // Makes image `image` ready for the window's scale now, as a decoding
  // ahead would (see adopt_decoded), unless it is held already, failed or
  // is still to come; true when it did. Where the decoding is the caller's
  // (TableDecoder::decode_now), the first call only decodes it and the next
  // makes it ready.
  bool prepare(int image);

  // The scale of the window (output pixels per logical unit): images
  // decoded ahead are made ready for it.
  void set_window_scale(double scale) { window_scale_ = scale; }

  // Whether image `image` is held now, as a texture or as pixels (tests).
  bool holds(int image) const {
    if (image < 0 || static_cast<std::size_t>(image) >= images_.size()) return false;
    const Image& img = images_[static_cast<std::size_t>(image)];
    return img.texture != nullptr || img.pixels != nullptr;
  }
  // The helpers that scale beside the paint, once started (the first
  // picture scaled as painted starts them), else null: others may share
  // them between paints.
  PaintHelpers* paint_helpers() {
    return helpers_ && helpers_->workers() > 1 ? helpers_.get() : nullptr;
  }
  // Parts the helpers copied straight into the window's pixels (tests).
  std::uint64_t parts_copied_into_window() const { return copied_into_window_; }
  // Images about to be drawn for the first time: the helpers decode them
  // before any other, side by side.
  void prefetch(const std::vector<int>& images);
  // Waits until everything decoded ahead is decoded and made a texture of
  // (benchmarks).
  void finish_decoding();

  // The most pixels scaled at once, the size of a scratch texture.
  static constexpr int scale_tile = 256;
  // Parts scaled side by side before they are copied, per thread that
  // scales: each has a scratch texture of its own (256 KB).
  static constexpr int parts_per_worker = 2;
  // Parts queued at most when the helpers copy them into the window: each
  // is copied as soon as it is scaled, into room of its thread's own, so a
  // queue is bounded only to keep the order between them cheap to find.
  static constexpr std::size_t parts_into_window = 128;
  // The fewest pixels queued that go to the helpers: two whole parts.
  static constexpr long parts_beside_from = 2L * scale_tile * scale_tile;
  // Half a second of the game's frames: a draw's pictures are held that long
  // after the show (a player who starts the next draw at once keeps them),
  // and no longer, so that they are gone before the next screen's pictures
  // and texts are made, should the player leave.
  static constexpr std::uint64_t idle_frames = 30;
  // Textures made of what was decoded ahead, at most, between two frames.
  static constexpr std::size_t adopt_at_once = 16;

 private:
  struct Image {
    TexturePtr texture;  // drawn by the renderer (at scale 1, scaled, stretched)
    // Of a palette picture held as its indices, the frames drawn by the
    // renderer (scaled, mirrored), each its own texture: a show's banner
    // draws two frames of its six.
    std::vector<TexturePtr> frame_textures;
    SurfacePtr pixels;               // scaled as painted, part by part
    SurfacePtr pixels_source;        // holds what `pixels` shows, where it only shows it
    std::vector<Uint32> palette;     // of `pixels` when it is a palette picture
    std::vector<char> empty_frames;  // wholly transparent: nothing to draw
    bool opaque = false;             // every pixel opaque, copied unblended
    keno::Residency residency = keno::Residency::Always;
    bool failed = false;         // could not be decoded: draws nothing
    std::uint64_t last_use = 0;  // the last frame that drew it
  };
  // Own: drawn at its own size at scale 1 on the software renderer, a
  // palette picture's indices, any other picture's texture.
  enum class Form { Texture, Pixels, Own };

  // The image held in `form`, decoded now if no helper has done it.
  Image* ready(int image, SDL_Renderer* renderer, Form form);
  void adopt(Image& img, std::size_t i, DecodedPicture& d, SDL_Renderer* renderer, Form form);
  // Whether images drawn at their own size at this scale are scaled as painted.
  bool scales_parts(double scale) const;
  // The form an image drawn at its own size at this scale is held in.
  Form own_size_form(double scale) const;
  // The 32-bit format a palette picture's colours are expanded into.
  Uint32 expanded_format(bool opaque) const;
  // Frame `frame` of an image held as pixels, painted over `dst` part by
  // part through a scratch texture: scaled, or a palette picture's indices
  // expanded where `dst` is the frame's own size.
  void draw_parts(SDL_Renderer* renderer, Image& img, const keno::ImageInfo& info, int frame,
                  const SDL_Rect& dst);
  // Scratch texture `slot` of that format (one per part scaled at once).
  SDL_Texture* scratch_for(SDL_Renderer* renderer, Uint32 format, int slot = 0);
  // Frame `frame` of a palette picture held as its indices, as a texture.
  SDL_Texture* frame_texture(SDL_Renderer* renderer, Image& img, const keno::ImageInfo& info,
                             int frame);
  // Whether the parts this bank scales go to helpers (started at the first
  // part scaled: never in a window of the logical screen's own size).
  bool scales_beside();
  // The window's own pixels where queued parts may be copied straight into
  // them: the software renderer painting into its window, unscaled and
  // unmoved by a viewport; else null.
  SDL_Surface* window_pixels(SDL_Renderer* renderer) const;
  // flush_parts() into those pixels, each part copied by the thread that
  // scaled it; false, having done nothing, when they cannot be seen so.
  bool flush_parts_into(SDL_Renderer* renderer, SDL_Surface& window);
  // Whether the screens' pictures are decoded ahead and held (see above).
  bool holds_screens() const { return scales_parts(window_scale_) && window_scale_ > 1; }
  bool idle(const Image& img) const;
  void release(Image& img);

  std::vector<Image> images_;  // by image-table index
  std::vector<char> to_come_;  // by image-table index: its file comes later
  std::filesystem::path dir_;  // of the last load
  std::unique_ptr<TableDecoder> decoder_;
  bool checks_pending_ = false;       // of the last load, not yet taken
  SDL_Renderer* renderer_ = nullptr;  // of the last load
  bool software_ = false;
  bool parts_match_ = false;  // smooth_scale gives SDL's pixels here
  double window_scale_ = 1;
  // What a part is scaled into before it is copied, by pixel format.
  struct Scratch {
    Uint32 format;
    int slot;
    TexturePtr texture;
  };
  std::vector<Scratch> scratch_;
  ScaleScratch scale_scratch_;
  // Started with the first picture scaled as painted (never in a window of
  // the logical screen's own size); a scratch of each worker's own.
  std::unique_ptr<PaintHelpers> helpers_;
  std::vector<ScaleScratch> helper_scratch_;
  // A part queued: `tile` (output pixels) of `source` scaled to `dst`.
  struct Part {
    ScaleSource source;
    SDL_Rect dst;
    SDL_Rect tile;
    Uint32 format;
    SDL_BlendMode blend;
  };
  std::vector<Part> queued_;
  // A thread's room for copying parts into the window: the part it scaled,
  // seen as a surface of each format and blend it is copied in (set once,
  // so that SDL keeps each one's way of copying), and a view of the
  // window's pixels of its own (SDL notes on a surface what is copied into
  // it, which two threads must not do at once).
  struct Writer {
    std::vector<Uint32> part;
    struct From {
      Uint32 format;
      SDL_BlendMode blend;
      SurfacePtr surface;
    };
    std::vector<From> from;
    SurfacePtr window;
    SDL_Surface* from_surface(Uint32 format, SDL_BlendMode blend);
  };
  std::vector<Writer> writers_;  // by worker
  // The window's pixels the writers' views show.
  const void* viewed_pixels_ = nullptr;
  int viewed_w_ = 0, viewed_h_ = 0, viewed_pitch_ = 0;
  Uint32 viewed_format_ = 0;
  std::uint64_t copied_into_window_ = 0;
  std::uint64_t frame_ = 0;       // the game's, as last told
  std::uint64_t last_check_ = 0;  // the frame pictures were last let go at
  bool draw_on_ = false;
  std::uint64_t draw_began_ = 0;  // the frame the last draw began
  std::uint64_t draw_ended_ = 0;  // the frame the last draw ended
};

}  // namespace keno::sdl
