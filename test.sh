#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first in a normal build, then again
# in an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-deps.sh
tikko_ensure_packages "${TIKKO_RUN_PACKAGES[@]}" "${TIKKO_TEST_PACKAGES[@]}"

jobs=$(nproc)
# Runs a step quietly; its output is shown only when it fails.
step() {
    local log
    log=$(mktemp)
    if ! "$@" >"$log" 2>&1; then
        cat "$log"
        rm -f "$log"
        echo "FAILED: $*" >&2
        exit 1
    fi
    rm -f "$log"
}

echo "== format"
files=$(git ls-files '*.cpp' '*.h' '*.c' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
# shellcheck disable=SC2086
step clang-format --dry-run -Werror $files

echo "== desktop entry and AppStream data"
step desktop-file-validate data/desktop/org.tikkotimer.TikkoTimer.desktop
step appstreamcli validate --no-net data/desktop/org.tikkotimer.TikkoTimer.metainfo.xml

echo "== build"
step cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIKKO_BUILD_TESTS=ON \
    -DTIKKO_BUILD_BENCH=ON
step cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

echo "== sanitizer build (ASan + UBSan)"
step cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIKKO_SANITIZE=ON \
    -DTIKKO_BUILD_TESTS=ON -DTIKKO_BUILD_BENCH=OFF
step cmake --build build-asan -j"$jobs"
echo "== tests under ASan + UBSan"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900

echo "== stopwatch threads under ThreadSanitizer"
# Qt is not instrumented: what happens inside its own queues is left out, our code is not.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:halt_on_error=1"
step cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTIKKO_TSAN=ON \
    -DTIKKO_BUILD_TESTS=ON -DTIKKO_BUILD_BENCH=OFF
step cmake --build build-tsan -j"$jobs" --target stopwatch_core_tests stopwatch_engine_tests \
    stopwatch_window_tests
ctest --test-dir build-tsan --output-on-failure -L stopwatch -j"$jobs" --timeout 600
unset TSAN_OPTIONS

if [ -x voxlet/fuzz/run-fuzzers.sh ]; then
    echo "== fuzzers"
    voxlet/fuzz/run-fuzzers.sh 20 "$PWD/build-fuzz"
fi
echo "All tests passed."
