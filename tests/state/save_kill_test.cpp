// The save file against a killed process, a full disk and a read-only folder.
// A child (tests/support/save_writer.cpp) saves continuously through the real
// SaveFile; after every kill the file must read cleanly and hold either the
// values before its last write or those after it, never a mix. And the save
// file with the record beside it: after every kill the next launch finds the
// same games in both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "keno/play_record.hpp"
#include "platform/posix/file_storage.hpp"
#include "runtime/ini.hpp"
#include "support/save_sequence.hpp"
#include "support/save_support.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long the test waits for the child before it calls the child stuck.
constexpr auto patience = std::chrono::seconds(30);

// The child process and what it has reported so far.
class Writer {
 public:
  // `first_commands` wait in the child's input before it starts, so it reads
  // them before its first write however late this process is scheduled again
  // after the fork; a command sent later may come after any number of writes.
  explicit Writer(std::vector<std::string> args, std::string_view first_commands = "") {
    // A command to a child that has ended must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) throw std::runtime_error("pipe");
    if (::write(in[1], first_commands.data(), first_commands.size()) !=
        static_cast<ssize_t>(first_commands.size()))
      throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(in[0], 0);
      ::close(out[0]);
      ::close(out[1]);
      ::close(in[0]);
      ::close(in[1]);
      std::vector<char*> argv;
      std::string path = KENO_SAVE_WRITER;
      argv.push_back(path.data());
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    out_ = out[0];
    in_ = in[1];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~Writer() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(in_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void send(char command) { (void)!::write(in_, &command, 1); }

  // Reads what the child has written; false at its end.
  bool pump(int wait_ms) {
    pollfd p{out_, POLLIN, 0};
    ::poll(&p, 1, wait_ms);
    char buf[65536];
    for (;;) {
      const ssize_t got = ::read(out_, buf, sizeof buf);
      if (got > 0) {
        output.append(buf, static_cast<std::size_t>(got));
        continue;
      }
      return !(got == 0);
    }
  }

  // Runs until `done` holds; false when the child ended or took too long.
  bool wait_for(const std::function<bool()>& done) {
    const auto until = Clock::now() + patience;
    while (!done()) {
      if (!pump(5) && !done()) return false;
      if (Clock::now() > until) return false;
    }
    return true;
  }

  // Kills the child and reads everything it wrote; its wait status.
  int kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    while (pump(0)) {
    }
    return status;
  }

  int wait_exit() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    while (pump(0)) {
    }
    return status;
  }

  std::string output;

 private:
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
  bool reaped_ = false;
};

bool killed_by_sigkill(int status) {
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What the sequence writer has reported: its start and its writes.
struct SequenceLog {
  long start = -1;
  long last_ok = -1;  // the last write that reached the file, -1 for none
  long last = -1;     // the last write reported at all
  int fails = 0;
  int oks = 0;
};

SequenceLog parse_sequence(const std::string& output) {
  SequenceLog log;
  std::size_t pos = 0;
  for (;;) {
    const auto end = output.find('\n', pos);
    if (end == std::string::npos) break;
    const std::string line = output.substr(pos, end - pos);
    pos = end + 1;
    long n = 0;
    char verdict[8] = {};
    if (std::sscanf(line.c_str(), "start %ld", &n) == 1) log.start = n;
    if (std::sscanf(line.c_str(), "done %ld %7s", &n, verdict) == 2) {
      log.last = n;
      if (std::strcmp(verdict, "ok") == 0) {
        log.last_ok = n;
        ++log.oks;
      } else {
        ++log.fails;
      }
    }
  }
  return log;
}

// The write whose values the file holds, checking that it holds nothing else:
// the exact text that write leaves. -1 when the file is no such text.
long sequence_file_number(const fs::path& file) {
  const std::string text = keno::test::read_text(file);
  const auto credit = keno::IniDocument(text).get("fakemoney", "credit");
  if (!credit) return -1;
  const long n = keno::tools::sequence_number(keno::parse_number(*credit).value_or(-1));
  if (n < 0 || text != keno::tools::sequence_file_after(n)) return -1;
  return n;
}

int temporaries(const fs::path& dir) {
  int count = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("savedata.ini.tmp", 0) == 0) ++count;
  return count;
}

