// The fuzz target's seed corpus, and whatever it has found since, replayed
// through the same checks as ordinary tests.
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
    EXPECT_EQ(keno::fuzz::check_save_text(keno::test::read_text(entry.path())), "")
        << entry.path().filename();
  }
  EXPECT_GT(files, 10);
}

}  // namespace
