#!/bin/sh
# run-fuzzers.sh [SECONDS [BUILD_DIR]]
# Builds the voxlet fuzzers with clang (libFuzzer, ASan, UBSan) into BUILD_DIR (default
# build-fuzz beside the sources' root) and runs each for SECONDS (default 30). Exits non-zero
# when a build fails or a fuzzer finds a crash, leak or undefined behaviour.
set -eu
seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${2:-$root/build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=
    command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
    # shellcheck disable=SC2086
    CXX=clang++ cmake -S "$here" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2

status=0
for fuzzer in fuzz_talking fuzz_voice_files; do
    corpus="$build/corpus/$fuzzer"
    mkdir -p "$corpus" "$build/findings"
    echo "== $fuzzer: $seconds s"
    # Never a sound device: the fuzzers set TIKKO_AUDIO=none themselves; this covers the start.
    if ! TIKKO_AUDIO=none "$build/$fuzzer" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$build/findings/$fuzzer-" -print_final_stats=1 \
        "$corpus" 2>"$build/$fuzzer.log"; then
        echo "$fuzzer: finding; see $build/$fuzzer.log and $build/findings/" >&2
        tail -n 40 "$build/$fuzzer.log" >&2
        status=1
    fi
done
exit $status
