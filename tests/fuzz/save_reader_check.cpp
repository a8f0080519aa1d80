#include "fuzz/save_reader_check.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "controls/app.hpp"
#include "runtime/ini.hpp"
#include "state/launch.hpp"
#include "state/save_file.hpp"
#include "state/save_text.hpp"
#include "testing/headless.hpp"

namespace keno::fuzz {
namespace {

// The save file in memory, read as FileStorage reads a regular file.
class Storage final : public IniFile {
 public:
  std::optional<std::string> file;
  bool set_aside = false;
  int replaces = 0;

  std::optional<std::string> read() override {
    if (!file) return std::nullopt;
    if (file->size() > max_save_size) {
      set_aside = true;
      file.reset();
      return std::nullopt;
    }
    bool damaged = false;
    std::string part = readable_part(*file, damaged);
    if (damaged) {
      set_aside = true;
      file.reset();
    }
    return part;
  }
  bool replace(std::string_view text) override {
    file = std::string(text);
    ++replaces;
    return true;
  }
};

// The launch sequence alone, on a world without screens: everything the game
// does with the file at launch, without building the title screen's objects
// or running frames (the whole game's launch is compared with it separately).
struct Run {
  testing::RecordingAudio audio;
  testing::QueuedRandom random;
  testing::ScriptedAds ads;
  testing::TestHost host{1};
  AdSettings ad_settings{"unit", "app"};
  GameState state;
  SaveFile save;
  World world{[](World&, std::string_view) {}};
  Game game{state, save, ad_settings};
  Context ctx{world, game, audio, random, ads, host};
  explicit Run(Storage& storage) : save(storage) {}
  void launch() { keno::launch(ctx); }
};

// The whole game over the same storage: the title screen's start and a few
// frames of it.
struct GameRun {
  testing::RecordingAudio audio;
  testing::QueuedRandom random;
  testing::ScriptedAds ads;
  testing::TestHost host{1};
  App app;
  explicit GameRun(Storage& storage)
      : app(Services{audio, random, storage, ads, host, AdSettings{"unit", "app"}}) {}
  void launch_and_play() {
    app.launch();
    NullCanvas canvas;
    for (int i = 0; i < 3; ++i) app.frame(FrameInput{}, canvas);
  }
};

struct Key {
  const char* section;
  std::string key;
};

const std::vector<Key>& saved_keys() {
  static const std::vector<Key> all = [] {
    std::vector<Key> keys;
    for (const char* k : {"denom", "music", "theme", "speedpick", "firstlaunch"})
      keys.push_back({"prefs", k});
    for (const char* k : {"credit", "overall", "wins", "losses", "extrachances", "extrawins",
                          "bestwin", "zerohits"})
      keys.push_back({"fakemoney", k});
    for (int k = 3; k <= 10; ++k) keys.push_back({"stats", "ball" + std::to_string(k)});
    keys.push_back({"stats", "ball10games"});
    keys.push_back({"stats", "ball10h0"});
    for (int h = 4; h <= 10; ++h) keys.push_back({"stats", "ball10h" + std::to_string(h)});
    return keys;
  }();
  return all;
}

double& money_field(GameState& s, const std::string& key) {
  if (key == "credit") return s.credit;
  if (key == "overall") return s.overall;
  if (key == "bestwin") return s.bestwin;
  return s.ball[static_cast<std::size_t>(std::stoi(key.substr(4)))];
}

int& count_field(GameState& s, const std::string& key) {
  if (key == "wins") return s.wins;
  if (key == "losses") return s.losses;
  if (key == "extrachances") return s.extrachances;
  if (key == "extrawins") return s.extrawins;
  if (key == "zerohits") return s.zerohits;
  if (key == "ball10games") return s.ball10games;
  if (key == "ball10h0") return s.ball10h0;
  return s.ball10h[static_cast<std::size_t>(std::stoi(key.substr(7)))];
}

int& pref_field(GameState& s, const std::string& key) {
  if (key == "denom") return s.denom;
  if (key == "music") return s.music;
  if (key == "theme") return s.theme;
  if (key == "speedpick") return s.speedpick;
  return s.firstlaunch;
}

bool is_money(const std::string& key) {
  return key == "credit" || key == "overall" || key == "bestwin" ||
         (key.rfind("ball", 0) == 0 && key.size() <= 6);
}

double as_double(GameState& s, const Key& k) {
  if (std::string(k.section) == "prefs") return pref_field(s, k.key);
  if (is_money(k.key)) return money_field(s, k.key);
  return count_field(s, k.key);
}

// The field a launch must give a key, from the number the file holds there
// (0 when none): the rules of the game for what a hand-edited file may hold.
double expected_field(const Key& k, double v, bool first_launch) {
  const std::string section = k.section;
  if (section == "prefs") {
    const double p = (v == std::floor(v) && std::fabs(v) <= 1e9) ? v : 0;
    if (k.key == "denom") {
      for (double d : {1, 2, 5, 10, 25, 50, 100})
        if (p == d) return p;
      return 1;
    }
    if (k.key == "music") return p == 0 || p == 1 ? 1 : 2;
    if (k.key == "theme") return p == 2 ? 2 : 1;
    if (k.key == "speedpick") return p >= 1 && p <= 3 ? p : 2;
    return 1;  // firstlaunch
  }
  if (k.key == "credit" && first_launch) return 500;
  if (is_money(k.key)) return std::fmax(-1e12, std::fmin(1e12, v));
  if (!(v > 0)) return 0;
  return std::fmin(std::floor(v), 1e9);
}

std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads `text` as a strict reader would (configparser's defaults: no line
// before the first section but comments, no repeated section or key, no
// indented line, nothing that is not a comment, header or key line) and gives
// its values, or the first line such a reader refuses.
std::string strict_read(std::string_view text,
                        std::map<std::pair<std::string, std::string>, std::string>& values) {
  if (!text.empty() && text.back() != '\n') return "no final line ending";
  if (text.find('\r') != std::string_view::npos) return "a carriage return";
  std::set<std::string> sections;
  std::optional<std::string> section;
  std::set<std::string> keys;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto end = text.find('\n', pos);
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::string shown = "line \"" + std::string(line.substr(0, 60)) + "\"";
    if (line != trim(line)) return shown + " has blanks around it";
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      if (close == std::string_view::npos) return shown + " opens a header it never closes";
      const std::string_view name = line.substr(1, close - 1);
      if (name.empty() || name != trim(name)) return shown + " names no section plainly";
      if (line.find(']', close + 1) != std::string_view::npos) return shown + " has two ]";
      if (!sections.insert(std::string(name)).second) return shown + " repeats a section";
      section = std::string(name);
      keys.clear();
      continue;
    }
    const auto eq = line.find_first_of("=:");
    if (eq == std::string_view::npos || eq == 0) return shown + " is no key line";
    if (!section) return shown + " stands before any section";
    const std::string key = lower(trim(line.substr(0, eq)));
    if (!keys.insert(key).second) return shown + " repeats a key";
    values[{*section, key}] = std::string(trim(line.substr(eq + 1)));
  }
  return "";
}

std::string number_text(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

}  // namespace

namespace {

// What the game can read of a file: nothing of one too large to be ours, the
// readable part of the rest. `damaged` tells that it must be set aside.
std::string readable_of(std::string_view given, bool& damaged) {
  damaged = given.size() > max_save_size;
  return damaged ? std::string() : readable_part(std::string(given), damaged);
}

double number_in(const IniDocument& doc, const Key& k) {
  const auto text = doc.get(k.section, k.key);
  return text ? parse_number(*text).value_or(0) : 0.0;
}

bool is_ours(const IniDocument::Entry& e) {
  for (const auto& k : saved_keys())
    if (e.section == k.section && e.key == k.key) return true;
  return false;
}

// The file the game wrote after reading `before`, every saved key holding
// value(key): text in its own form, read alike by a strict reader, every key
// reading back, nothing that is not ours lost.
template <class Value>
std::string check_written(const IniDocument& before, const std::string& written, Value value) {
  if (!is_text(written)) return "the file written is not text";
  const IniDocument after(written);
  if (after.text() != written) return "the file written is not in its own form";
  std::map<std::pair<std::string, std::string>, std::string> strict;
  if (auto refused = strict_read(written, strict); !refused.empty())
    return "a strict reader refuses the file written: " + refused;
  const std::vector<IniDocument::Entry> entries = after.entries();
  for (const auto& e : entries) {
    const auto it = strict.find({e.section, e.key});
    if (it == strict.end() || it->second != e.value)
      return "readers disagree on " + e.section + "/" + e.key;
  }
  if (strict.size() != entries.size()) return "readers disagree on the keys";
  for (const auto& k : saved_keys()) {
    const auto text = after.get(k.section, k.key);
    if (!text || parse_number(*text) != value(k))
      return std::string(k.section) + "/" + k.key + " does not read back";
  }
  for (const auto& e : before.entries())
    if (!is_ours(e) && after.get(e.section, e.key) != e.value)
      return "lost " + e.section + "/" + e.key;
  return "";
}

}  // namespace

std::string check_reader_text(std::string_view given) {
  const std::vector<Key>& keys = saved_keys();
  Storage storage;
  storage.file = std::string(given);
  bool damaged = false;
  const IniDocument before(readable_of(given, damaged));

  // 1. An opening reads every key as the file holds it, and sets aside a
  //    file that cannot be ours.
  SaveFile save(storage);
  std::vector<double> values;
  {
    auto opening = save.open();
    for (const auto& k : keys) {
      const double v = opening.read(k.section, k.key);
      if (!(v == number_in(before, k)) || !std::isfinite(v))
        return std::string(k.section) + "/" + k.key + " reads as " + number_text(v) + ", not " +
               number_text(number_in(before, k));
      values.push_back(v);
    }
  }
  if (storage.set_aside != damaged) return "a damaged file was not set aside, or a sound one was";
  if (storage.replaces != 0) return "an opening that wrote nothing replaced the file";

  // 2. Every saved key written back, as the events of play write them.
  {
    auto opening = save.open();
    for (std::size_t i = 0; i < keys.size(); ++i)
      opening.write(keys[i].section, keys[i].key, values[i]);
  }
  if (!storage.file) return "no file after a write";
  const std::string written = *storage.file;
  const auto value_of = [&](const Key& k) {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i].section == k.section && keys[i].key == k.key) return values[i];
    return 0.0;
  };
  if (auto problem = check_written(before, written, value_of); !problem.empty()) return problem;

  // 3. The next opening, as at the next launch, reads back what was written.
  SaveFile next(storage);
  {
    auto opening = next.open();
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (opening.read(keys[i].section, keys[i].key) != values[i])
        return std::string(keys[i].section) + "/" + keys[i].key + " changed at the next read";
  }
  if (*storage.file != written) return "a read rewrote a sound file";
  return "";
}

