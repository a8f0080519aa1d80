// A folder of the test's own in the temporary folder, which every test run
// on the machine shares (other checkouts' runs, other users', other
// containers'): a fixed name or one made of the process id may be another
// run's, and writing or removing it broke theirs, or tested their file.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace keno::test {

// mkdtemp gives a name nobody holds, private to this user; the test's name
// in it says whose it is when one is left behind.
inline std::filesystem::path fresh_dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "x";
  for (char& c : name)
    if (c == '/') c = '_';
  std::string dir = (std::filesystem::temp_directory_path() / ("keno-test-" + name + "-XXXXXX"));
  if (::mkdtemp(dir.data()) == nullptr)
    throw std::filesystem::filesystem_error("no test folder", dir,
                                            std::error_code(errno, std::generic_category()));
  return dir;
}

}  // namespace keno::test
