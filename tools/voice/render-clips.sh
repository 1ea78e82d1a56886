#!/bin/sh
# render-clips.sh ESPEAK_PATH VOICE CLIPDIR PREFIX WORD...
# Speaks each WORD with espeak-ng and writes CLIPDIR/<PREFIX><WORD>.raw: 8-bit unsigned mono
# at 11,000 Hz, silence trimmed at -50 dB, normalised to -1 dB. voxlet-voicegen pack cuts
# anything too long for its record.
set -eu
espeak_path=$1 voice=$2 clip_dir=$3 prefix=$4
shift 4
for word in "$@"; do
    wav="$clip_dir/$prefix$word.wav"
    espeak-ng --path="$espeak_path" -v "$voice" -z -w "$wav" "$word"
    # -R keeps the dither repeatable, so a rebuild gives the same bytes.
    sox -R -V1 "$wav" -t raw -e unsigned-integer -b 8 -c 1 "$clip_dir/$prefix$word.raw" \
        silence 1 0.01 -50d reverse silence 1 0.01 -50d reverse \
        norm -1 rate 11000
    rm -f "$wav"
done