std::string check_launch_text(std::string_view given) {
  const std::vector<Key>& keys = saved_keys();
  Storage storage;
  storage.file = std::string(given);
  bool damaged = false;
  const IniDocument before(readable_of(given, damaged));
  const double firstlaunch_read = number_in(before, {"prefs", "firstlaunch"});
  const bool first_launch = !(firstlaunch_read == std::floor(firstlaunch_read) &&
                              std::fabs(firstlaunch_read) <= 1e9 && firstlaunch_read != 0);

  // 1. The launch defines every field by the rules, and keeps them in range.
  Run first(storage);
  first.launch();
  GameState& s = first.state;
  for (const auto& k : keys) {
    const double want = expected_field(k, number_in(before, k), first_launch);
    const double got = as_double(s, k);
    if (!(got == want) || !std::isfinite(got))
      return std::string(k.section) + "/" + k.key + " is " + number_text(got) + ", not " +
             number_text(want);
  }
  if (storage.set_aside != damaged) return "a damaged file was not set aside, or a sound one was";
  if (storage.replaces == 0 && storage.file && *storage.file != given)
    return "the file changed without a write";

  // 2. Every saved key written once more, as the events of play write them.
  {
    auto opening = first.save.open();
    for (const auto& k : keys) opening.write(k.section, k.key, as_double(s, k));
  }
  if (!storage.file) return "no file after a write";
  const std::string written = *storage.file;
  if (auto problem = check_written(before, written, [&](const Key& k) { return as_double(s, k); });
      !problem.empty())
    return problem;

  // 3. The next launch reads back exactly what was written.
  Run second(storage);
  second.launch();
  for (const auto& k : keys)
    if (as_double(second.state, k) != as_double(s, k))
      return std::string(k.section) + "/" + k.key + " changed at the next launch";
  if (*storage.file != written) return "the next launch rewrote a sound file";
  return "";
}

std::string check_game_launch(std::string_view given) {
  Storage alone_storage;
  alone_storage.file = std::string(given);
  Run alone(alone_storage);
  alone.launch();

  Storage game_storage;
  game_storage.file = std::string(given);
  GameRun game(game_storage);
  game.launch_and_play();

  for (const auto& k : saved_keys()) {
    const double want = as_double(alone.state, k);
    const double got = as_double(game.app.state(), k);
    if (!(got == want))
      return std::string(k.section) + "/" + k.key + " is " + number_text(got) + " in the game, " +
             number_text(want) + " after the launch alone";
  }
  if (game_storage.file != alone_storage.file || game_storage.set_aside != alone_storage.set_aside)
    return "the game left another file than the launch alone";
  return "";
}

}  // namespace keno::fuzz