void sleep_us(long us) {
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

TEST(SaveKill, AKilledWriterLeavesTheFileOfItsLastWriteOrOfTheOneBefore) {
  const fs::path dir = keno::test::fresh_dir();
  const fs::path file = dir / "savedata.ini";
  keno::test::write_file(file, keno::tools::sequence_start_file());
  std::mt19937 rng(20261223);
  long on_disk = 0;
  int mid_write = 0, after_rename = 0;
  for (int round = 0; round < 250; ++round) {
    Writer w({"sequence", dir.string()});
    ASSERT_TRUE(w.wait_for([&] { return parse_sequence(w.output).start >= 0; }))
        << "round " << round << ": " << w.output;
    // The launch read the file the last child left.
    ASSERT_EQ(parse_sequence(w.output).start, on_disk) << "round " << round;
    sleep_us(std::uniform_int_distribution<long>(0, 3000)(rng));
    ASSERT_TRUE(killed_by_sigkill(w.kill())) << "round " << round;
    const SequenceLog log = parse_sequence(w.output);
    const long before = log.last_ok >= 0 ? log.last_ok : log.start;
    const long n = sequence_file_number(file);
    ASSERT_TRUE(n == before || n == before + 1)
        << "round " << round << ": file holds write " << n << ", last reported " << before;
    if (n == before + 1) ++after_rename;
    const int temps = temporaries(dir);
    ASSERT_LE(temps, 1) << "round " << round;
    mid_write += temps;
    on_disk = n;
  }
  // The kills did land inside writes.
  EXPECT_GT(mid_write, 0);
  ::testing::Test::RecordProperty("kills between rename and report", after_rename);
  // The next run's first write clears what killed runs left.
  Writer w({"sequence", dir.string()}, "q");
  EXPECT_EQ(w.wait_exit(), 0);
  EXPECT_EQ(sequence_file_number(file), on_disk + 1);
  EXPECT_EQ(temporaries(dir), 0);
  fs::remove_all(dir);
}

// What the play writer has reported: the texts it replaced the file with.
struct PlayLog {
  std::optional<std::string> last_done;  // the text of the last replace that succeeded
  std::optional<std::string> in_flight;  // a text whose replace never reported
  int writes = 0;
  bool malformed = false;
};

PlayLog parse_play(const std::string& output) {
  PlayLog log;
  std::size_t pos = 0;
  while (pos < output.size()) {
    const auto end = output.find('\n', pos);
    if (end == std::string::npos) break;
    const std::string line = output.substr(pos, end - pos);
    std::size_t length = 0;
    if (std::sscanf(line.c_str(), "text %zu", &length) == 1) {
      if (end + 1 + length > output.size()) break;  // cut short by the kill
      log.in_flight = output.substr(end + 1, length);
      pos = end + 1 + length;
      continue;
    }
    pos = end + 1;
    if (line == "done ok" || line == "done fail") {
      if (!log.in_flight) log.malformed = true;
      if (line == "done ok") log.last_done = log.in_flight;
      log.in_flight.reset();
      ++log.writes;
      continue;
    }
    log.malformed = true;
  }
  return log;
}

TEST(SaveKill, AGameKilledWhilePlayingLeavesAWholeFile) {
  const fs::path dir = keno::test::fresh_dir();
  const fs::path file = dir / "savedata.ini";
  keno::test::write_file(file,
                         "; mine\n[prefs]\ndenom=25\nmusic=2\ntheme=1\nspeedpick=3\n"
                         "firstlaunch=1\n[fakemoney]\ncredit=321.5\n[other]\nkeep=me\n");
  std::mt19937 rng(7);
  std::string on_disk = keno::test::read_text(file);
  int in_flight = 0;
  for (int round = 0; round < 60; ++round) {
    Writer w({"play", dir.string(), std::to_string(round + 1)});
    // Killed once a few writes have been made: on every other round as soon
    // as a write has begun, else at a random moment after.
    const int writes = round % 4;
    ASSERT_TRUE(w.wait_for([&] {
      return parse_play(w.output).writes >= writes && w.output.find("text ") != std::string::npos;
    })) << "round "
        << round << ": " << w.output.substr(0, 200);
    if (round % 2 == 0) {
      ASSERT_TRUE(w.wait_for([&] { return parse_play(w.output).in_flight.has_value(); }));
    } else {
      sleep_us(std::uniform_int_distribution<long>(0, 3000)(rng));
    }
    ASSERT_TRUE(killed_by_sigkill(w.kill())) << "round " << round;
    const PlayLog log = parse_play(w.output);
    ASSERT_FALSE(log.malformed) << "round " << round;
    const std::string text = keno::test::read_text(file);
    const std::string before = log.last_done ? *log.last_done : on_disk;
    ASSERT_TRUE(text == before || (log.in_flight && text == *log.in_flight))
        << "round " << round << ":\n"
        << text;
    EXPECT_EQ(keno::IniDocument(text).text(), text);
    EXPECT_EQ(keno::IniDocument(text).get("other", "keep"), "me");
    ASSERT_LE(temporaries(dir), 1);
    on_disk = text;
    if (log.in_flight) ++in_flight;
  }
  ::testing::Test::RecordProperty("kills inside a write", in_flight);
  EXPECT_GT(in_flight, 0);
  fs::remove_all(dir);
}

// ---- The save file and the record: the same games in both.

// What a launch on `dir` finds wrong between savedata.ini and history.ini, ""
// when nothing: every game won and lost is in the record, spot count by spot
// count with the same net result, nothing is left pending, and the record on
// disk after the launch reads the same.
std::string pair_problem(const fs::path& dir) {
  keno::testing::Harness h({dir, 1, ""});
  h.launch();
  const keno::GameState& s = h.state();
  const keno::PlayRecord& record = h.app().record();
  if (record.pending() != 0) return std::to_string(record.pending()) + " games still pending";
  keno::PlayRecord on_disk(nullptr);
  on_disk.read_text(h.history_file_text());
  if (on_disk.pending() != 0) return "the file keeps games pending";
  double games = 0;
  for (int k = keno::PlayRecord::min_spots; k <= keno::PlayRecord::max_spots; ++k) {
    const keno::SpotTotals& t = record.spots(k);
    games += t.games;
    if (!(on_disk.spots(k) == t)) return "the file's spots" + std::to_string(k) + " differ";
    const double net = t.won - t.wagered;
    if (std::abs(net - s.ball[static_cast<std::size_t>(k)]) > 1e-6)
      return "spots" + std::to_string(k) + ": the record's net " + std::to_string(net) +
             ", the save's ball" + std::to_string(k) + " " +
             std::to_string(s.ball[static_cast<std::size_t>(k)]);
  }
  if (games != static_cast<double>(s.wins) + s.losses)
    return "the save counts " + std::to_string(s.wins + s.losses) + " games, the record " +
           std::to_string(static_cast<long>(games));
  if (record.spots(10).games != s.ball10games) return "10-spot games differ";
  return "";
}

// The files created or renamed into a folder, as inotify reports them.
class FileEvents {
 public:
  explicit FileEvents(const fs::path& dir) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~FileEvents() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileEvents(const FileEvents&) = delete;
  FileEvents& operator=(const FileEvents&) = delete;
  bool ok() const { return fd_ >= 0; }

  // Waits until `nth` events have come since the watch began; false when
  // they did not come in time.
  bool wait_for(int nth) {
    const auto until = Clock::now() + patience;
    alignas(inotify_event) char buf[4096];
    while (seen_ < nth) {
      if (Clock::now() > until) return false;
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 5);
      for (;;) {
        const ssize_t got = ::read(fd_, buf, sizeof buf);
        if (got <= 0) break;
        for (char* at = buf; at < buf + got;) {
          const auto* e = reinterpret_cast<const inotify_event*>(at);
          ++seen_;
          at += sizeof(inotify_event) + e->len;
        }
      }
    }
    return true;
  }

 private:
  int fd_;
  int seen_ = 0;
};

