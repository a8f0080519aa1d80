/*
 * Reads a text file and replaces it whole, so that a failed write leaves the previous content in
 * place. Reading drops trailing NULs and keeps the lines that are valid UTF-8; a file that is
 * damaged or not regular is renamed aside first. When that rename fails, or the open fails for
 * want of resources, `keep_file_` stays set and later replacements are refused until another read
 * clears it. Replacing goes through a temporary file named after the process, and sweeps up those
 * of dead processes until one sweep succeeds.
 */
#include "state/file_storage.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>

namespace keno {
namespace {

bool write_all(int fd, std::string_view text) {
  // One write may take only part: of 10 bytes with 4 taken, the next turn offers the other 6.
  // Empty text succeeds without a write.
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// A dangling link counts as existing, as does a path that cannot be examined: only a definite
// ENOENT makes a name free.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string temporary_prefix(const std::filesystem::path& path) {
  return path.filename().string() + ".tmp";
}

}  // namespace

bool FileStorage::is_text(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
      ++p;
      continue;
    }
    // The shortest form only, no surrogates, nothing above U+10FFFF.
    std::size_t more = 0;
    // Bounds of the second byte, which alone rules out the bad forms: E0 80 would be overlong, ED
    // A0 a surrogate, F4 90 above U+10FFFF.
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // The count includes the lead byte: E2 82 at the end leaves 2 with `more` = 2, so it is cut
    // short. Must come before p[1] is read.
    if (static_cast<std::size_t>(end - p) <= more) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (std::size_t i = 2; i <= more; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += more + 1;
  }
  return true;
}

std::string FileStorage::text_lines(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // CR LF is one line end; otherwise "a\r\nb" would gain an empty line between the two.
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    if (!is_text(line)) continue;
    out += line;
    out += '\n';
  }
  return out;
}

std::optional<std::string> FileStorage::read_regular(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<std::uintmax_t>(st.st_size) > max_size) return std::nullopt;
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    // It may have grown since fstat.
    if (text.size() + static_cast<std::size_t>(got) > max_size) return std::nullopt;
    text.append(buf, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> FileStorage::read() {
  keep_file_ = false;
  // Non-blocking, so that a pipe in the file's place cannot hang the game.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    // Out of descriptors or memory says nothing about the file: leave it be.
    if (errno == EMFILE || errno == ENFILE || errno == ENOMEM || errno == EINTR) {
      keep_file_ = true;
      return std::nullopt;
    }
    keep_file_ = !set_aside();
    return std::nullopt;
  }
  std::optional<std::string> text = read_regular(fd);
  ::close(fd);
  if (!text) {
    keep_file_ = !set_aside();
    return std::nullopt;
  }
  bool damaged = false;
  std::string part = readable_part(std::move(*text), damaged);
  if (damaged) keep_file_ = !set_aside();
  return part;
}

// The NULs go before the check, since is_text refuses them: "a\n" followed by NULs is not damaged.
std::string FileStorage::readable_part(std::string content, bool& damaged) {
  while (!content.empty() && content.back() == '\0') content.pop_back();
  damaged = !is_text(content);
  return damaged ? text_lines(content) : content;
}

bool FileStorage::set_aside() {
  const std::string from = path_.string();
  // Takes the first free number, because rename would overwrite an earlier copy. With all 1000
  // taken it fails, and the caller keeps the file.
  for (int n = 1; n <= 1000; ++n) {
    const std::string to = from + ".bad-" + std::to_string(n);
    if (exists(to)) continue;
    return std::rename(from.c_str(), to.c_str()) == 0;
  }
  return false;
}

void FileStorage::remove_stale_temporaries() {
  const std::filesystem::path dir = path_.has_parent_path() ? path_.parent_path() : ".";
  const std::string prefix = temporary_prefix(path_);
  std::error_code ec;
  bool clean = true;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [ptr, err] = std::from_chars(first, last, pid);
    if (err != std::errc() || ptr != last || pid <= 0) continue;
    // Ours (no write of ours is under way now) or of a process that is gone.
    const bool gone =
        pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    // Signal 0 only probes. A process we may not signal gives EPERM, not ESRCH, so its file stays.
    if (!gone) continue;
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT) clean = false;
  }
  swept_ = clean && !ec;
}

bool FileStorage::replace(std::string_view text) {
  if (keep_file_) return false;
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  // First, so that on a full disk their room is free for this write.
  if (!swept_) remove_stale_temporaries();
  const std::filesystem::path dir = path_.has_parent_path() ? path_.parent_path() : ".";
  // In the same directory, since rename cannot cross file systems.
  const std::string tmp = (dir / temporary_prefix(path_)).string() + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  // Synced before the rename, so that the final name does not come to stand for data still
  // unwritten.
  bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace keno
