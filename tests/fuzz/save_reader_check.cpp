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
#include "platform/posix/file_storage.hpp"
#include "runtime/ini.hpp"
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

struct Run {
  testing::RecordingAudio audio;
  testing::QueuedRandom random;
  testing::ScriptedAds ads;
  testing::TestHost host{1};
  App app;
  explicit Run(Storage& storage)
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

std::vector<Key> saved_keys() {
  std::vector<Key> keys;
  for (const char* k : {"denom", "music", "theme", "speedpick", "firstlaunch"})
    keys.push_back({"prefs", k});
  for (const char* k :
       {"credit", "overall", "wins", "losses", "extrachances", "extrawins", "bestwin", "zerohits"})
    keys.push_back({"fakemoney", k});
  for (int k = 3; k <= 10; ++k) keys.push_back({"stats", "ball" + std::to_string(k)});
  keys.push_back({"stats", "ball10games"});
  keys.push_back({"stats", "ball10h0"});
  for (int h = 4; h <= 10; ++h) keys.push_back({"stats", "ball10h" + std::to_string(h)});
  return keys;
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

std::string check_save_text(std::string_view given) {
  const std::vector<Key> keys = saved_keys();
  Storage storage;
  storage.file = std::string(given);

  // What the game can read of the file, and the numbers it holds.
  bool damaged = given.size() > max_save_size;
  const std::string readable = damaged ? std::string() : readable_part(std::string(given), damaged);
  const IniDocument before(readable);
  const auto number_in = [&](const Key& k) {
    const auto text = before.get(k.section, k.key);
    return text ? parse_number(*text).value_or(0) : 0.0;
  };
  const double firstlaunch_read = number_in({"prefs", "firstlaunch"});
  const bool first_launch = !(firstlaunch_read == std::floor(firstlaunch_read) &&
                              std::fabs(firstlaunch_read) <= 1e9 && firstlaunch_read != 0);

  // 1. The launch defines every field by the rules, and keeps them in range.
  Run first(storage);
  first.launch_and_play();
  GameState& s = first.app.state();
  for (const auto& k : keys) {
    const double want = expected_field(k, number_in(k), first_launch);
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
    auto opening = first.app.save().open();
    for (const auto& k : keys) opening.write(k.section, k.key, as_double(s, k));
  }
  if (!storage.file) return "no file after a write";
  const std::string written = *storage.file;
  if (!is_text(written)) return "the file written is not text";
  if (IniDocument(written).text() != written) return "the file written is not in its own form";
  std::map<std::pair<std::string, std::string>, std::string> strict;
  if (auto refused = strict_read(written, strict); !refused.empty())
    return "a strict reader refuses the file written: " + refused;
  const IniDocument after(written);
  for (const auto& e : after.entries()) {
    const auto it = strict.find({e.section, e.key});
    if (it == strict.end() || it->second != e.value)
      return "readers disagree on " + e.section + "/" + e.key;
  }
  if (strict.size() != after.entries().size()) return "readers disagree on the keys";
  for (const auto& k : keys) {
    const auto text = after.get(k.section, k.key);
    if (!text || parse_number(*text) != as_double(s, k))
      return std::string(k.section) + "/" + k.key + " does not read back";
  }
  // Nothing that is not ours is lost.
  for (const auto& e : before.entries()) {
    bool ours = false;
    for (const auto& k : keys)
      if (e.section == k.section && e.key == k.key) ours = true;
    if (ours) continue;
    if (after.get(e.section, e.key) != e.value) return "lost " + e.section + "/" + e.key;
  }

  // 3. The next launch reads back exactly what was written.
  Run second(storage);
  second.launch_and_play();
  for (const auto& k : keys)
    if (as_double(second.app.state(), k) != as_double(s, k))
      return std::string(k.section) + "/" + k.key + " changed at the next launch";
  if (*storage.file != written) return "the next launch rewrote a sound file";
  return "";
}

}  // namespace keno::fuzz