// A game played on and killed again and again, by every way there is: at
// each step of every replace of either file in turn (the child kills itself
// there), at a random moment, and at the nth file created or renamed in the
// folder as inotify sees it. After each kill the next launch must find the
// same games in the save file and the record.
TEST(RecordKill, EveryKillLeavesTheSameGamesInTheSaveFileAndTheRecord) {
  const fs::path dir = keno::test::fresh_dir();
  std::mt19937 rng(20261225);
  int kills = 0, inconsistent = 0;
  std::map<std::string, int> at_step;  // "history.ini renamed" -> kills there
  std::string first_problem;
  const auto check = [&](const std::string& how) {
    ++kills;
    const std::string problem = pair_problem(dir);
    if (problem.empty()) return;
    ++inconsistent;
    if (first_problem.empty()) first_problem = how + ": " + problem;
  };
  // Each step of the first hundred of a launch and its play, over and over.
  constexpr int stepped_rounds = 240, random_rounds = 50, inotify_rounds = 50;
  for (int round = 0; round < stepped_rounds; ++round) {
    const int step = 1 + round % 100;
    Writer w({"record", dir.string(), std::to_string(round + 1), std::to_string(step)});
    ASSERT_TRUE(w.wait_for([&] { return w.output.find("kill ") != std::string::npos; }))
        << "round " << round << ": " << w.output.substr(0, 200);
    ASSERT_TRUE(killed_by_sigkill(w.wait_exit())) << "round " << round;
    const auto at = w.output.find("kill ");
    const std::string where = w.output.substr(at + 5, w.output.find('\n', at) - at - 5);
    ++at_step[where];
    check("step " + std::to_string(step) + " (" + where + ")");
  }
  for (int round = 0; round < random_rounds; ++round) {
    Writer w({"record", dir.string(), std::to_string(1000 + round), "0"});
    ASSERT_TRUE(w.wait_for([&] { return w.output.find("launched") != std::string::npos; }));
    sleep_us(std::uniform_int_distribution<long>(0, 150000)(rng));
    ASSERT_TRUE(killed_by_sigkill(w.kill()));
    check("random kill");
  }
  for (int round = 0; round < inotify_rounds; ++round) {
    FileEvents events(dir);
    ASSERT_TRUE(events.ok());
    Writer w({"record", dir.string(), std::to_string(2000 + round), "0"});
    const int nth = std::uniform_int_distribution<int>(1, 40)(rng);
    ASSERT_TRUE(events.wait_for(nth)) << "round " << round;
    ASSERT_TRUE(killed_by_sigkill(w.kill()));
    check("file event " + std::to_string(nth));
  }
  std::string steps;
  for (const auto& [where, n] : at_step) steps += where + ": " + std::to_string(n) + "; ";
  std::printf("kills %d, inconsistent pairs %d; stepped kills at %s\n", kills, inconsistent,
              steps.c_str());
  ::testing::Test::RecordProperty("kills", kills);
  ::testing::Test::RecordProperty("inconsistent pairs", inconsistent);
  EXPECT_EQ(inconsistent, 0) << first_problem;
  // Every step of both files was a kill's moment.
  for (const char* file : {"savedata.ini", "history.ini"})
    for (const char* step : {"creating", "created", "written", "renamed"})
      EXPECT_GT(at_step[std::string(file) + " " + step], 0) << file << " " << step;
  // Games were played and recorded all along.
  keno::testing::Harness h({dir, 1, ""});
  h.launch();
  EXPECT_GT(h.state().wins + h.state().losses, 20);
  fs::remove_all(dir);
}

