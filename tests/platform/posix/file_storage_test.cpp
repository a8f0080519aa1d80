// The save file is never reached through a link: a link in its place is set
// aside unread, and a link or a hard link in the place of its temporary file
// does not lead a write anywhere else. The files linked to are private files
// of the user's, which must stay unread and unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "support/save_support.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using keno::test::Game;

// A private file of the user's that looks like a save file of ours.
const std::string private_text =
    "[prefs]\ndenom=25\nfirstlaunch=1\n[fakemoney]\ncredit=12345\n[secret]\npin=2468\n";

struct PrivateFile {
  fs::path path;
  explicit PrivateFile(const fs::path& where) : path(where) {
    keno::test::write_file(path, private_text);
    ::chmod(path.c_str(), 0600);
  }
  ~PrivateFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
  // Unread is not testable from outside; unchanged, still private and never
  // copied into the save file are.
  void expect_untouched(const std::string& save_text) const {
    EXPECT_EQ(keno::test::read_text(path), private_text);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(save_text.find("2468"), std::string::npos) << save_text;
    EXPECT_EQ(save_text.find("12345"), std::string::npos) << save_text;
  }
};

struct LinkCase {
  const char* name;
  // What savedata.ini links to, given the private file and the save folder.
  std::function<fs::path(const fs::path& private_file, const fs::path& dir)> target;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveFileLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SaveFileLink, IsSetAsideUnreadAndTheGameStartsAfresh) {
  Game g;
  const PrivateFile secret(g.dir.string() + "-private");
  const fs::path save = g.h.save_path();
  const fs::path target = GetParam().target(secret.path, g.dir);
  fs::create_symlink(target, save);

  g.h.launch();
  // A first launch: nothing of the private file came in.
  EXPECT_EQ(g.s().credit, 500);
  EXPECT_EQ(g.s().denom, 1);
  // The link itself was moved aside, still pointing where it did.
  const fs::path aside = save.string() + ".bad-1";
  ASSERT_TRUE(fs::is_symlink(aside));
  EXPECT_EQ(fs::read_symlink(aside), target);
  // The new save is a regular file of its own.
  ASSERT_FALSE(fs::is_symlink(save));
  ASSERT_TRUE(fs::is_regular_file(save));
  ASSERT_TRUE(g.h.touch("De5"));
  secret.expect_untouched(keno::test::read_text(save));
  EXPECT_EQ(keno::IniDocument(keno::test::read_text(save)).get("prefs", "denom"), "5");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFileLink,
    ::testing::Values(
        LinkCase{"ToAPrivateFile", [](const fs::path& p, const fs::path&) { return p; }},
        LinkCase{"ThroughARelativePath",
                 [](const fs::path& p, const fs::path&) { return ".." / p.filename(); }},
        LinkCase{"ToNothing",
                 [](const fs::path&, const fs::path& dir) { return dir / "no-such-file"; }},
        LinkCase{"ToAFolder",
                 [](const fs::path&, const fs::path& dir) { return dir.parent_path(); }},
        LinkCase{"ToItself",
                 [](const fs::path&, const fs::path& dir) { return dir / "savedata.ini"; }}),
    [](const auto& p) { return std::string(p.param.name); });

struct TemporaryCase {
  const char* name;
  void (*plant)(const fs::path& private_file, const fs::path& temporary);
};

void PrintTo(const TemporaryCase& c, std::ostream* os) {
  *os << c.name;
}

class PlantedTemporary : public ::testing::TestWithParam<TemporaryCase> {};

// Planted after the first write of the run, when the game no longer sweeps
// old temporary files: the write itself must not open what is there.
TEST_P(PlantedTemporary, DoesNotLeadTheWriteIntoAnotherFile) {
  Game g;
  const PrivateFile secret(g.dir.string() + "-private");
  g.h.launch();
  const fs::path temporary = g.h.save_path().string() + ".tmp" + std::to_string(::getpid());
  GetParam().plant(secret.path, temporary);

  ASSERT_TRUE(g.h.touch("De10"));
  const std::string save = keno::test::read_text(g.h.save_path());
  secret.expect_untouched(save);
  EXPECT_EQ(keno::IniDocument(save).get("prefs", "denom"), "10");
  EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedTemporary,
    ::testing::Values(TemporaryCase{"ALink",
                                    [](const fs::path& p, const fs::path& temporary) {
                                      fs::create_symlink(p, temporary);
                                    }},
                      TemporaryCase{"AHardLink",
                                    [](const fs::path& p, const fs::path& temporary) {
                                      fs::create_hard_link(p, temporary);
                                    }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
