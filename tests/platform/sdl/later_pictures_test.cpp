// The pictures beyond the title screen's, and the sounds beyond its own,
// and the fonts the title does not draw with, come after the launch (a web
// page's second download): the title plays without them; a frame that needs
// one is held, never shown without it, no frame runs and no touch counts
// meanwhile; once they are there the held frame is shown and the game goes
// on from it. A picture that never came (or came damaged) is said, draws
// as nothing, and holds nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/sdl/mixer_audio.hpp"
#include "platform/sdl/sdl_game.hpp"
#include "runtime/fonts.hpp"
#include "runtime/image_table.hpp"
#include "runtime/sound_table.hpp"
#include "support/window_game.hpp"

namespace {

namespace fs = std::filesystem;
using keno::sdl::SdlGame;

// The source tree's assets, but only the title's pictures, sounds and font
// files (links, not copies); bring(), bring_sounds() and bring_fonts() link
// the others in.
struct PartialAssets {
  fs::path dir;
  PartialAssets() {
    std::string name = (fs::temp_directory_path() / "keno-later-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("no folder");
    dir = name;
    const fs::path source = KENO_ASSET_DIR;
    fs::create_directory_symlink(source / "ads", dir / "ads");
    fs::create_directory(dir / "fonts");
    bring_fonts(true);
    fs::create_directory(dir / "images");
    fs::create_directory(dir / "sounds");
    for (const keno::SoundInfo& sound : keno::sound_table())
      if (sound.title) bring_sound(sound.name);
    fs::create_symlink(source / "images" / "icon.png", dir / "images" / "icon.png");
    for (int i : keno::title_images()) bring(i);
  }
  ~PartialAssets() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void bring_sound(std::string_view name) {
    const std::string file = std::string(name) + ".ogg";
    fs::create_symlink(fs::path(KENO_ASSET_DIR) / "sounds" / file, dir / "sounds" / file);
  }
  void bring_sounds() {
    for (const keno::SoundInfo& sound : keno::sound_table())
      if (!sound.title) bring_sound(sound.name);
  }
  void bring_fonts(bool title) {
    for (const keno::FontInfo& font : keno::fonts) {
      const fs::path to = dir / "fonts" / std::string(font.file);
      if (keno::title_font_file(font.file) == title && !fs::exists(fs::symlink_status(to)))
        fs::create_symlink(fs::path(KENO_ASSET_DIR) / "fonts" / std::string(font.file), to);
    }
  }
  void bring(int image) {
    const std::string file = std::string(keno::image_table()[image].name) + ".png";
    fs::create_symlink(fs::path(KENO_ASSET_DIR) / "images" / file, dir / "images" / file);
  }
};

bool draws(const keno::sdl::DisplayList& frame, std::string_view image) {
  const int wanted = keno::find_image(image);
  for (const auto& command : frame.commands())
    if (const auto* d = std::get_if<keno::ImageDraw>(&command); d && d->image == wanted)
      return true;
  return false;
}

void click(SdlGame& game, const char* name) {
  ASSERT_TRUE(keno::test::click(game, name)) << name;
}

TEST(LaterPictures, APlayScreenWithoutItsPicturesIsHeldUntilTheyCome) {
  struct Case {
    const char* name;
    const char* never_comes;  // a picture left out of the arrival, or none
  };
  for (const Case& c : {Case{"all arrive", nullptr}, Case{"one never comes", "bg_play"}}) {
    SCOPED_TRACE(c.name);
    PartialAssets assets;
    keno::sdl::Options o = keno::test::dummy_window_options();
    o.asset_dir = assets.dir;
    o.present_each_frame = true;
    o.later_pictures = true;
    std::vector<bool> heard;
    o.on_hold = [&](bool on) { heard.push_back(on); };
    auto game = std::make_unique<SdlGame>(o);
    ASSERT_TRUE(game->init()) << "the title's pictures are enough to start";

    game->run_frames(30);
    EXPECT_FALSE(game->holding()) << "the title screen needs nothing more";
    EXPECT_GT(game->presents(), 1U);

    click(*game, "Play");
    // The touch's frame, then the play screen's first.
    game->run_frames(2);
    ASSERT_TRUE(game->holding());
    EXPECT_TRUE(game->paused());
    EXPECT_TRUE(game->audio().paused());
    EXPECT_EQ(heard, std::vector<bool>{true});
    const std::uint64_t held_at = game->app().world().frame_number();
    const std::uint64_t presents = game->presents();
    EXPECT_EQ(game->app().world().screen(), "ClassicRoom");
    EXPECT_TRUE(draws(game->painter().window_frame(), "bg_title")) << "the title stays on show";

    // Nothing runs and no touch counts while held.
    click(*game, "HomeButton");
    game->run_frames(20);
    EXPECT_EQ(game->app().world().frame_number(), held_at);
    EXPECT_EQ(game->presents(), presents);

    // Some arriving is not all of them.
    for (int i : keno::later_images())
      if (keno::image_table()[i].name != "bg_play" &&
          keno::image_table()[i].name != "surround_play")
        assets.bring(i);
    game->run_frames(5);
    EXPECT_TRUE(game->holding());

    for (const char* name : {"bg_play", "surround_play"})
      if (!c.never_comes || std::string_view(name) != c.never_comes)
        assets.bring(keno::find_image(name));
    assets.bring_sounds();
    assets.bring_fonts(false);
    game->pictures_arrived();
    game->run_frames(1);
    EXPECT_FALSE(game->holding());
    EXPECT_FALSE(game->paused());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(draws(game->painter().window_frame(), "bg_play"));
    EXPECT_EQ(game->app().world().frame_number(), held_at + 1)
        << "the game goes on from the held frame";
    EXPECT_EQ(game->app().world().screen(), "ClassicRoom") << "a touch made while held counted";
    game->run_frames(30);
    EXPECT_EQ(game->app().world().frame_number(), held_at + 31);
    EXPECT_FALSE(game->holding());
    game->shutdown();
  }
}

// A text waits for its font's file as a picture does for its own: before
// the files come only the title's fonts draw, after it every one.
TEST(LaterPictures, ATextInAFontStillToComeHoldsItsFrame) {
  PartialAssets assets;
  keno::sdl::Options o = keno::test::dummy_window_options();
  o.asset_dir = assets.dir;
  o.later_pictures = true;
  auto game = std::make_unique<SdlGame>(o);
  ASSERT_TRUE(game->init());
  const auto awaits = [&](int font) {
    keno::sdl::DisplayList frame;
    frame.text(keno::TextDraw{"CREDIT", font, 10, 10});
    return game->painter().awaits(frame);
  };
  std::size_t later = 0;
  for (const keno::FontInfo& font : keno::fonts) {
    SCOPED_TRACE(font.number);
    const bool title = keno::title_font_file(font.file);
    later += title ? 0 : 1;
    EXPECT_EQ(awaits(font.number), !title);
  }
  EXPECT_GT(later, 0U) << "some font comes later";
  for (int i : keno::later_images()) assets.bring(i);
  assets.bring_sounds();
  assets.bring_fonts(false);
  game->pictures_arrived();
  for (const keno::FontInfo& font : keno::fonts) EXPECT_FALSE(awaits(font.number)) << font.number;
  game->shutdown();
}

// A title whose save file could not be read says so in a font that comes
// later: its very first frame waits for that file, shown only once it is in.
// Started in one go, or in small pieces that make the first frame's texts
// ahead of its paint (a web page's start): a text in a font still to come
// is made once the font is there, not given up on before.
class TitleNotice : public ::testing::TestWithParam<bool> {};

TEST_P(TitleNotice, ATitleWithTheSaveNoticeWaitsForItsFont) {
  PartialAssets assets;
  const fs::path save_dir = assets.dir / "save";
  fs::create_directory(save_dir);
  {
    std::ofstream out(save_dir / "savedata.ini", std::ios::binary);
    out << "[prefs]\ndenom=\x01\x02\n";
  }
  keno::sdl::Options o = keno::test::dummy_window_options();
  o.asset_dir = assets.dir;
  o.save_dir = save_dir;
  o.memory_save = false;
  o.present_each_frame = true;
  o.later_pictures = true;
  std::vector<bool> heard;
  o.on_hold = [&](bool on) { heard.push_back(on); };
  o.small_start_pieces = GetParam();
  auto game = std::make_unique<SdlGame>(o);
  ASSERT_TRUE(game->init()) << "the title starts without the notice's font";
  // In the frame on screen, in its own face, and drawn there.
  const auto notice_shown = [&] {
    SDL_Renderer* renderer = SDL_GetRenderer(game->window());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const keno::sdl::Viewport vp = keno::sdl::fit_viewport(w, h, 960, 640);
    for (const auto& command : game->painter().window_frame().commands())
      if (const auto* t = std::get_if<keno::TextDraw>(&command);
          t && t->text.find("saved game") != std::string::npos)
        return !keno::title_font_file(keno::find_font(t->font)->file) &&
               game->painter().text_cache().bounds(renderer, vp, *t).rect.w > 0;
    return false;
  };
  EXPECT_EQ(game->app().world().screen(), "GameStart");
  EXPECT_TRUE(game->holding());
  EXPECT_TRUE(game->paused());
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_EQ(game->presents(), 0U) << "nothing shown without the notice";
  const std::uint64_t held_at = game->app().world().frame_number();
  game->run_frames(10);
  EXPECT_EQ(game->app().world().frame_number(), held_at);
  EXPECT_EQ(game->presents(), 0U);

  for (int i : keno::later_images()) assets.bring(i);
  assets.bring_sounds();
  assets.bring_fonts(false);
  game->pictures_arrived();
  game->run_frames(1);
  EXPECT_FALSE(game->holding());
  EXPECT_FALSE(game->paused());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_GT(game->presents(), 0U);
  EXPECT_TRUE(notice_shown());
  EXPECT_EQ(game->app().world().frame_number(), held_at + 1);
  game->shutdown();
}

INSTANTIATE_TEST_SUITE_P(Starts, TitleNotice, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "InPieces" : "InOneGo";
                         });

TEST(LaterPictures, TheSoundTableIsTheSoundsTheBackendPlays) {
  std::vector<std::string_view> table;
  for (const keno::SoundInfo& sound : keno::sound_table()) table.push_back(sound.name);
  const auto& names = keno::sdl::MixerAudio::sound_names;
  EXPECT_EQ(table, std::vector<std::string_view>(names.begin(), names.end()));
}

// The sounds are decoded as their files hold them, one channel at their own
// rate, and the device is opened so: none is resampled or doubled into two
// channels as it is read, and none is mixed down from two.
TEST(Sounds, TheDeviceTakesEachFileAsItIs) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  keno::sdl::MixerAudio audio;
  std::vector<std::string> problems;
  audio.open(fs::path(KENO_ASSET_DIR) / "sounds", problems);
  EXPECT_TRUE(problems.empty());
  ASSERT_TRUE(audio.has_device());
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  for (std::string_view name : keno::sdl::MixerAudio::sound_names) {
    const fs::path file = fs::path(KENO_ASSET_DIR) / "sounds" / (std::string(name) + ".ogg");
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The Vorbis identification header: its channels, then its rate.
    const std::size_t at = bytes.find("\x01vorbis");
    ASSERT_NE(at, std::string::npos) << file;
    ASSERT_GE(bytes.size(), at + 16);
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
    EXPECT_EQ(byte(11), channels) << name;
    EXPECT_EQ(byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24, rate) << name;
  }
  audio.close();
}

}  // namespace
