#!/usr/bin/env bash
# Builds a fuzz target of the save file or of the record with clang and
# libFuzzer, under AddressSanitizer and UndefinedBehaviorSanitizer, and runs it
# for a given number of seconds (default 60), starting from the committed
# corpus.
#   scripts/fuzz.sh [reader|launch|record] [seconds] [extra libFuzzer flags...]
# reader (the default): the bytes go to the save file's reader and writer in
# memory, fast.
# launch: the same bytes through the launch sequence, which reads the file
# once per opening (several times slower).
# record: the bytes as history.ini, through the record's reader and writer
# and a launch's settling of the games left pending.
# Inputs that reach new code go to build-fuzz/corpus-<target> (copy the good
# ones to tests/fuzz/corpus, or tests/fuzz/record_corpus for the record, where
# ctest replays them); an input that breaks an invariant is left as
# build-fuzz/crash-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

target=reader
case "${1:-}" in
  reader | launch | record) target=$1; shift ;;
esac
case "$target" in
  record) binary=record_reader_fuzz corpus=tests/fuzz/record_corpus dict=tests/fuzz/record.dict ;;
  *) binary=save_${target}_fuzz corpus=tests/fuzz/corpus dict=tests/fuzz/save.dict ;;
esac
seconds="${1:-60}"
shift || true
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz.sh: seconds must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac
ensure_packages "${BUILD_PACKAGES[@]}" clang-14 libclang-rt-14-dev

CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKENO_WITH_SDL=OFF -DKENO_BUILD_TESTS=OFF -DKENO_BUILD_BENCHMARKS=OFF \
  -DKENO_FUZZ=ON -DKENO_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz --target "$binary" -j "$(jobs)" >build-fuzz/build.log 2>&1 ||
  { tail -n 40 build-fuzz/build.log; exit 1; }

mkdir -p "build-fuzz/corpus-$target"
# A small quarantine: the inputs are a few KB, and the default 256 MB of it
# is most of the process's memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
exec "build-fuzz/tests/fuzz/$binary" -max_total_time="$seconds" -max_len=4096 \
  -dict="$dict" -artifact_prefix=build-fuzz/ "$@" \
  "build-fuzz/corpus-$target" "$corpus"
