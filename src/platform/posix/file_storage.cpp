#include "platform/posix/file_storage.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace keno {
namespace {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string temporary_prefix(const std::filesystem::path& path) {
  return path.filename().string() + ".tmp";
}

// What a failed write means for the player, from its errno.
std::string problem_of(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EROFS:
      return "the disk is read-only";
    case EACCES:
    case EPERM:
      return "its folder is read-only";
    case ENOTDIR:
    case EEXIST:
      return "a file stands where its folder should be";
    case ELOOP:
      return "its folder path loops";
    case EFBIG:
      return "the file size limit is reached";
    default:
      break;
  }
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// A new file of ours at `path`, never one that is there already: a link or a
// hard link planted in its place must not lead the write into another file.
int create_fresh(const std::string& path) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0)
    fd = ::open(path.c_str(), flags, 0644);
  return fd;
}

}  // namespace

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
  set_aside_name_.clear();
  // Non-blocking, so that a pipe in the file's place cannot hang the game; a
  // link in its place fails to open (ELOOP) and is set aside like any other
  // file that cannot be ours.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    // Out of descriptors or memory says nothing about the file: leave it be.
    if (errno == EMFILE || errno == ENFILE || errno == ENOMEM || errno == EINTR) {
      keep_file_ = true;
      keep_errno_ = errno;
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

bool FileStorage::set_aside() {
  const std::string from = path_.string();
  for (int n = 1; n <= 1000; ++n) {
    const std::string to = from + ".bad-" + std::to_string(n);
    if (exists(to)) continue;
    if (std::rename(from.c_str(), to.c_str()) == 0) {
      set_aside_name_ = std::filesystem::path(to).filename().string();
      return true;
    }
    keep_errno_ = errno;
    return false;
  }
  keep_errno_ = EEXIST;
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
    if (!gone) continue;
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT) clean = false;
  }
  swept_ = clean && !ec;
}

bool FileStorage::replace(std::string_view text) {
  if (keep_file_) {
    problem_ = keep_errno_ == EEXIST ? "too many damaged save files are in the way"
                                     : problem_of(keep_errno_);
    return false;
  }
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  // First, so that on a full disk their room is free for this write.
  if (!swept_) remove_stale_temporaries();
  const std::filesystem::path dir = path_.has_parent_path() ? path_.parent_path() : ".";
  const std::string tmp = (dir / temporary_prefix(path_)).string() + std::to_string(::getpid());
  step(Step::Creating);
  const int fd = create_fresh(tmp);
  if (fd < 0) {
    problem_ = problem_of(errno);
    return false;
  }
  step(Step::Created);
  bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) step(Step::Written);
  if (ok && std::rename(tmp.c_str(), path_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) step(Step::Renamed);
  if (!ok) {
    ::unlink(tmp.c_str());
    // A short write without an errno is a full disk.
    problem_ = problem_of(error != 0 ? error : ENOSPC);
    return false;
  }
  // Make the rename itself durable.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  problem_.clear();
  return true;
}

}  // namespace keno
