// IniFile over a real file. Replacing writes a temporary file beside it,
// flushes it to the disk and renames it over the old one, so a crash or a
// power cut at any moment leaves the old file or the new one, whole.
//
// A file that cannot be a save file of ours is never overwritten: it is set
// aside as "<name>.bad-<n>" (the first n from 1 that is free) and the game goes
// on as if there were none. That is a file too large to be ours (over 1 MiB,
// not even read), one that is not a regular file or cannot be read, and one
// that is not text (bytes that are not UTF-8, or control characters other than
// tab, line feed, carriage return, form feed and vertical tab). Of a file that
// is not text the lines that are clean text are still read: a file damaged in
// one place keeps the rest of its keys. NUL bytes at the very end, what a
// power cut during a write that was not made safe leaves, are simply dropped.
//
// When the set-aside fails (a read-only folder) the file stays untouched and
// play goes on with the values in memory.
//
// A temporary file is named "<name>.tmp<pid>"; the first replace of a run
// removes those of processes that are gone (a run that was killed mid-write).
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

  static constexpr std::uintmax_t max_size = 1 << 20;

  // What a save file may hold: valid UTF-8 without NUL and without control
  // characters other than tab, line feed, carriage return, form feed and
  // vertical tab.
  static bool is_text(std::string_view text);
  // The lines of `text` that are text, each with its line ending.
  static std::string text_lines(std::string_view text);
  // What is read of the content of a regular file not over max_size: the
  // content without NUL bytes at its very end, or, when that is not text, its
  // lines that are; `damaged` tells that the file must be set aside.
  static std::string readable_part(std::string content, bool& damaged);

 private:
  std::optional<std::string> read_regular(int fd);
  // Renames the file out of the way; false when it is still there.
  bool set_aside();
  void remove_stale_temporaries();

  std::filesystem::path path_;
  // The last read found a file that must not be overwritten.
  bool keep_file_ = false;
  bool swept_ = false;
};

}  // namespace keno
