#!/usr/bin/env bash
# The performance report: TikkoTimer against ten `xclock -update 1` processes and GNOME Clocks,
# each on its own Xvfb display of the same machine, plus the micro-benchmarks.
#
#   bench/compare.sh [seconds=60] [runs=5]     (after ./test.sh has built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/ensure-deps.sh
tikko_ensure_packages x11-apps gnome-clocks dbus
seconds=${1:-60}
runs=${2:-5}

cmake --build build --target bench_app_idle clock_bench voxlet_bench bench_stopwatch >/dev/null
for subject in tikko xclock gnome-clocks; do
    build/bench/bench_app_idle "$subject" "$seconds" "$runs"
done
echo
build/bench/clock_bench --benchmark_filter='Redraw' 2>/dev/null | grep -E '^(BM_|Benchmark)'
build/bench/voxlet_bench 2>/dev/null | grep -E '^(Benchmark|perSyllable|loadOnly|perByte)'
build/bench/bench_stopwatch 2>/dev/null | tail -n 4
