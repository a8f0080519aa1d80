#include "fuzz/record_reader_check.hpp"

#include <cmath>
#include <optional>

#include "game/paytable.hpp"
#include "keno/play_record.hpp"
#include "runtime/ini.hpp"
#include "state/save_text.hpp"

namespace keno::fuzz {
namespace {

class MemoryFile final : public IniFile {
 public:
  explicit MemoryFile(std::string t) : text(std::move(t)) {}
  std::optional<std::string> read() override { return text; }
  bool replace(std::string_view t) override {
    text = std::string(t);
    return true;
  }
  std::string text;
};

bool same_spots(const PlayRecord& a, const PlayRecord& b) {
  for (int k = PlayRecord::min_spots; k <= PlayRecord::max_spots; ++k)
    if (!(a.spots(k) == b.spots(k))) return false;
  return true;
}

bool same_figures(const PlayRecord& a, const PlayRecord& b) {
  return same_spots(a, b) && a.games() == b.games() && a.pending() == b.pending();
}

std::string check_held(const PlayRecord& r) {
  if (r.games().size() > static_cast<std::size_t>(PlayRecord::kept)) return "more than ten games";
  for (const RecalledGame& g : r.games())
    if (!PlayRecord::plausible(g)) return "a game the machine could not have played";
  if (r.pending() < 0 || r.pending() > PlayRecord::max_pending) return "too many games pending";
  for (int k = PlayRecord::min_spots; k <= PlayRecord::max_spots; ++k) {
    const SpotTotals& t = r.spots(k);
    for (double v : {t.games, t.wagered, t.won})
      if (!std::isfinite(v) || v < 0 || v > PlayRecord::figure_limit)
        return "spots" + std::to_string(k) + " holds a figure out of place";
    if (t.games != std::floor(t.games)) return "a part of a game";
    if (t.games == 0 && (t.wagered != 0 || t.won != 0)) return "money without a game";
  }
  return "";
}

// The text a record writes reads back as the same record and is written
// again unchanged, plain text in the INI form every reader reads alike.
std::string check_written(const PlayRecord& r) {
  const std::string out = r.text();
  if (!is_text(out)) return "the text written is not text";
  if (IniDocument(out).text() != out) return "the text written is not in normal form";
  PlayRecord again(nullptr);
  again.read_text(out);
  if (!same_figures(again, r)) return "the text written reads back as another record";
  if (again.text() != out) return "the text written is written again otherwise";
  return "";
}

std::string check_read(std::string_view text) {
  PlayRecord r(nullptr);
  r.read_text(text);
  if (std::string p = check_held(r); !p.empty()) return p;
  if (std::string p = check_written(r); !p.empty()) return p;

  // A launch settles what is pending: a save file that counts every game
  // keeps them all, one that counts none drops them all.
  for (const long long count : {0LL, 4000000000LL}) {
    MemoryFile file{std::string(text)};
    PlayRecord launched(&file);
    launched.load(count);
    if (launched.pending() != 0) return "a launch left games pending";
    if (std::string p = check_held(launched); !p.empty()) return "after a launch, " + p;
    if (count > 0 && (launched.games() != r.games() || !same_spots(launched, r)))
      return "a launch that counts every game lost some";
    PlayRecord reread(nullptr);
    reread.read_text(file.text);
    if (r.pending() > 0 && !same_figures(reread, launched))
      return "the file a launch wrote reads as another record";

    // One more game of the largest pay: still within what is read back.
    RecalledGame g;
    g.denom = 100;
    g.bet = 10;
    g.marks = {1, 2, 3};
    for (int i = 0; i < 20; ++i) g.balls[static_cast<std::size_t>(i)] = i < 3 ? i + 1 : 40 + i;
    g.hits = 3;
    g.paid = g.bet * Paytable::multiplier(3, 3);
    launched.add(g, PlayRecord::wagered_of(g), PlayRecord::won_of(g));
    if (launched.games().front() != g) return "the game added is not the newest";
    if (std::string p = check_held(launched); !p.empty()) return "after a game, " + p;
    if (std::string p = check_written(launched); !p.empty()) return "after a game, " + p;
  }
  return "";
}

}  // namespace

std::string check_record_text(std::string_view file) {
  // The reader itself takes any text; the game hands it what the file layer
  // reads (a file too large or not text is set aside unread).
  if (std::string p = check_read(file); !p.empty()) return "as it is: " + p;
  if (file.size() > max_save_size) return "";
  bool damaged = false;
  const std::string part = readable_part(std::string(file), damaged);
  if (damaged) return "";
  if (std::string p = check_read(part); !p.empty()) return "as read: " + p;
  return "";
}

}  // namespace keno::fuzz
