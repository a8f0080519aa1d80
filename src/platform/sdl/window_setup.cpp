#include "platform/sdl/window_setup.hpp"

#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__) && !defined(__IPHONEOS__)
#include <SDL_opengl.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace keno::sdl {

namespace {

// OpenGL drawn by the CPU (llvmpipe: a virtual machine, Xvfb, no GPU driver)
// costs more than a whole core for what SDL's own software renderer does with
// a tenth of one. Unless the user chose a renderer, such a one is swapped.
bool on_software_opengl(SDL_Renderer* renderer) {
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__) || defined(__IPHONEOS__)
  (void)renderer;
  return false;
#else
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  const std::string_view name = info.name;
  if (name != "opengl" && name != "opengles2") return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const auto* gl = reinterpret_cast<const char*>(get_string(GL_RENDERER));
  if (!gl) return false;
  const std::string_view gl_renderer = gl;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (gl_renderer.find(soft) != std::string_view::npos) return true;
  return false;
#endif
}

// A Linux machine without a GPU device node draws OpenGL on the CPU for sure:
// take the software renderer at once and skip loading a GL stack (a tenth of
// a second and some 60 MB) only to find that out.
bool no_graphics_device() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
  std::error_code ec;
  return !std::filesystem::exists("/dev/dri", ec);
#else
  return false;
#endif
}

// SDL matches drivers' names in any case.
bool same_driver(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool unseen_by_default(std::string_view current, const char* asked) {
  if (!same_driver(current, "offscreen") && !same_driver(current, "dummy")) return false;
  // SDL tries only the drivers named, in order, so one that shows nothing
  // can be in use only when it was named itself.
  std::string_view names = asked ? asked : "";
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    const std::string_view name = names.substr(0, comma);
    if (same_driver(name, current)) return false;
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  return true;
}

void fit_to_display(int& w, int& h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const double room = std::min(usable.w * 0.9 / w, usable.h * 0.9 / h);
  if (room >= 1) return;
  w = static_cast<int>(w * room);
  h = static_cast<int>(h * room);
}

RendererPtr open_renderer(SDL_Window* window) {
  RendererPtr renderer;
  const auto software_renderer = [&] {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
  };
  if (no_graphics_device()) {
    software_renderer();
  } else {
    renderer.reset(SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
    if (renderer && on_software_opengl(renderer.get())) {
      renderer.reset();
      software_renderer();
    }
  }
  // Where there is no accelerated renderer (the dummy video driver) the
  // software one does.
  if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, 0));
  return renderer;
}

}  // namespace keno::sdl
