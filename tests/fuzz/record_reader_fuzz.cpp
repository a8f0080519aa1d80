// libFuzzer target: any bytes as history.ini, through the record's reader and
// writer and a launch's settling. Built by scripts/fuzz.sh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/record_reader_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem =
      keno::fuzz::check_record_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (problem.empty()) return 0;
  std::fprintf(stderr, "record reader: %s\n", problem.c_str());
  std::abort();
}
