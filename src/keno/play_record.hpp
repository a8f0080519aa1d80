// The player's record, history.ini beside savedata.ini: the last ten games
// played, as a casino machine's recall keeps them, and by spot count the games
// and the money staked, which the save file does not hold.
//
//   [game1]            the newest game; [game2] ... [game10] the older ones
//   denom=25           cents per credit
//   bet=4              credits
//   marks=3 7 12 40    the marked numbers, ascending
//   balls=...          the 20 balls of the draw, in draw order
//   extra=9 61 2       the three extra balls in draw order, empty when none
//   bought=1           the extra draw was bought
//   hits=3             hits after any extra draw
//   paid=48            credits paid
//   [spots3] ... [spots10]
//   games=12           games played with that many spots
//   wagered=30.5       dollars staked, the prices of extra draws bought included
//   won=22.75          dollars paid
//
// The player's own return of a spot count is won / wagered, both from this
// file, so it never mixes the figures of two files that may have been kept
// over different games.
//
// A game enters the record when it is recorded or settled; a game abandoned by
// leaving the play screen never does. The file is the game's own and is
// written whole, atomically, after every game. Reading is tolerant: a game
// section that is not a game this game could have played is left out, a
// [spotsN] section with a value out of place counts from zero, and a file
// that cannot be read at all starts a fresh record. Nothing here ever stops
// play.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/services.hpp"

namespace keno {

struct GameState;

struct RecalledGame {
  int denom = 0;           // cents per credit
  int bet = 0;             // credits
  std::vector<int> marks;  // ascending
  std::array<int, 20> balls{};
  std::vector<int> extra;  // the three extra balls, or none
  bool bought = false;
  int hits = 0;
  int paid = 0;  // credits

  int spots() const { return static_cast<int>(marks.size()); }
  bool operator==(const RecalledGame&) const = default;
};

struct SpotTotals {
  double games = 0;
  double wagered = 0;  // dollars, extra-draw prices included
  double won = 0;      // dollars
  bool operator==(const SpotTotals&) const = default;
};

class PlayRecord {
 public:
  static constexpr int kept = 10;
  static constexpr int min_spots = 3;
  static constexpr int max_spots = 10;

  // `storage` may be null: a record kept in memory only (tools).
  explicit PlayRecord(IniFile* storage) : storage_(storage) {}

  // Reads the file once, at app start.
  void load();
  // The game that has just been recorded or settled, from the play screen's
  // fields before the end-of-game reset; writes the file.
  void record(const GameState& s);
  // The same with the game already gathered.
  void add(const RecalledGame& game, double wagered, double won);

  // Newest first, at most `kept`.
  const std::vector<RecalledGame>& games() const { return games_; }
  // For 3 ... 10 spots.
  const SpotTotals& spots(int spots) const;

  // Did the last write reach the file? (Never shown to the player.)
  bool last_write_ok() const { return last_write_ok_; }

  // The text of the file for a record, and what a text holds.
  std::string text() const;
  void read_text(std::string_view text);

  // The game on the play screen as the record keeps it.
  static RecalledGame gather(const GameState& s);
  // Is this a game the machine could have played and paid so?
  static bool plausible(const RecalledGame& game);

 private:
  IniFile* storage_;
  std::vector<RecalledGame> games_;
  std::array<SpotTotals, max_spots + 1> spots_{};
  bool last_write_ok_ = true;
};

}  // namespace keno
