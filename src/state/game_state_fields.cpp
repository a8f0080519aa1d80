/*
 * Turns a text name into the place inside a GameState where that value lives. A constant table
 * pairs the name of each field that is not an array with a pointer to member, int or double, while
 * array entries are found by parsing the digits after a prefix. The lookup tries the table first
 * and the arrays after it. What it returns points into the caller's GameState, so it must not
 * outlive that object.
 */
#include "state/game_state_fields.hpp"

#include <array>
#include <charconv>
#include <cstddef>

namespace keno {

namespace {

// The key is the member's own spelling, so renaming a field in GameState also changes the name
// that callers must pass.
#define KENO_WHOLE(f)          \
  GameStateField {             \
#f, &GameState::f, nullptr \
  }
#define KENO_AMOUNT(f)         \
  GameStateField {             \
#f, nullptr, &GameState::f \
  }

// Kept by hand: a field added to GameState cannot be found by name until it has a row here.
// "ball10h0" needs its row because the numbered ball10h entries start at 4.
constexpr GameStateField fields[] = {
    KENO_WHOLE(denom),
    KENO_WHOLE(music),
    KENO_WHOLE(theme),
    KENO_WHOLE(speedpick),
    KENO_WHOLE(firstlaunch),
    KENO_AMOUNT(credit),
    KENO_AMOUNT(overall),
    KENO_WHOLE(wins),
    KENO_WHOLE(losses),
    KENO_WHOLE(extrachances),
    KENO_WHOLE(extrawins),
    KENO_AMOUNT(bestwin),
    KENO_WHOLE(zerohits),
    KENO_WHOLE(ball10games),
    KENO_WHOLE(ball10h0),
    KENO_WHOLE(bet),
    KENO_WHOLE(paid),
    KENO_WHOLE(hit),
    KENO_WHOLE(gameover),
    KENO_WHOLE(tempsound),
    KENO_WHOLE(marked),
    KENO_AMOUNT(sessionwagered),
    KENO_AMOUNT(sessionmoney),
    KENO_AMOUNT(sessionpercent),
    KENO_WHOLE(spincount),
    KENO_WHOLE(adisready),
    KENO_AMOUNT(denom2),
    KENO_AMOUNT(credits),
    KENO_WHOLE(ispicking),
    KENO_WHOLE(numberspicked),
    KENO_WHOLE(showcredits),
    KENO_AMOUNT(session),
    KENO_WHOLE(runthru),
    KENO_WHOLE(same),
    KENO_WHOLE(shuffleup),
    KENO_WHOLE(leftside),
    KENO_WHOLE(falldown),
    KENO_WHOLE(waitingbonus),
    KENO_WHOLE(extraballnumber1),
    KENO_WHOLE(extraballnumber2),
    KENO_WHOLE(extraballnumber3),
    KENO_WHOLE(hitanextra),
};

#undef KENO_WHOLE
#undef KENO_AMOUNT

// Entry `name` minus `prefix` of `a`, when that is a number within lo..hi.
template <class T, std::size_t N>
T* indexed(std::array<T, N>& a, std::string_view name, std::string_view prefix, int lo, int hi) {
  if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return nullptr;
  const std::string_view digits = name.substr(prefix.size());
  // Digits only, since from_chars alone would accept a minus sign. Leading zeros pass, so "n017"
  // means n[17].
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return nullptr;
  int k = 0;
  const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
  // A run of digits too long for an int ends here as no match.
  if (err != std::errc() || end != digits.data() + digits.size()) return nullptr;
  // Keeps the unused low slots, such as n[0], out of reach.
  if (k < lo || k > hi) return nullptr;
  return &a[static_cast<std::size_t>(k)];
}

}  // namespace

std::span<const GameStateField> game_state_fields() {
  return fields;
}

GameStateFieldRef find_field(GameState& s, std::string_view name) {
  for (const GameStateField& f : fields) {
    if (name != f.name) continue;
    if (f.whole) return {&(s.*f.whole), nullptr};
    return {nullptr, &(s.*f.amount)};
  }
  // ball10h before ball, so that "ball10h5" is not read as ball[10...].
  if (int* p = indexed(s.ball10h, name, "ball10h", 4, 10)) return {p, nullptr};
  if (int* p = indexed(s.hitball, name, "hitball", 1, 80)) return {p, nullptr};
  if (double* p = indexed(s.ball, name, "ball", 3, 10)) return {nullptr, p};
  // A prefix this short is no risk to longer names, as all that follows it must be digits.
  if (int* p = indexed(s.n, name, "n", 1, 80)) return {p, nullptr};
  if (int* p = indexed(s.z, name, "z", 1, 23)) return {p, nullptr};
  return {};
}

}  // namespace keno
