#!/bin/sh
# convert-recordings.sh OUTDIR EFFECTS NAME SOURCE [NAME SOURCE...]
# Converts each SOURCE (any sox format) to OUTDIR/NAME.s16: 16-bit mono at 11,000 Hz with hum
# removed (high-pass) and EFFECTS (sox effects, may be empty) applied.
set -eu
out=$1 effects=$2
shift 2
while [ $# -ge 2 ]; do
    # shellcheck disable=SC2086
    sox -R -V1 "$2" -t raw -r 11000 -e signed-integer -b 16 -c 1 "$out/$1.s16" \
        highpass 80 $effects rate 11000
    shift 2
done
