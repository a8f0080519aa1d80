// The game on a desktop or phone: one SdlGame, looped until it ends.
//
// Developer aids, read from the environment:
//   KENO_ASSET_DIR=DIR          the assets to use (default: beside the
//                               executable, else the source tree's)
//   KENO_SCREENSHOT_DIR=DIR     F12 saves a 960x640 PNG of the screen there
//   KENO_EXIT_AFTER_FRAMES=N    end once N game frames have run (smoke tests,
//                               measurements); N is a positive whole number,
//                               anything else is refused (empty counts as
//                               unset)
//   KENO_FRAME_SIGNAL=1         SIGUSR1 makes the game print "keno: frame N
//                               paused" or "keno: frame N running" (the game
//                               frames run so far, and whether they run now)
//                               on stdout at its next iteration (tests that
//                               must see whether frames run)
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/sdl/sdl_game.hpp"

namespace {

volatile std::sig_atomic_t frame_asked = 0;

// A positive whole number of frames, digits only.
std::optional<std::uint64_t> frame_count(std::string_view text) {
  std::uint64_t n = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

}  // namespace

int main(int, char**) {
  // A write past a limit on file size (ulimit -f) fails with EFBIG, as a full
  // disk fails: play goes on and the player is told. Left to its default,
  // SIGXFSZ would end the game at its first save.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  keno::sdl::Options options;
  options.asset_dir = keno::sdl::default_asset_dir();
  if (const char* dir = std::getenv("KENO_SCREENSHOT_DIR")) options.screenshot_dir = dir;
  // Less motion: KENO_REDUCED_MOTION set to anything but 0.
  if (const char* m = std::getenv("KENO_REDUCED_MOTION"))
    options.reduced_motion = *m && std::string_view(m) != "0";
  std::uint64_t frame_limit = 0;
  if (const char* n = std::getenv("KENO_EXIT_AFTER_FRAMES"); n && *n) {
    const auto count = frame_count(n);
    if (!count) {
      std::fprintf(stderr,
                   "keno: KENO_EXIT_AFTER_FRAMES must be a positive whole number of frames, "
                   "not \"%s\"\n",
                   n);
      return 2;
    }
    frame_limit = *count;
  }

#ifdef SIGUSR1
  if (const char* f = std::getenv("KENO_FRAME_SIGNAL"); f && *f && std::string_view(f) != "0")
    std::signal(SIGUSR1, [](int) { frame_asked = 1; });
#endif

  keno::sdl::SdlGame game(std::move(options));
  if (!game.init()) return 1;
  if (!game.save_path().empty())
    std::printf("keno: the save file is %s\n", game.save_path().c_str());
  std::fflush(stdout);
  while (game.iterate()) {
    if (frame_asked) {
      frame_asked = 0;
      std::printf("keno: frame %llu %s\n",
                  static_cast<unsigned long long>(game.app().world().frame_number()),
                  game.paused() ? "paused" : "running");
      std::fflush(stdout);
    }
    if (frame_limit > 0 && game.app().world().frame_number() >= frame_limit) break;
  }
  game.shutdown();
  return 0;
}
