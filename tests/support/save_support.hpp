// What the save-file suites share: the 30 saved fields by key, and a check of
// a file against Python's configparser.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/ini.hpp"
#include "state/game_state.hpp"

namespace keno::test {

// Every saved field of the record, by "section/key".
inline std::map<std::string, double> saved_fields(const keno::GameState& s) {
  // The keys have the same "section/key" form as ConfigparserView::numbers, so both maps can be
  // looked up with the same string.
  std::map<std::string, double> f;
  f["prefs/denom"] = s.denom;
  f["prefs/music"] = s.music;
  f["prefs/theme"] = s.theme;
  f["prefs/speedpick"] = s.speedpick;
  f["prefs/firstlaunch"] = s.firstlaunch;
  f["fakemoney/credit"] = s.credit;
  f["fakemoney/overall"] = s.overall;
  f["fakemoney/wins"] = s.wins;
  f["fakemoney/losses"] = s.losses;
  f["fakemoney/extrachances"] = s.extrachances;
  f["fakemoney/extrawins"] = s.extrawins;
  f["fakemoney/bestwin"] = s.bestwin;
  f["fakemoney/zerohits"] = s.zerohits;
  f["stats/ball10games"] = s.ball10games;
  f["stats/ball10h0"] = s.ball10h0;
  // Spot counts start at 3, so this adds stats/ball3 to stats/ball10. The hit loop below starts at
  // 4, and no hits is the separate ball10h0 above.
  for (int k = 3; k <= 10; ++k) f["stats/ball" + std::to_string(k)] = s.ball[k];
  for (int h = 4; h <= 10; ++h) f["stats/ball10h" + std::to_string(h)] = s.ball10h[h];
  return f;
}

// Only the names in the map matter here, so a default state will do, and it is built once, on the
// first call. The match is exact, including case.
inline bool owned_key(const std::string& section, const std::string& key) {
  static const auto owned = saved_fields(keno::GameState{});
  return owned.count(section + "/" + key) > 0;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives "", the same
// as an empty one.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

constexpr const char* python = "/usr/bin/python3";

inline bool python_available() {
  return ::access(python, X_OK) == 0;
}

// When error is set, numbers is empty, so check error first.
struct ConfigparserView {
  std::string error;                      // "" when configparser reads the file as IniDocument does
  std::map<std::string, double> numbers;  // "section/key" -> float(value), where it is one
};

// Reads `file` with Python's configparser (its defaults: strict, "=" and ":",
// "#" and ";" comments) and compares every section, key and value with what
// IniDocument reads.
inline ConfigparserView configparser_view(const std::filesystem::path& file) {
  const auto expected = file.string() + ".expected";
  {
    // The inner block closes the stream, so the whole list is on disk before Python opens it. The
    // 0x1f separator lets values contain "=" or spaces.
    std::ofstream out(expected, std::ios::binary);
    for (const auto& e : keno::IniDocument(read_text(file)).entries())
      out << e.section << '\x1f' << e.key << '\x1f' << e.value << '\n';
  }
  // Both sides are compared as sets, so order does not matter. raw=True keeps a "%" in a value
  // from being taken as interpolation.
  static const char* script = R"(
import configparser, sys
try:
    cp = configparser.ConfigParser()
    with open(sys.argv[1], encoding='utf-8') as f:
        cp.read_file(f)
    got = set()
    for s in cp.sections():
        for k, v in cp.items(s, raw=True):
            got.add((s, k, v))
    want = set()
    with open(sys.argv[2], encoding='utf-8') as f:
        for line in f:
            want.add(tuple(line.rstrip('\n').split('\x1f')))
    if got != want:
        print('configparser only:', sorted(got - want)[:4], 'ours only:', sorted(want - got)[:4])
        sys.exit(1)
    for s, k, v in sorted(got):
        try:
            print('%s/%s %r' % (s, k, float(v)))
        except ValueError:
            pass
except Exception as e:
    print(type(e).__name__, str(e)[:300])
    sys.exit(1)
)";
  const auto script_path = file.string() + ".py";
  std::ofstream(script_path) << script;
  // Error output joins the normal output, so a failure to start Python also ends up in the error
  // text.
  const std::string command =
      std::string(python) + " " + script_path + " " + file.string() + " " + expected + " 2>&1";
  ConfigparserView view;
  std::string output;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return {"cannot run python", {}};
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) output += buf;
  // The output is read to its end first; pclose then waits for Python and returns its wait status.
  const int status = ::pclose(p);
  std::filesystem::remove(expected);
  std::filesystem::remove(script_path);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {output.empty() ? "python failed" : output, {}};
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // The number has no space but a key may: "stats/my key 2.5" splits at the last space into
    // "stats/my key" and 2.5.
    const auto space = line.rfind(' ');
    if (space == std::string::npos) continue;
    // Python writes "inf" and "nan" too; those compare with nothing.
    const auto v = keno::parse_number(line.substr(space + 1));
    // A value parse_number refuses still keeps its key in the map.
    view.numbers[line.substr(0, space)] = v ? *v : std::numeric_limits<double>::quiet_NaN();
  }
  return view;
}

}  // namespace keno::test