// ---- Faults: a full disk, a read-only folder.

// A mount namespace of this process's own, so that whatever the tests mount
// goes with the process. Unprivileged, a user namespace gives that right.
bool own_mount_namespace() {
  static const bool ok = [] {
    if (::unshare(CLONE_NEWNS) == 0) {
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
      return true;
    }
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    return true;
  }();
  return ok;
}

// A small tmpfs at a fresh folder, when this process may mount one.
class Tmpfs {
 public:
  explicit Tmpfs(const fs::path& dir, const char* size) : dir_(dir) {
    if (!own_mount_namespace()) return;
    const std::string options = std::string("size=") + size + ",mode=0755";
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~Tmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  bool mounted() const { return mounted_; }

  // Read-only or writable again. A remount to read-only waits while a file is
  // open for writing, so it is retried until the writer is between writes.
  bool remount(bool read_only) {
    const auto until = Clock::now() + patience;
    for (;;) {
      const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
      if (::mount(nullptr, dir_.c_str(), nullptr, flags, nullptr) == 0) return true;
      if (errno != EBUSY || Clock::now() > until) return false;
      sleep_us(50);
    }
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
};

// The folder can be written in: root is refused nothing by permission bits.
bool writable(const fs::path& dir) {
  const fs::path probe = dir / "probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return false;
  ::close(fd);
  fs::remove(probe);
  return true;
}

// One kind of fault, put on and taken off from outside the child (or by a
// command to it).
struct Fault {
  std::function<void(Writer&)> on;
  std::function<void(Writer&)> off;
};

// Rounds of: a child writes; the fault comes; writes fail and the file stays
// the last whole one while play goes on in memory. Then, by turns: the child
// is killed in the fault; or the fault goes and the child stops after its
// first write that succeeds, which must bring the file up to date with
// memory, keys of the failed writes included; or the fault goes and the child
// is killed at a random moment after a write has succeeded again.
void run_fault_rounds(const fs::path& dir, const Fault& fault, int rounds) {
  const fs::path file = dir / "savedata.ini";
  keno::test::write_file(file, keno::tools::sequence_start_file());
  std::mt19937 rng(99);
  long on_disk = 0;
  int caught_up = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Writer w({"sequence", dir.string()});
    ASSERT_TRUE(w.wait_for([&] { return parse_sequence(w.output).oks >= 2; })) << w.output;
    fault.on(w);
    const int fails_before = parse_sequence(w.output).fails;
    ASSERT_TRUE(w.wait_for([&] { return parse_sequence(w.output).fails >= fails_before + 3; }))
        << w.output;
    const SequenceLog in_fault = parse_sequence(w.output);
    ASSERT_EQ(sequence_file_number(file), in_fault.last_ok);
    long n = 0;
    switch (round % 3) {
      case 0: {
        sleep_us(std::uniform_int_distribution<long>(0, 2000)(rng));
        ASSERT_TRUE(killed_by_sigkill(w.kill()));
        const SequenceLog log = parse_sequence(w.output);
        n = sequence_file_number(file);
        EXPECT_EQ(n, log.last_ok);
        fault.off(w);
        break;
      }
      case 1: {
        w.send('Q');
        fault.off(w);
        ASSERT_EQ(w.wait_exit(), 0);
        const SequenceLog log = parse_sequence(w.output);
        ASSERT_GT(log.last_ok, in_fault.last);
        // That one write holds what every write since the fault would have.
        n = sequence_file_number(file);
        EXPECT_EQ(n, log.last_ok);
        ++caught_up;
        break;
      }
      default: {
        fault.off(w);
        const long failed_up_to = parse_sequence(w.output).last;
        ASSERT_TRUE(w.wait_for([&] { return parse_sequence(w.output).last_ok > failed_up_to; }))
            << w.output;
        sleep_us(std::uniform_int_distribution<long>(0, 2000)(rng));
        ASSERT_TRUE(killed_by_sigkill(w.kill()));
        const SequenceLog log = parse_sequence(w.output);
        n = sequence_file_number(file);
        EXPECT_TRUE(n == log.last_ok || n == log.last_ok + 1) << n << " vs " << log.last_ok;
        break;
      }
    }
    ASSERT_GE(n, on_disk);
    EXPECT_LE(temporaries(dir), 1);
    on_disk = n;
  }
  EXPECT_GT(caught_up, 0);
}

TEST(SaveFault, AFileThatMayNotGrowFailsEachWriteAndLeavesTheLastWholeFile) {
  const fs::path dir = keno::test::fresh_dir();
  run_fault_rounds(dir, {[](Writer& w) { w.send('f'); }, [](Writer& w) { w.send('F'); }}, 12);
  fs::remove_all(dir);
}

TEST(SaveFault, AFullDiskFailsEachWriteAndLeavesTheLastWholeFile) {
  const fs::path dir = keno::test::fresh_dir();
  Tmpfs tmpfs(dir, "256k");
  if (!tmpfs.mounted())
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root or user namespaces); the "
                    "file-size-limit test covers a full disk";
  const fs::path filler = dir / "filler";
  const auto fill = [&] {
    std::ofstream out(filler, std::ios::binary | std::ios::app);
    const std::string block(4096, 'x');
    while (out.write(block.data(), block.size())) {
    }
  };
  run_fault_rounds(dir,
                   {[&](Writer& w) {
                      // A write under way as the disk fills still succeeds and
                      // frees the old file's room: fill again until two writes
                      // in a row have failed.
                      for (;;) {
                        fill();
                        const std::size_t from = w.output.size();
                        ASSERT_TRUE(w.wait_for([&] {
                          return parse_sequence(w.output.substr(from)).last >= 0 &&
                                 parse_sequence(w.output.substr(from)).oks +
                                         parse_sequence(w.output.substr(from)).fails >=
                                     2;
                        }));
                        if (parse_sequence(w.output.substr(from)).oks == 0) return;
                      }
                    },
                    [&](Writer&) { fs::remove(filler); }},
                   12);
}

