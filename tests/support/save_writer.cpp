// A process that saves continuously through the real SaveFile, for the tests
// that kill it or take its disk away. It reports on stdout and takes commands
// on stdin, one character each, read before every write:
//   f  from now on no file may grow past 1 byte (a full disk); F  lifts that;
//   q  quit cleanly after the next write; Q  after the next one that succeeds.
//
//   save_writer sequence <folder>
//     Launches like the game (one opening that reads the file), then makes
//     write after write as in tools/save_sequence.hpp, going on from the write
//     whose balance the file holds. Reports "start <n>" and then, after each
//     write, "done <n> ok" or "done <n> fail".
//   save_writer play <folder> <seed>
//     Plays the real game through the harness, fast and for ever. Reports each
//     text just before it replaces the file as "text <length>\n<text>" and,
//     after the replace, "done ok" or "done fail".
//   save_writer record <folder> <seed> <step>
//     Plays the same way with savedata.ini and history.ini beside each other,
//     and kills itself (SIGKILL) at the <step>th step of a replace of either
//     file counted from the launch (see Harness::set_file_step_hook), after
//     reporting "kill <file> <step name>"; with <step> 0 it plays on until it
//     is killed from outside. Reports "launched" once the launch is done.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "controls/app.hpp"
#include "platform/posix/file_storage.hpp"
#include "state/save_file.hpp"
#include "support/save_sequence.hpp"
#include "testing/harness.hpp"

namespace {

rlim_t unlimited_size = RLIM_INFINITY;
bool quit_requested = false;
bool quit_after_success = false;

void report(std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(1, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) std::_Exit(3);  // the test has gone
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

void take_commands() {
  char buf[64];
  for (;;) {
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
    const ssize_t got = ::read(0, buf, sizeof buf);
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) {
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      if (buf[i] == 'f') limit.rlim_cur = 1;
      if (buf[i] == 'F') limit.rlim_cur = unlimited_size;
      if (buf[i] == 'f' || buf[i] == 'F') ::setrlimit(RLIMIT_FSIZE, &limit);
      if (buf[i] == 'q') quit_requested = true;
      if (buf[i] == 'Q') quit_after_success = true;
    }
  }
}

int run_sequence(const std::filesystem::path& folder) {
  keno::FileStorage storage(folder / "savedata.ini");
  keno::SaveFile save(storage);
  long n = 0;
  {
    auto f = save.open();
    n = keno::tools::sequence_number(f.read("fakemoney", "credit"));
  }
  if (n < 0) return 2;
  report("start " + std::to_string(n) + "\n");
  for (;;) {
    take_commands();
    ++n;
    {
      auto f = save.open();
      for (const auto& key : keno::tools::sequence_keys(n)) {
        const auto slash = key.find('/');
        f.write(key.substr(0, slash), key.substr(slash + 1), keno::tools::sequence_value(key, n));
      }
    }
    report("done " + std::to_string(n) + (save.last_write_ok() ? " ok\n" : " fail\n"));
    if (quit_requested || (quit_after_success && save.last_write_ok())) return 0;
  }
}

// A player in a hurry: bets, marks, starts, answers every offer and ad break,
// now and then leaves the play screen, so that every event that saves comes
// round often.
int play_for_ever(keno::testing::Harness& h, std::uint64_t seed) {
  std::uint64_t r = seed;
  const auto next = [&r](int below) {
    r = r * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((r >> 33) % static_cast<std::uint64_t>(below));
  };
  for (;;) {
    take_commands();
    if (quit_requested) return 0;
    auto& s = h.state();
    if (h.screen() != "ClassicRoom") {
      h.touch("Play");
      h.frame();
      continue;
    }
    if (h.exists("AdContinue")) {
      h.touch("AdContinue");
    } else if (h.exists("Additional")) {
      h.touch(next(2) ? "Additional" : "CancelAdditional");
    } else if (s.ispicking == 1) {
      h.frame(10);
    } else if (next(40) == 0) {
      h.touch("HomeButton");
    } else if (s.bet == 0 || h.exists("Crown")) {
      h.touch(next(2) ? "BetOne" : "BetMax");
    } else if (s.numberspicked < 3) {
      for (int i = 0; i < 3 + next(8); ++i) h.touch("Normal" + std::to_string(1 + next(80)));
    } else {
      h.touch("StartRoll");
    }
    h.take_sounds();
    h.take_save_log();
    h.take_ad_calls();
  }
}

int run_play(const std::filesystem::path& folder, std::uint64_t seed) {
  keno::testing::Harness h({folder, seed, "Ready"});
  h.app().save().set_replace_observer([](std::string_view text) {
    report("text " + std::to_string(text.size()) + "\n");
    report(text);
  });
  h.app().save().set_listener([&](std::vector<std::string>) {
    report(h.app().save().last_write_ok() ? "done ok\n" : "done fail\n");
  });
  h.launch();
  return play_for_ever(h, seed);
}

int run_record(const std::filesystem::path& folder, std::uint64_t seed, long kill_at) {
  keno::testing::Harness h({folder, seed, "Ready"});
  long steps = 0;
  h.set_file_step_hook([&](std::string_view file, std::string_view step) {
    if (++steps != kill_at) return;
    report("kill " + std::string(file) + " " + std::string(step) + "\n");
    ::kill(::getpid(), SIGKILL);
  });
  h.launch();
  report("launched\n");
  return play_for_ever(h, seed);
}

}  // namespace

int main(int argc, char** argv) {
  // A file that may not grow fails its write instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) unlimited_size = limit.rlim_max;
  if (argc >= 3 && std::strcmp(argv[1], "sequence") == 0) return run_sequence(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "play") == 0)
    return run_play(argv[2], std::strtoull(argv[3], nullptr, 10));
  if (argc >= 5 && std::strcmp(argv[1], "record") == 0)
    return run_record(argv[2], std::strtoull(argv[3], nullptr, 10),
                      std::strtol(argv[4], nullptr, 10));
  std::fprintf(stderr,
               "usage: save_writer sequence <folder> | play <folder> <seed> | record <folder> "
               "<seed> <step>\n");
  return 2;
}
