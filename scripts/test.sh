#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every suite: the
# main build's through ctest (with the SDL executable), the sanitizer build's,
# then the web version's in Chromium. A suite that fails does not stop the
# others; one line a step, the builds' and tests' output in build-logs/, and
# at the end a line a suite and the count. Exits non-zero if any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${SDL_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# The web scripts install these themselves; here, up front, so that their
# steps below (logged, without a terminal) never need root.
web_packages=(emscripten chromium dpkg-dev brotli zopfli terser)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then web_packages+=(nodejs npm); fi
ensure_packages "${web_packages[@]}"

results=() passed=0 failed=0

# The tests a log counts, from ctest's last summary line or the sum of
# node --test's: " (660 tests)" or " (3 of 660 tests failed)"; nothing
# when the log has no count.
test_count() {
  local bad total line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n1)
  if [ -n "$line" ]; then
    bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  else
    total=$(awk '/^# tests [0-9]+$/ { n += $3 } END { print n + 0 }' "$1")
    bad=$(awk '/^# (fail|cancelled) [0-9]+$/ { n += $3 } END { print n + 0 }' "$1")
    [ "$total" -gt 0 ] || return 0
  fi
  if [ "$bad" -eq 0 ]; then echo " ($total tests)"; else echo " ($bad of $total tests failed)"; fi
}

# suite NAME LOG WHAT: counts suite NAME as passed, or as failed at WHAT.
suite() {
  local name=$1 log=$2 what=${3:-}
  if [ -z "$what" ]; then
    results+=("$name: passed$(test_count "$log")")
    passed=$((passed + 1))
  else
    results+=("$name: FAILED at $what$(test_count "$log") (log: $log)")
    failed=$((failed + 1))
  fi
}

# native NAME PRESET: configures and builds PRESET, then runs its ctest.
native() {
  local name=$1 preset=$2
  local build_log=$KENO_LOG_DIR/build-$preset.log test_log=$KENO_LOG_DIR/test-$preset.log
  : >"$build_log"
  : >"$test_log"
  if ! run_step "$name: build" "$build_log" \
    sh -c "cmake --preset $preset && cmake --build --preset $preset"; then
    suite "$name" "$build_log" "its build"
    return 0
  fi
  if run_step "$name: tests" "$test_log" ctest --preset "$preset"; then
    suite "$name" "$test_log"
  else
    suite "$name" "$test_log" "its tests"
  fi
}

mkdir -p "$KENO_LOG_DIR"
native "main" default
native "sanitizers (asan, ubsan)" asan
web_log=$KENO_LOG_DIR/test-web.log
: >"$web_log"
if run_step "web: build, tests in Chromium" "$web_log" bash scripts/test_web.sh; then
  suite "web" "$web_log"
else
  suite "web" "$web_log" "its build or tests"
fi

echo "== suites"
printf '%s\n' "${results[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
