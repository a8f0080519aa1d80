// IniFile over a real file. Replacing writes a temporary file beside it,
// flushes it to the disk and renames it over the old one, so a crash or a
// power cut at any moment leaves the old file or the new one, whole.
#pragma once

#include <filesystem>

#include "runtime/services.hpp"

namespace keno {

class FileStorage final : public IniFile {
 public:
  explicit FileStorage(std::filesystem::path path) : path_(std::move(path)) {}
  std::optional<std::string> read() override;
  bool replace(std::string_view text) override;
  const std::filesystem::path& path() const { return path_; }

  // Larger files are not save files of ours; they are not read at all.
  static constexpr std::uintmax_t max_size = 1 << 20;

 private:
  std::filesystem::path path_;
};

}  // namespace keno
