// Pictures saved as PNG files: the file holds the picture painted, and a
// write that fails (a file size limit, as on a full disk) says so and leaves
// no file, neither an empty one under the picture's name nor a part of one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "platform/sdl/png_export.hpp"
#include "support/fresh_dir.hpp"

namespace {

namespace fs = std::filesystem;

class PngExport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = keno::test::fresh_dir();
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(canvas_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(canvas_);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(canvas_);
    fs::remove_all(dir_);
  }
  // A picture of 64 x 40, red with a green square at (10, 10).
  bool save(const fs::path& path) {
    return keno::sdl::export_png(
        renderer_, 64, 40,
        [this] {
          SDL_SetRenderDrawColor(renderer_, 200, 0, 0, 255);
          SDL_RenderClear(renderer_);
          SDL_SetRenderDrawColor(renderer_, 0, 180, 0, 255);
          const SDL_Rect square{10, 10, 5, 5};
          SDL_RenderFillRect(renderer_, &square);
        },
        path);
  }
  fs::path dir_;
  SDL_Surface* canvas_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

Uint32 pixel_at(SDL_Surface* s, int x, int y) {
  return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xffffffu;
}

TEST_F(PngExport, TheFileHoldsThePicturePainted) {
  const fs::path path = dir_ / "shot.png";
  ASSERT_TRUE(save(path));
  SDL_Surface* read = IMG_Load(path.c_str());
  ASSERT_NE(read, nullptr) << IMG_GetError();
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(read);
  ASSERT_NE(argb, nullptr);
  EXPECT_EQ(argb->w, 64);
  EXPECT_EQ(argb->h, 40);
  EXPECT_EQ(pixel_at(argb, 0, 0), 0xc80000u);
  EXPECT_EQ(pixel_at(argb, 12, 12), 0x00b400u);
  SDL_FreeSurface(argb);
  EXPECT_FALSE(fs::exists(dir_ / "shot.png.part"));
}

TEST_F(PngExport, AWriteThatFailsSaysSoAndLeavesNoFile) {
  const fs::path path = dir_ / "shot.png";
  {
    ::signal(SIGXFSZ, SIG_IGN);  // as the game ignores it
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit limit = before;
    limit.rlim_cur = 64;  // smaller than any PNG of the picture
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool saved = save(path);
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(saved);
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(dir_ / "shot.png.part"));

  EXPECT_FALSE(save(dir_ / "no such folder" / "shot.png"));
  EXPECT_TRUE(save(path)) << "and the next save, with room, works";
}

}  // namespace
