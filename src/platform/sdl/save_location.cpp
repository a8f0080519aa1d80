#include "platform/sdl/save_location.hpp"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/posix/file_storage.hpp"
#include "platform/sdl/memory_storage.hpp"

namespace keno::sdl {

namespace {

#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
constexpr bool xdg_platform = true;
#else
constexpr bool xdg_platform = false;
#endif

// A save file that can never be written: there is no folder for it. Reading
// finds nothing, so the game starts afresh, and every write says why it
// failed.
class NowhereStorage final : public keno::IniFile {
 public:
  explicit NowhereStorage(std::string why) : why_(std::move(why)) {}
  std::optional<std::string> read() override { return std::nullopt; }
  bool replace(std::string_view) override { return false; }
  std::string write_problem() const override { return why_; }

 private:
  std::string why_;
};

// Says on stderr when writes of the file start to fail and when they work
// again, not at every write.
class ReportingStorage final : public keno::IniFile {
 public:
  ReportingStorage(std::unique_ptr<keno::IniFile> file, std::filesystem::path path)
      : file_(std::move(file)), path_(std::move(path)) {}
  std::optional<std::string> read() override {
    std::optional<std::string> text = file_->read();
    if (const std::string kept = file_->set_aside_name(); !kept.empty())
      std::fprintf(stderr, "keno: %s could not be read; it was kept as %s\n", path_.c_str(),
                   (path_.parent_path() / kept).c_str());
    return text;
  }
  bool replace(std::string_view text) override {
    const bool replaced = file_->replace(text);
    if (!replaced && !failing_) {
      std::fprintf(stderr,
                   "keno: progress cannot be saved in %s: %s; play goes on without saving\n",
                   path_.c_str(), file_->write_problem().c_str());
    } else if (replaced && failing_) {
      std::fprintf(stderr, "keno: progress is saved again in %s\n", path_.c_str());
    }
    failing_ = !replaced;
    return replaced;
  }
  std::string write_problem() const override { return file_->write_problem(); }
  std::string set_aside_name() const override { return file_->set_aside_name(); }

 private:
  std::unique_ptr<keno::IniFile> file_;
  std::filesystem::path path_;
  bool failing_ = false;
};

bool absolute(const char* path) {
  return path && path[0] == '/';
}

// Makes every missing folder of `dir`, private to the user as SDL makes its
// pref path. A failure shows at the first write, with its reason.
void make_private_folders(const std::filesystem::path& dir) {
  std::filesystem::path so_far;
  for (const auto& part : dir) {
    so_far /= part;
    if (::mkdir(so_far.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

}  // namespace

std::optional<std::filesystem::path> xdg_data_home(const char* xdg_data_home, const char* home) {
  if (absolute(xdg_data_home)) return std::filesystem::path(xdg_data_home);
  if (absolute(home)) return std::filesystem::path(home) / ".local" / "share";
  return std::nullopt;
}

SaveStorage open_save_storage(const std::filesystem::path& save_dir, bool memory_only,
                              const char* name) {
  // Said once, for the save file; the files beside it share its folder.
  const bool main_file = std::string_view(name) == "savedata.ini";
  if (memory_only) return {std::make_unique<MemoryStorage>(), {}};
  std::filesystem::path dir = save_dir;
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  } else if (xdg_platform) {
    const auto base = xdg_data_home(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!base) {
      if (main_file)
        std::fprintf(stderr,
                     "keno: no folder for the save file (neither XDG_DATA_HOME nor HOME is an "
                     "absolute path); progress cannot be saved\n");
      return {std::make_unique<NowhereStorage>("there is no home folder"), {}};
    }
    dir = *base / "keno" / "keno";
    make_private_folders(dir);
  } else {
    char* pref = SDL_GetPrefPath("keno", "keno");
    if (!pref) {
      if (main_file)
        std::fprintf(stderr, "keno: no folder for the save file (%s); progress cannot be saved\n",
                     SDL_GetError());
      return {std::make_unique<NowhereStorage>("there is no folder for it"), {}};
    }
    dir = pref;
    SDL_free(pref);
  }
  const std::filesystem::path path = dir / name;
  return {std::make_unique<ReportingStorage>(std::make_unique<keno::FileStorage>(path), path),
          path};
}

}  // namespace keno::sdl
