// The texts of the three screens, drawn by their controllers every frame.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/world.hpp"

namespace keno {

struct GameState;

// What a kept drawing reads, and its only way to read the game: every value
// it is given (a field of the game's record, an object's area) is noted with
// where it was read, so that the drawing is known to be the same as long as
// each of those places holds what was read there. The drawing is a function
// of what it reads: read the same, it reads the same next and draws the same.
class DisplayReads {
 public:
  explicit DisplayReads(const GameState& state, World* world = nullptr)
      : state_(state), world_(world) {}

  template <class T>
  T operator()(T GameState::*field) {
    const T value = state_.*field;
    note(&(state_.*field), value);
    return value;
  }
  // The area of the first live object of that kind or name, if there is one.
  std::optional<Rect> area(std::string_view kind_or_name);

  // Every place read holds what it held when it was read.
  bool unchanged() const;

 private:
  // Each place once (a drawing may read one twice, which finds the same),
  // by its size: the comparison of every frame is then a plain load each.
  template <class T>
  void note(const T* at, T value) {
    static_assert(sizeof(T) == sizeof(std::uint32_t) || sizeof(T) == sizeof(std::uint64_t));
    if constexpr (sizeof(T) == sizeof(std::uint32_t))
      note_in(narrow_, at, value);
    else
      note_in(wide_, at, value);
  }
  template <class Bits>
  struct Place {
    const void* at;
    Bits bits;  // money compared by its bits: -0 is not 0
  };
  template <class Bits, class T>
  static void note_in(std::vector<Place<Bits>>& places, const T* at, T value) {
    for (const Place<Bits>& p : places)
      if (p.at == at) return;
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    places.push_back({at, bits});
  }
  template <class Bits>
  static bool same(const std::vector<Place<Bits>>& places) {
    for (const Place<Bits>& p : places) {
      Bits now;
      std::memcpy(&now, p.at, sizeof now);
      if (now != p.bits) return false;
    }
    return true;
  }
  struct Area {
    World::Key key;  // looked up by name once, as it was read
    std::optional<Rect> area;
  };
  const GameState& state_;
  World* world_;
  std::vector<Place<std::uint32_t>> narrow_;
  std::vector<Place<std::uint64_t>> wide_;
  std::vector<Area> areas_;
};

// The play-screen texts, drawn by ControllerGame every frame.
void draw_play_display(Context& ctx, Canvas& canvas);
void draw_play_display(DisplayReads& in, Canvas& canvas);

// A drawing kept from one frame to the next: most frames show the same
// counters, paytable and prompts as the last, and only a change of what the
// drawing read makes it again.
class KeptDrawing {
 public:
  using Draw = void (*)(DisplayReads&, Canvas&);
  explicit KeptDrawing(Draw drawing) : draw_(drawing) {}
  void draw(Context& ctx, Canvas& canvas);

 private:
  Draw draw_;
  std::optional<DisplayReads> reads_;  // what the kept texts were made from
  // The texts in order, and each rectangle with the number of texts drawn
  // before it.
  std::vector<TextDraw> texts_;
  std::vector<std::pair<std::size_t, RectDraw>> rects_;
};

// The play display, kept.
class PlayDisplay {
 public:
  void draw(Context& ctx, Canvas& canvas) { kept_.draw(ctx, canvas); }

 private:
  KeptDrawing kept_{[](DisplayReads& in, Canvas& canvas) { draw_play_display(in, canvas); }};
};

// The prompt line of the play screen; null while a game is in progress.
const char* play_prompt(const GameState& s);
const char* play_prompt(DisplayReads& in);

// The two-line header of the title screen.
void draw_title_header(Context& ctx, Canvas& canvas);
// The four paragraphs of the help screen.
void draw_help_text(Context& ctx, Canvas& canvas);

}  // namespace keno
