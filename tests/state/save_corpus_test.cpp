// The fuzz targets' seed corpus, and whatever they have found since, replayed
// through the same checks as ordinary tests, with the whole game's launch.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/save_reader_check.hpp"
#include "support/save_support.hpp"

namespace {

TEST(SaveReaderCorpus, EveryFileKeepsEveryInvariant) {
  const std::filesystem::path corpus = std::filesystem::path(KENO_SOURCE_DIR) / "tests/fuzz/corpus";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string text = keno::test::read_text(entry.path());
    EXPECT_EQ(keno::fuzz::check_reader_text(text), "") << entry.path().filename();
    EXPECT_EQ(keno::fuzz::check_launch_text(text), "") << entry.path().filename();
    EXPECT_EQ(keno::fuzz::check_game_launch(text), "") << entry.path().filename();
  }
  EXPECT_GT(files, 10);
}

}  // namespace
