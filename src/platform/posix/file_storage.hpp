// IniFile over a real file. Replacing writes a temporary file beside it,
// flushes it to the disk and renames it over the old one, so a crash or a
// power cut at any moment leaves the old file or the new one, whole.
//
// A file that cannot be a save file of ours is never overwritten: it is set
// aside as "<name>.bad-<n>" (the first n from 1 that is free) and the game goes
// on as if there were none. That is a file too large to be ours (over
// max_save_size, not even read), one that is not a regular file or cannot be
// read, and one that is not text (state/save_text.hpp says what is read of it).
// A symbolic link in the file's place is such a file too: it is set aside
// unread (the link itself is renamed), and neither the save file nor its
// temporary file is ever opened through a link, so the link's target is never
// read or written.
//
// When the set-aside fails (a read-only folder) the file stays untouched and
// play goes on with the values in memory.
//
// A temporary file is named "<name>.tmp<pid>"; the first replace of a run
// removes those of processes that are gone (a run that was killed mid-write).
#pragma once

#include <filesystem>
#include <functional>

#include "runtime/services.hpp"
#include "state/save_text.hpp"

namespace keno {

class FileStorage final : public IniFile {
 public:
  explicit FileStorage(std::filesystem::path path) : path_(std::move(path)) {}
  std::optional<std::string> read() override;
  bool replace(std::string_view text) override;
  std::string write_problem() const override { return problem_; }
  std::string set_aside_name() const override { return set_aside_name_; }
  const std::filesystem::path& path() const { return path_; }

  static constexpr std::uintmax_t max_size = max_save_size;

  // The steps of a replace: the temporary file about to be made, made (empty),
  // written and flushed, renamed over the file.
  enum class Step { Creating, Created, Written, Renamed };
  // Heard as a replace reaches each step, for tests that kill the process
  // there; no game sets one.
  void set_step_hook(std::function<void(Step)> hook) { step_hook_ = std::move(hook); }

 private:
  std::optional<std::string> read_regular(int fd);
  // Renames the file out of the way; false when it is still there.
  bool set_aside();
  void remove_stale_temporaries();
  void step(Step reached) {
    if (step_hook_) step_hook_(reached);
  }

  std::filesystem::path path_;
  // The last read found a file that must not be overwritten, and why it
  // could not be set aside.
  bool keep_file_ = false;
  int keep_errno_ = 0;
  // Why the last replace failed; empty after one that succeeded.
  std::string problem_;
  bool swept_ = false;
  std::string set_aside_name_;  // by the last read
  std::function<void(Step)> step_hook_;
};

}  // namespace keno
