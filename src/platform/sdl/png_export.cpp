#include "platform/sdl/png_export.hpp"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sdl/sdl_handles.hpp"

namespace keno::sdl {

namespace {

// SDL_image writes through an SDL_RWops and does not look at what a write
// returns, so a full disk or a file size limit would leave an empty or cut
// PNG behind and call it saved. The PNG is made in memory instead, then
// written beside its name and renamed into place once all of it is written.
std::optional<std::vector<unsigned char>> encode_png(SDL_Surface* pixels) {
  std::vector<unsigned char> bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return std::nullopt;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
    auto* out = static_cast<std::vector<unsigned char>*>(r->hidden.unknown.data1);
    const auto* from = static_cast<const unsigned char*>(data);
    out->insert(out->end(), from, from + size * count);
    return count;
  };
  rw->close = [](SDL_RWops* r) -> int {
    SDL_FreeRW(r);
    return 0;
  };
  rw->hidden.unknown.data1 = &bytes;
  if (IMG_SavePNG_RW(pixels, rw, 1) != 0 || bytes.empty()) return std::nullopt;
  return bytes;
}

// The file whole at `path`, or the reason it could not be; nothing is left
// behind by a write that failed.
std::string write_whole(const std::filesystem::path& path,
                        const std::vector<unsigned char>& bytes) {
  std::filesystem::path part = path;
  part += ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) return std::strerror(errno);
  errno = 0;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  const int write_errno = errno;
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !closed) {
    std::filesystem::remove(part, ec);
    return std::strerror(write_errno ? write_errno : EIO);
  }
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return ec.message();
  }
  return {};
}

}  // namespace

bool export_png(SDL_Renderer* renderer, int w, int h, const std::function<void()>& paint,
                const std::filesystem::path& path) {
  if (w <= 0 || h <= 0) return false;
  TexturePtr target(
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!target || !pixels || SDL_SetRenderTarget(renderer, target.get()) != 0) {
    std::fprintf(stderr, "keno: cannot make a picture: %s\n", SDL_GetError());
    return false;
  }
  paint();
  const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         pixels->pixels, pixels->pitch) == 0;
  SDL_SetRenderTarget(renderer, nullptr);
  const std::optional<std::vector<unsigned char>> png =
      read ? encode_png(pixels.get()) : std::nullopt;
  if (!png) {
    std::fprintf(stderr, "keno: cannot save %s: %s\n", path.c_str(), SDL_GetError());
    return false;
  }
  if (const std::string problem = write_whole(path, *png); !problem.empty()) {
    std::fprintf(stderr, "keno: cannot save %s: %s\n", path.c_str(), problem.c_str());
    return false;
  }
  return true;
}

std::filesystem::path next_screenshot_path(const std::filesystem::path& dir, int& count) {
  std::error_code ec;
  std::filesystem::path path;
  do {
    char name[32];
    std::snprintf(name, sizeof name, "keno-%04d.png", ++count);
    path = dir / name;
  } while (std::filesystem::exists(path, ec));
  return path;
}

}  // namespace keno::sdl