TEST(SaveFault, AFolderMadeReadOnlyFailsEachWriteAndLeavesTheLastWholeFile) {
  const fs::path dir = keno::test::fresh_dir();
  Tmpfs tmpfs(dir, "1m");
  Fault fault;
  if (tmpfs.mounted()) {
    fault = {[&](Writer&) { ASSERT_TRUE(tmpfs.remount(true)); },
             [&](Writer&) { ASSERT_TRUE(tmpfs.remount(false)); }};
  } else {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool refused = !writable(dir);
    fs::permissions(dir, fs::perms::owner_all);
    if (!refused)
      GTEST_SKIP() << "cannot make a folder read-only here: no tmpfs mount (needs root or "
                      "user namespaces) and permission bits do not bind this user (root)";
    fault = {[&](Writer&) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); },
             [&](Writer&) { fs::permissions(dir, fs::perms::owner_all); }};
  }
  run_fault_rounds(dir, fault, 12);
  fs::permissions(dir, fs::perms::owner_all);
}

// The real game on a read-only folder: every game is played and recorded in
// memory, the file stays as it was, and the first write once the folder is
// writable again brings every saved key up to date.
TEST(SaveFault, PlayGoesOnWhileTheFolderIsReadOnlyAndTheFileCatchesUpAfter) {
  const fs::path dir = keno::test::fresh_dir();
  Tmpfs tmpfs(dir, "1m");
  if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root or user namespaces)";
  keno::test::write_file(dir / "savedata.ini",
                         "[prefs]\ndenom=100\nmusic=1\ntheme=1\nspeedpick=3\nfirstlaunch=1\n"
                         "[fakemoney]\ncredit=200\n[other]\nkeep=me\n");
  keno::testing::Harness h({dir, 5, ""});
  h.launch();
  h.touch("Play");
  h.frame();
  h.touch("BetMax");
  for (int k = 1; k <= 10; ++k) h.touch("Normal" + std::to_string(k));
  const std::string before = h.save_file_text();
  ASSERT_TRUE(tmpfs.remount(true));
  auto& s = h.state();
  const auto play_one = [&] {
    ASSERT_TRUE(h.touch("StartRoll"));
    ASSERT_EQ(s.ispicking, 1);
    h.run_until([&] { return s.ispicking == 0 || h.exists("Additional"); }, 5000);
    if (h.exists("Additional")) h.touch("Additional");
    h.run_until([&] { return s.ispicking == 0 || h.exists("AdContinue"); }, 5000);
    ASSERT_EQ(s.ispicking, 0);
  };
  for (int game = 0; game < 8; ++game) play_one();
  EXPECT_EQ(s.wins + s.losses, 8);
  EXPECT_NE(s.credit, 200);
  EXPECT_EQ(h.save_file_text(), before);
  EXPECT_EQ(temporaries(dir), 0);

  ASSERT_TRUE(tmpfs.remount(false));
  // START saves the balance alone; the keys of the games recorded while the
  // folder was read-only come with it.
  ASSERT_TRUE(h.touch("StartRoll"));
  const keno::IniDocument doc(h.save_file_text());
  for (const auto& [key, value] : keno::test::saved_fields(s)) {
    const auto slash = key.find('/');
    const auto text = doc.get(key.substr(0, slash), key.substr(slash + 1));
    if (!text) {
      EXPECT_EQ(value, 0) << key;  // never written: nothing was ever recorded there
      continue;
    }
    EXPECT_EQ(keno::parse_number(*text), value) << key;
  }
  EXPECT_EQ(doc.get("other", "keep"), "me");
}

