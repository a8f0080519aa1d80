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
//   [pending1] ...     games not yet known to be in the save file, oldest
//                      first: the keys of a [gameN] section and
//   savecount=57       the games won and lost that savedata.ini counts once
//                      it holds this game
//
// The player's own return of a spot count is won / wagered, both from this
// file, so it never mixes the figures of two files that may have been kept
// over different games.
//
// A game enters the record when it is recorded or settled; a game abandoned by
// leaving the play screen never does. The file is the game's own and is
// written whole, atomically.
//
// The record and the save file are two files, written one after the other,
// and a process killed between the two writes must not leave a game in one
// and not the other. So a finished game is written here first as pending,
// with the count of games the save file will hold once it has the game; then
// the save file is written; once it is known to hold the game the record is
// written again with the game in its place. A launch settles whatever a kill
// left pending by the save file's own count: a game the save counts is kept,
// one it does not is dropped, as the save never had it.
//
// Reading is tolerant: a game section that is not a game this game could have
// played is left out, a [spotsN] section with a value out of place counts
// from zero, and a file that cannot be read at all starts a fresh record.
// Nothing here ever stops play.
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
  // No figure of a [spotsN] section goes past it, as no money in the save
  // file does: beyond it the screens no longer show cents.
  static constexpr double figure_limit = 1e12;
  // Games waiting for the save file beyond this many (a save file that never
  // takes a write while this one does) are kept as played.
  static constexpr int max_pending = 1000;

  // `storage` may be null: a record kept in memory only (tools).
  explicit PlayRecord(IniFile* storage) : storage_(storage) {}

  // Reads the file once, at app start, after the save file has been read:
  // `save_count` is the games won and lost that it holds, by which the games
  // left pending are kept or dropped. The file is written again when any was.
  void load(long long save_count);
  // The game that has just been recorded or settled, from the play screen's
  // fields before the end-of-game reset and before the save file is written
  // (wins and losses already count it); writes the file with it pending.
  void record(const GameState& s);
  // The save file has just been written: when that write succeeded it holds
  // `save_count` games won and lost, and every pending game it counts takes
  // its place in the record (the file is written again).
  void save_written(bool ok, long long save_count);
  // A game already gathered, taken as confirmed at once; writes the file.
  void add(const RecalledGame& game, double wagered, double won);

  // Newest first, at most `kept`, pending games included.
  const std::vector<RecalledGame>& games() const { return view_games_; }
  // For 3 ... 10 spots, pending games included.
  const SpotTotals& spots(int spots) const;
  // Games played that the save file has not been seen to hold yet.
  int pending() const { return static_cast<int>(pending_.size()); }

  // Did the last write reach the file?
  bool last_write_ok() const { return last_write_ok_; }
  // Why the record cannot be saved, in a few words for the player: empty
  // while the last write succeeded.
  std::string write_problem() const;

  // The text of the file for a record, and what a text holds (pending
  // games stay pending).
  std::string text() const;
  void read_text(std::string_view text);

  // The game on the play screen as the record keeps it.
  static RecalledGame gather(const GameState& s);
  // Is this a game the machine could have played and paid so?
  static bool plausible(const RecalledGame& game);
  // What a game staked (its bet, and the price of an extra draw bought) and
  // was paid, in dollars.
  static double wagered_of(const RecalledGame& game);
  static double won_of(const RecalledGame& game);

 private:
  struct Pending {
    RecalledGame game;
    long long save_count = 0;
  };

  void confirm(const RecalledGame& game, double wagered, double won);
  void update_view();
  void write();

  IniFile* storage_;
  // What the save file is known to hold too.
  std::vector<RecalledGame> games_;
  std::array<SpotTotals, max_spots + 1> spots_{};
  std::vector<Pending> pending_;
  // The two together, as the screens show them.
  std::vector<RecalledGame> view_games_;
  std::array<SpotTotals, max_spots + 1> view_spots_{};
  bool last_write_ok_ = true;
};

}  // namespace keno
