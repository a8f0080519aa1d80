// The table's title pictures are the title screen's, and its title sounds
// all the title plays: a page that downloads them first shows its first
// screen whole, and downloads no more than that before it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/fonts.hpp"
#include "runtime/image_table.hpp"
#include "runtime/sound_table.hpp"
#include "support/test_support.hpp"

namespace {

using keno::test::Game;

std::set<std::string> title_marked() {
  std::set<std::string> names;
  for (int i : keno::title_images()) names.emplace(keno::image_table()[i].name);
  return names;
}

// What the title screen draws over a few seconds (the bonus text turns
// through all its frames), with the art the window shows beside its backdrop.
std::set<std::string> drawn_on_title(Game& g) {
  std::set<std::string> drawn;
  for (int f = 0; f < 5 * keno::testing::Harness::fps; ++f) {
    for (const keno::testing::ImageShot& shot : g.h.images()) drawn.insert(shot.image);
    g.h.frame();
  }
  for (const keno::Surround& s : keno::surrounds())
    if (drawn.count(std::string(s.backdrop))) drawn.emplace(s.art);
  return drawn;
}

TEST(TitleImages, AreWhatTheTitleScreenDraws) {
  struct Case {
    const char* name;
    const char* save;
  };
  // A fresh game, and one whose save chose another denomination and theme.
  for (const Case& c :
       {Case{"fresh", ""},
        Case{"saved", "[prefs]\ndenom=25\nmusic=0\ntheme=2\n[fakemoney]\ncredit=250\n"}}) {
    SCOPED_TRACE(c.name);
    Game g(c.save);
    g.h.launch();
    ASSERT_EQ(g.h.screen(), "GameStart");
    EXPECT_EQ(drawn_on_title(g), title_marked());
  }
}

// Every touch the title screen answers, each in a game of its own (each
// leaves the title or changes what it shows).
TEST(TitleSounds, AreAllTheTitleScreenPlays) {
  std::set<std::string> title;
  for (const keno::SoundInfo& s : keno::sound_table())
    if (s.title) title.emplace(s.name);
  std::size_t heard_in_all = 0;
  for (const char* touch : {"Play", "Info", "De1", "De2", "De5", "De10", "De25", "De50", "De100"}) {
    SCOPED_TRACE(touch);
    Game g;
    g.h.launch();
    g.h.take_sounds();
    ASSERT_TRUE(g.h.touch(touch));
    g.h.frame(30);
    std::vector<std::string> heard = g.h.take_sounds();
    heard_in_all += heard.size();
    for (const std::string& sound : heard)
      if (sound.rfind("stop ", 0) != 0) {
        EXPECT_TRUE(title.count(sound)) << sound;
      }
  }
  EXPECT_GT(heard_in_all, 0U);
}

// The fonts the title screen draws with, a fresh game's and a saved one's,
// are the table's title fonts: their files alone are in a web page's first
// download. A save file that could not be read adds its notice, the one text
// in a font whose file comes later (the frame waits for it).
TEST(TitleFonts, AreWhatTheTitleScreenDrawsWith) {
  std::set<int> marked;
  for (const keno::FontInfo& f : keno::fonts)
    if (f.title) marked.insert(f.number);
  struct Case {
    const char* name;
    const char* save;
    bool notice;
  };
  std::set<int> used;
  for (const Case& c :
       {Case{"fresh", "", false},
        Case{"saved", "[prefs]\ndenom=25\nmusic=0\ntheme=2\n[fakemoney]\ncredit=250\n", false},
        Case{"unreadable save", "[prefs]\ndenom=\x01\x02\n", true}}) {
    SCOPED_TRACE(c.name);
    Game g(c.save);
    g.h.launch();
    ASSERT_EQ(g.h.screen(), "GameStart");
    std::set<int> later;
    for (int f = 0; f < 5 * keno::testing::Harness::fps; ++f) {
      for (const keno::TextDraw& t : g.h.texts()) {
        const keno::FontInfo* info = keno::find_font(t.font);
        ASSERT_NE(info, nullptr) << t.text;
        if (keno::title_font_file(info->file)) {
          used.insert(t.font);
          continue;
        }
        EXPECT_TRUE(c.notice) << t.text;
        EXPECT_NE(t.text.find("saved game"), std::string::npos) << t.text;
        later.insert(t.font);
      }
      g.h.frame();
    }
    EXPECT_EQ(later.size(), c.notice ? 1U : 0U);
  }
  EXPECT_EQ(used, marked);
}

TEST(TitleImages, TheTwoListsShareTheTable) {
  const auto title = keno::title_images();
  const auto later = keno::later_images();
  EXPECT_EQ(title.size() + later.size(), keno::image_table().size());
  std::set<int> all(title.begin(), title.end());
  all.insert(later.begin(), later.end());
  EXPECT_EQ(all.size(), keno::image_table().size());
  for (int i : later) EXPECT_FALSE(keno::image_table()[i].title) << keno::image_table()[i].name;
}

}  // namespace