// ---- Telling the player.

constexpr std::string_view notice_start = "Progress can't be saved: ";

// The notice on screen, or "" when there is none.
std::string notice(const keno::testing::Harness& h) {
  for (const auto& t : h.texts())
    if (t.text.rfind(notice_start, 0) == 0) return t.text.substr(notice_start.size());
  return "";
}

// Every text of the last frame but the notice.
std::vector<keno::TextDraw> texts_but_the_notice(const keno::testing::Harness& h) {
  std::vector<keno::TextDraw> out;
  for (const auto& t : h.texts())
    if (t.text.rfind(notice_start, 0) != 0) out.push_back(t);
  return out;
}

struct NoticeCase {
  const char* name;
  const char* why;  // what the notice says
  bool needs_mount;
  // Puts the fault on the save folder `dir` (a tmpfs when needs_mount), and
  // takes it off again.
  std::function<void(const fs::path&dir, Tmpfs&tmpfs)> on, off;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveNoticeOnTheTitle : public ::testing::TestWithParam<NoticeCase> {};

// A write that fails puts a line on the title screen saying why, and the next
// that succeeds takes it away; nothing else on the screen changes for it.
TEST_P(SaveNoticeOnTheTitle, ComesWithAFailedWriteAndGoesWithTheNextThatWorks) {
  const NoticeCase& c = GetParam();
  const fs::path dir = keno::test::fresh_dir();
  Tmpfs tmpfs(dir, "64k");
  if (c.needs_mount && !tmpfs.mounted())
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root or user namespaces)";
  const fs::path save_dir = dir / "keno";
  keno::testing::Harness h({save_dir, 1, ""});
  h.launch();
  ASSERT_TRUE(fs::exists(save_dir / "savedata.ini"));
  EXPECT_EQ(notice(h), "");
  const std::vector<keno::TextDraw> before = h.texts();

