// GameState's fields by name, as scripts and probes reach them: each name
// finds the field of that name and no other, arrays by name and index within
// their numbered range only.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "state/game_state_fields.hpp"

namespace {

using keno::find_field;
using keno::GameState;

TEST(GameStateFields, EveryNameReachesAFieldOfItsOwn) {
  GameState s;
  std::set<const void*> seen;
  const auto fields = keno::game_state_fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto f = find_field(s, fields[i].name);
    ASSERT_TRUE(f) << fields[i].name;
    EXPECT_TRUE(seen.insert(f.whole ? static_cast<const void*>(f.whole) : f.amount).second)
        << fields[i].name << " shares its field with another name";
    f.set(static_cast<double>(i) + 1);
  }
  for (std::size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(find_field(s, fields[i].name).get(), static_cast<double>(i) + 1) << fields[i].name;
}

TEST(GameStateFields, NamesFindTheFieldsOfThatName) {
  GameState s;
  struct Case {
    const char* name;
    const void* field;
    bool whole;
  };
  const Case cases[] = {
      {"credit", &s.credit, false},
      {"bet", &s.bet, true},
      {"sessionpercent", &s.sessionpercent, false},
      {"hitanextra", &s.hitanextra, true},
      // Scalars whose names look like array entries.
      {"ball10games", &s.ball10games, true},
      {"ball10h0", &s.ball10h0, true},
      // Array entries at both ends of their ranges.
      {"n1", &s.n[1], true},
      {"n80", &s.n[80], true},
      {"z23", &s.z[23], true},
      {"hitball5", &s.hitball[5], true},
      {"ball3", &s.ball[3], false},
      {"ball10", &s.ball[10], false},
      {"ball10h4", &s.ball10h[4], true},
      {"ball10h10", &s.ball10h[10], true},
  };
  for (const Case& c : cases) {
    const auto f = find_field(s, c.name);
    const void* where = f.whole ? static_cast<const void*>(f.whole) : f.amount;
    EXPECT_EQ(where, c.field) << c.name;
    EXPECT_EQ(f.whole != nullptr, c.whole) << c.name;
  }
}

TEST(GameStateFields, NothingOutsideTheNamesAndRanges) {
  GameState s;
  for (const char* name :
       {"", "n", "n0", "n81", "z0", "z24", "ball2", "ball11", "ball10h3", "ball10h11", "hitball0",
        "n1x", "n-1", "n99999999999", "Credit", "credit ", "nope"})
    EXPECT_FALSE(find_field(s, name)) << '"' << name << '"';
}

TEST(GameStateFields, AWholeNumberTakesTheValueTruncated) {
  GameState s;
  find_field(s, "bet").set(5.9);
  find_field(s, "credit").set(12.34);
  EXPECT_EQ(s.bet, 5);
  EXPECT_EQ(s.credit, 12.34);
}

}  // namespace
