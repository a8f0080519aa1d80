#!/bin/sh
# The project inside another CMake project: a small parent adds it with
# add_subdirectory, its tests on, and must configure and build. The parent's
# own program links keno_testing and plays a launch; it is compiled without
# any of this project's flags; and a target of the parent that links only
# keno_runtime cannot include what keno_runtime does not export.
#
#   as_subproject_test.sh CMAKE SOURCE_DIR WORK_DIR GENERATOR CXX_COMPILER
set -eu
cmake=$1 source=$2 generator=$4 compiler=$5

# A folder of this run's own beside WORK_DIR: two runs of the suite in one
# build folder at once (ctest twice, or a repeat beside a run) each build
# their parent, rather than one removing the other's as it builds.
mkdir -p "$(dirname "$3")"
work=$(mktemp -d "$3.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parent"
cat > "$work/parent/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(parent LANGUAGES CXX)
enable_testing()
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_subdirectory("$source" keno)
add_executable(parent_game main.cpp)
target_link_libraries(parent_game PRIVATE keno_testing)
add_library(parent_runtime_only OBJECT runtime_only.cpp)
target_link_libraries(parent_runtime_only PRIVATE keno_runtime)
EOF
cat > "$work/parent/main.cpp" <<'EOF'
#include <filesystem>

#include "testing/harness.hpp"

int main(int, char** argv) {
  keno::testing::Options options;
  options.save_dir = std::filesystem::path(argv[0]).parent_path() / "save";
  keno::testing::Harness h(options);
  h.launch();
  return h.screen() == "GameStart" ? 0 : 1;
}
EOF
cat > "$work/parent/runtime_only.cpp" <<'EOF'
#include "runtime/world.hpp"
#include "testing/harness.hpp"
EOF

fail() {
  echo "as a subproject: $*" >&2
  exit 1
}

"$cmake" -S "$work/parent" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
  -DKENO_BUILD_TESTS=ON -DKENO_WITH_SDL=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the parent does not configure"; }
"$cmake" --build "$work/build" --target parent_game -j 4 >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; fail "the parent's program does not build"; }
"$work/build/parent_game" || fail "the parent's program does not launch the game"

# Our tests are registered with the parent's ctest.
"$cmake" -E chdir "$work/build" ctest -N >"$work/tests.log" 2>&1 || true
grep -q keno_tests "$work/tests.log" || fail "the parent's ctest has none of the tests"

# The parent's own code is compiled with its own flags only.
main_command=$(grep '"command"' "$work/build/compile_commands.json" | grep 'parent/main.cpp' || true)
[ -n "$main_command" ] || fail "no compile command for the parent's main.cpp"
for flag in -Wshadow -Wconversion -fsanitize; do
  case $main_command in
    *"$flag"*) fail "the parent's main.cpp is compiled with $flag" ;;
  esac
done

# keno_runtime exports runtime/ and nothing else.
if "$cmake" --build "$work/build" --target parent_runtime_only >"$work/runtime_only.log" 2>&1; then
  fail "a target linking only keno_runtime can include testing/harness.hpp"
fi
grep -q 'testing/harness.hpp' "$work/runtime_only.log" ||
  { cat "$work/runtime_only.log" >&2; fail "runtime_only.cpp failed for another reason"; }
echo "as a subproject: configures, builds and keeps its flags and folders to itself"