  c.on(save_dir, tmpfs);
  ASSERT_TRUE(h.touch("De5"));
  h.frame();
  EXPECT_EQ(notice(h), c.why);
  EXPECT_EQ(texts_but_the_notice(h), before);
  EXPECT_EQ(h.state().denom, 5);  // play goes on with the value in memory
  // It stays while writes fail, on every frame and after a visit elsewhere.
  ASSERT_TRUE(h.touch("Info"));
  h.frame();
  EXPECT_EQ(notice(h), "");  // the title screen's alone
  ASSERT_TRUE(h.touch("Return"));
  h.frame();
  EXPECT_EQ(notice(h), c.why);

  c.off(save_dir, tmpfs);
  ASSERT_TRUE(h.touch("De10"));
  h.frame();
  EXPECT_EQ(notice(h), "");
  EXPECT_EQ(h.texts(), before);
  EXPECT_EQ(keno::IniDocument(h.save_file_text()).get("prefs", "denom"), "10");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveNoticeOnTheTitle,
    ::testing::Values(
        NoticeCase{"AFileInPlaceOfTheFolder", "a file stands where its folder should be", false,
                   [](const fs::path& d, Tmpfs&) {
                     fs::remove_all(d);
                     keno::test::write_file(d, "not a folder");
                   },
                   [](const fs::path& d, Tmpfs&) { fs::remove(d); }},
        NoticeCase{"AFullDisk", "the disk is full", true,
                   [](const fs::path& d, Tmpfs&) {
                     std::ofstream out(d.parent_path() / "filler", std::ios::binary);
                     const std::string block(4096, 'x');
                     while (out.write(block.data(), block.size())) {
                     }
                   },
                   [](const fs::path& d, Tmpfs&) { fs::remove(d.parent_path() / "filler"); }},
        // As under ulimit -f 0, with SIGXFSZ ignored as the game ignores it.
        NoticeCase{"AFileSizeLimit", "the file size limit is reached", false,
                   [](const fs::path&, Tmpfs&) {
                     ::signal(SIGXFSZ, SIG_IGN);
                     rlimit limit{};
                     ::getrlimit(RLIMIT_FSIZE, &limit);
                     limit.rlim_cur = 0;
                     ::setrlimit(RLIMIT_FSIZE, &limit);
                   },
                   [](const fs::path&, Tmpfs&) {
                     rlimit limit{};
                     ::getrlimit(RLIMIT_FSIZE, &limit);
                     limit.rlim_cur = limit.rlim_max;
                     ::setrlimit(RLIMIT_FSIZE, &limit);
                   }},
        NoticeCase{"AReadOnlyDisk", "the disk is read-only", true,
                   [](const fs::path&, Tmpfs& fs_) { ASSERT_TRUE(fs_.remount(true)); },
                   [](const fs::path&, Tmpfs& fs_) { ASSERT_TRUE(fs_.remount(false)); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
