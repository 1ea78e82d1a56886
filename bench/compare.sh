#!/usr/bin/env bash
# The performance report: TikkoTimer side by side with `xclock -update 1` (one and ten clocks,
# and its window hidden), a running stopwatch under Xvfb, the earlier comparison with ten
# xclocks and GNOME Clocks, and the micro-benchmarks. Each program runs on an Xvfb display of
# its own.
#
#   bench/compare.sh [seconds=45] [runs=3]     (after ./test.sh has built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/ensure-deps.sh
tikko_ensure_packages x11-apps gnome-clocks dbus
seconds=${1:-45}
runs=${2:-3}

cmake --build build --target bench_app_idle clock_bench voxlet_bench bench_stopwatch >/dev/null
build/bench/bench_app_idle side "$seconds" "$runs"
echo
for run in $(seq "$runs"); do
    QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/bench_stopwatch 10 2>/dev/null | grep -E 'running|thread|clock -'
done
echo
for subject in tikko xclock gnome-clocks; do
    build/bench/bench_app_idle "$subject" "$seconds" "$runs"
done
echo
build/bench/clock_bench --benchmark_filter='Redraw' 2>/dev/null | grep -E '^(BM_|Benchmark)'
build/bench/voxlet_bench 2>/dev/null | grep -E '^(Benchmark|perSyllable|loadOnly|perByte)'
build/bench/bench_stopwatch 2>/dev/null | tail -n 4
