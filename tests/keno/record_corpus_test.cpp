// The record reader's fuzz corpus, and whatever the fuzz target has found
// since, replayed through the same checks as ordinary tests, and through the
// whole game's launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fuzz/record_reader_check.hpp"
#include "keno/play_record.hpp"
#include "support/save_support.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

TEST(RecordReaderCorpus, EveryFileKeepsEveryInvariant) {
  const fs::path corpus = fs::path(KENO_SOURCE_DIR) / "tests/fuzz/record_corpus";
  // What the game keeps of some of them: games recalled, and pending.
  const std::map<std::string, std::pair<int, int>> kept = {
      {"good.ini", {3, 0}},
      {"crlf.ini", {3, 0}},
      {"pending.ini", {5, 2}},
      {"pending_impossible.ini", {0, 0}},
      {"bought_after_every_hit.ini", {0, 0}},
      {"bought_below_offer.ini", {0, 0}},
      {"empty.ini", {0, 0}},
  };
  int files = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string text = keno::test::read_text(entry.path());
    EXPECT_EQ(keno::fuzz::check_record_text(text), "") << name;
    keno::PlayRecord read(nullptr);
    read.read_text(text);
    if (const auto it = kept.find(name); it != kept.end()) {
      EXPECT_EQ(static_cast<int>(read.games().size()), it->second.first) << name;
      EXPECT_EQ(read.pending(), it->second.second) << name;
    }

    // The whole game's launch over it, beside a save file that counts no
    // game: nothing is left pending, and every game recalled is plausible.
    keno::test::Game g;
    keno::test::write_file(g.dir / "history.ini", text);
    g.h.launch();
    g.h.frame(5);
    EXPECT_EQ(g.h.app().record().pending(), 0) << name;
    for (const keno::RecalledGame& game : g.h.app().record().games())
      EXPECT_TRUE(keno::PlayRecord::plausible(game)) << name;
  }
  EXPECT_GT(files, 10);
}

}  // namespace
