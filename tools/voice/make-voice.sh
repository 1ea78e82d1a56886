#!/bin/sh
# make-voice.sh VOICEGEN UNIHAN OVERRIDES WORKDIR OUTDIR
# Builds voxlet.lib, voxlet.ndx and voxletabc.lib into OUTDIR from Debian's espeak-ng, sox and
# Unihan (UNIHAN: Unihan_Readings.txt, optionally .bz2). The files appear in OUTDIR only when
# all of them were made.
set -eu
voicegen=$1 unihan=$2 overrides=$3 work=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
jobs=${VOXLET_VOICE_JOBS:-2}

rm -rf "$work"
mkdir -p "$work/clips" "$work/out" "$work/espeak/espeak-ng-data/voices" "$out"

# espeak-ng finds voices only inside its data folder: mirror the system's with links and add
# our Mandarin voice, a copy of cmn-latn-pinyin with a wider pitch range for clearer tones.
system_data=$(espeak-ng --version | sed -n 's/.*Data at: *//p')
for entry in "$system_data"/*; do
    [ "$(basename "$entry")" = voices ] || ln -s "$entry" "$work/espeak/espeak-ng-data/"
done
for entry in "$system_data"/voices/*; do
    ln -s "$entry" "$work/espeak/espeak-ng-data/voices/"
done
sed -e 's/^name .*/name tikko-cmn/' -e 's/^pitch .*/pitch 90 170/' \
    "$system_data/lang/sit/cmn-Latn-pinyin" > "$work/espeak/espeak-ng-data/voices/tikko-cmn"

case "$unihan" in
*.bz2) bzcat "$unihan" ;;
*) cat "$unihan" ;;
esac | "$voicegen" plan "$overrides" "$work"

xargs -P "$jobs" -n 64 "$here/render-clips.sh" "$work/espeak" tikko-cmn "$work/clips" "" \
    < "$work/syllables.txt"
printf '%s\n' A B C D E F G H I J K L M N O P Q R S T U V W X Y Z |
    xargs -P "$jobs" -n 13 "$here/render-clips.sh" "$work/espeak" en-us \
        "$work/clips" letter-

"$voicegen" pack "$work" "$work/clips" "$work/out"
for file in voxlet.lib voxlet.ndx voxletabc.lib; do
    mv -f "$work/out/$file" "$out/$file"
done
