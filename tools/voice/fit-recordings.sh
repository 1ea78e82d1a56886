#!/bin/sh
# fit-recordings.sh DIR
# Shortens every DIR/*.s16 (16-bit, 11,000 Hz, already trimmed) longer than a recording may be
# (7,000 samples; 6,800 here, leaving room for the finishing step) in tempo, never cutting it.
set -eu
raw="-t raw -r 11000 -e signed-integer -b 16 -c 1"
for file in "$1"/*.s16; do
    [ -f "$file" ] || continue
    samples=$(($(stat -c %s "$file") / 2))
    if [ "$samples" -gt 6800 ]; then
        factor=$(awk -v n="$samples" 'BEGIN { printf "%.4f", n / 6700 }')
        # shellcheck disable=SC2086
        sox -R -V1 $raw "$file" $raw "$file.tmp" tempo -s "$factor"
        mv -f "$file.tmp" "$file"
    fi
done
