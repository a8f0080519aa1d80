// The image table's pictures decoded ahead of their first draw, so that a
// frame waits only for a picture it draws and nobody has decoded yet, and the
// checks of the files' headers at launch. One scheme per platform, each in a
// file of its own that the build picks:
//
//   table_decoder_threads.cpp        a helper thread decodes beside the frames
//                                    (desktops and phones)
//   table_decoder_between_paints.cpp a few pictures are decoded between
//                                    paints (the web page, which has no
//                                    threads)
//
// The bank (image_bank.hpp) asks only what is declared here. An image is
// decoded once, by whoever comes to it first: the scheme, or the bank itself
// through take() when a frame draws it before the scheme got to it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/picture_file.hpp"

namespace keno::sdl {

class TableDecoder {
 public:
  struct Settings {
    std::filesystem::path dir;  // the pictures' folder
    Uint32 opaque_format = 0;   // of the pixels of opaque pictures
    std::vector<char> indexed;  // by image: a palette picture stays as read
  };

  // The platform's scheme; `ahead` lists the images it decodes unasked, in
  // this order, from now on.
  static std::unique_ptr<TableDecoder> make(Settings settings, std::vector<std::size_t> ahead);
  virtual ~TableDecoder() = default;

  // Whether the platform's scheme decodes beside the frames: a picture asked
  // for ahead then costs no frame whenever it is asked for. Where it does
  // not, every picture is best decoded between paints from the start.
  static bool decodes_beside_frames();

  // Checks the header of every file of the table; checks_done() says whether
  // their outcome is known yet, take_checks() waits for it: by image, empty
  // or what is wrong.
  virtual void start_checks() = 0;
  virtual bool checks_done() const = 0;
  virtual std::vector<std::string> take_checks() = 0;
  // Where the checks are the caller's to do (no helper does them), a few
  // more of them, so that a host whose one thread must not be held long
  // can spread them over its tasks; false once none is left.
  virtual bool check_some() { return false; }

  // Image `i`, decoded now unless the scheme has done it or is doing it (then
  // waited for).
  virtual DecodedPicture take(std::size_t i) = 0;
  // Image `i` decoded now, for take() to hand over as it is, where the
  // caller does the decoding (no helper does): a host whose one thread
  // must not be held long decodes a picture in one task and makes its
  // texture in the next. False when there was nothing to do here.
  virtual bool decode_now(std::size_t) { return false; }
  // Image `i`, taken, is a texture now (or failed) and its decoded pixels are
  // gone: the scheme may decode that much more.
  virtual void made(std::size_t i) = 0;
  // Images wanted soon are decoded before any other, in this order.
  virtual void prefetch(const std::vector<std::size_t>& wanted) = 0;
  // These are decoded unasked too, after those of `ahead` (their files
  // came after the launch).
  virtual void decode_ahead(const std::vector<std::size_t>& more) = 0;
  // Images decoded that nobody has taken yet. Where the scheme decodes
  // between paints, this is where it does so (the bank asks between paints).
  virtual std::vector<std::size_t> finished() = 0;
  // Nothing is left to decode ahead.
  virtual bool all_decoded() = 0;
  // Image `i` was let go: decoded afresh when next taken, or with `ahead`
  // decoded unasked again.
  virtual void forget(std::size_t i, bool ahead) = 0;

  const Settings& settings() const { return settings_; }

 protected:
  explicit TableDecoder(Settings settings) : settings_(std::move(settings)) {}
  DecodedPicture decode(std::size_t i) const {
    return decode_picture(i, settings_.dir, settings_.opaque_format, settings_.indexed[i] != 0);
  }

 private:
  Settings settings_;
};

}  // namespace keno::sdl
