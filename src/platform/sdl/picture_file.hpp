// A picture of the image table read from its file, assets/images/<name>.png,
// into pixels ready for a texture. Touches no renderer (but the two calls that
// make textures), so pictures can be read on any thread, side by side.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/sdl_handles.hpp"
#include "runtime/image_table.hpp"

namespace keno::sdl {

std::filesystem::path picture_path(const std::filesystem::path& dir, std::size_t image);

// Bytes of one frame decoded, and of every frame of the strip.
std::size_t frame_bytes(const keno::ImageInfo& info);
std::size_t picture_bytes(const keno::ImageInfo& info);

// The file is there, is a PNG and has the size of its table entry, read from
// its header alone: empty, or what is wrong, naming the file.
std::string check_picture_file(const std::filesystem::path& path, const keno::ImageInfo& info);

struct DecodedPicture {
  SurfacePtr pixels;
  // A palette picture left as it was read (its palette's alphas its own), to
  // be expanded straight into its texture (pixels is then empty).
  SurfacePtr indexed;
  SurfacePtr source;  // holds the pixels `pixels` shows, where it only shows them
  bool opaque = false;
  std::vector<char> empty_frames;  // wholly transparent frames
  std::string problem;             // why it could not be read, naming the file
};

// Image `image` of the table, read from `dir`: ARGB8888 pixels, or
// `opaque_format` when no pixel is see-through; with `leave_indexed` a palette
// picture stays as read, but one whose only see-through colour is a single
// wholly transparent one.
DecodedPicture decode_picture(std::size_t image, const std::filesystem::path& dir,
                              Uint32 opaque_format, bool leave_indexed = false);

// A palette picture as 32-bit pixels of `format` (ARGB8888 where it has
// see-through pixels, and then the same pixels PNG decoding gives).
SurfacePtr expand(SDL_Surface& indexed, Uint32 format);
// A palette picture expanded straight into a texture of its own (the
// software renderer's textures are plain pixels: no second copy of the
// picture is made and thrown away). Null when the renderer cannot.
TexturePtr expanded_texture(SDL_Renderer* renderer, SDL_Surface& indexed, Uint32 format);

}  // namespace keno::sdl
