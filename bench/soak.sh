#!/usr/bin/env bash
# The soak run: TikkoTimer through a day of program time (sixty times faster than real time,
# so about 25 minutes) with ten clocks, the chime, reminders snoozed and acknowledged, and
# stopwatch and countdown windows. Prints resident memory every two program hours and how
# much it grew after the first hour. Then a day in two minutes with the program killed and
# started again at random moments: every reminder fires once, no confirmed change is lost.
#
#   bench/soak.sh [hours=24] [build dir=build]    (after ./test.sh has built it)
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:-24}
build=${2:-build}
report=$(mktemp)
trap 'rm -f "$report"' EXIT

cmake --build "$build" --target e2e_soak_tests TikkoTimer >/dev/null
TIKKO_SOAK_HOURS=$hours TIKKO_SOAK_REPORT=$report "$build/tests/e2e_soak_tests" \
    | grep -E '^\[ *(OK|FAILED|PASSED) *\]|Failure|Expected|Actual|Which is' || true

awk -F'\t' '
    { minute[NR] = $1; kib[NR] = $2 }
    $1 >= 60 && !base { base = $2 }
    END {
        print "program hour\tresident MiB"
        for (i = 1; i <= NR; i++)
            if (minute[i] % 120 == 0 || i == NR)
                printf "%.1f\t%.1f\n", minute[i] / 60, kib[i] / 1024
        if (base)
            printf "growth after the first hour: %+.1f MiB (%+.1f%%)\n",
                (kib[NR] - base) / 1024, 100 * (kib[NR] - base) / base
    }' "$report"
