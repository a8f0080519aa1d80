// libFuzzer target: any bytes as savedata.ini, through the launch sequence
// (slower: every opening of the launch reads the whole file again). Built by
// scripts/fuzz.sh launch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/save_reader_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem =
      keno::fuzz::check_launch_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (problem.empty()) return 0;
  std::fprintf(stderr, "save launch: %s\n", problem.c_str());
  std::abort();
}
