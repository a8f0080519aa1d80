#!/usr/bin/env bash
# Builds the save-file reader's fuzz target with clang and libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs it for a given
# number of seconds (default 60), starting from the committed corpus.
#   scripts/fuzz.sh [seconds] [extra libFuzzer flags...]
# Inputs that reach new code go to build-fuzz/corpus (copy the good ones to
# tests/fuzz/corpus, where ctest replays them); an input that breaks an
# invariant is left as build-fuzz/crash-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

seconds="${1:-60}"
shift || true
ensure_packages "${BUILD_PACKAGES[@]}" clang-14 libclang-rt-14-dev

CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKENO_WITH_SDL=OFF -DKENO_BUILD_TESTS=OFF -DKENO_BUILD_BENCHMARKS=OFF \
  -DKENO_FUZZ=ON -DKENO_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz --target save_reader_fuzz

mkdir -p build-fuzz/corpus
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
exec build-fuzz/tests/fuzz/save_reader_fuzz -max_total_time="$seconds" -max_len=4096 \
  -dict=tests/fuzz/save.dict -artifact_prefix=build-fuzz/ "$@" \
  build-fuzz/corpus tests/fuzz/corpus
