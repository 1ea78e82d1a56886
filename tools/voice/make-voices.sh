#!/bin/sh
# make-voices.sh VOICEGEN UNIHAN OVERRIDES ZHUYIN CACHE OUTDIR DEFAULT
# Builds the three voices into OUTDIR/voices/<male|female|synthetic>/ (voxlet.lib, voxlet.ndx,
# voxletabc.lib) and copies DEFAULT's files to OUTDIR itself. The recorded voices come from
# Debian's gcin-voice (3.ogg male, 5.ogg female), the synthetic one from espeak-ng. Measures
# every voice, prints the table and fails when a voice is broken.
#
# The result is kept in CACHE/<hash of every input>, so that the other build trees of the same
# sources (sanitizer builds) copy it instead of building it again.
set -eu
voicegen=$1 unihan=$2 overrides=$3 zhuyin=$4 cache=$5 out=$6 default=$7
here=$(cd "$(dirname "$0")" && pwd)
jobs=${VOXLET_VOICE_JOBS:-$(nproc)}
gcin=/usr/share/gcin-voice/ogg

key=$({
    cat "$here"/*.sh "$here"/*.cpp "$here"/*.h "$overrides" "$zhuyin"
    ls -lL "$unihan"
    dpkg-query -W gcin-voice espeak-ng espeak-ng-data sox 2>/dev/null || true
} | sha256sum | cut -c1-20)
done_dir="$cache/$key"

if [ ! -f "$done_dir/measurements.txt" ]; then
    mkdir -p "$cache"
    work="$cache/$key.part.$$"
    rm -rf "$work"
    mkdir -p "$work/espeak/espeak-ng-data/voices" "$work/voices"
    [ -n "${VOXLET_VOICE_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

    # espeak-ng finds voices only inside its data folder: mirror the system's with links and
    # add our Mandarin voice, a copy of cmn-latn-pinyin with a wider pitch range.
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

    # The synthetic voice, and the letters every voice shares.
    syn="$work/synthetic"
    mkdir -p "$syn/clips"
    xargs -P "$jobs" -n 64 "$here/render-clips.sh" "$work/espeak" tikko-cmn "$syn/clips" "" \
        < "$work/syllables.txt"
    printf '%s\n' A B C D E F G H I J K L M N O P Q R S T U V W X Y Z |
        xargs -P "$jobs" -n 13 "$here/render-clips.sh" "$work/espeak" en-us "$syn/clips" letter-
    mkdir -p "$work/voices/synthetic"
    "$voicegen" pack "$work" "$syn/clips" "$work/voices/synthetic"

    # Toned syllable ("zhong1") to its gcin-voice folder ("ㄓㄨㄥ"; tones 2-4 marked 2-4, the
    # neutral tone 1, the first tone unmarked).
    folder_of() {
        awk -v zy="$zhuyin" 'BEGIN { while ((getline l < zy) > 0) { split(l, f, " "); m[f[1]] = f[2] } }
            { s = substr($1, 1, length($1) - 1); t = substr($1, length($1))
              mark = t == 1 ? "" : t == 5 ? "1" : t
              if (!(s in m)) { print "no zhuyin for " s > "/dev/stderr"; exit 1 }
              print $1, m[s] mark, m[s] }'
    }
    folder_of < "$work/syllables.txt" > "$work/folders.txt"

    for voice in male:3 female:5; do
        name=${voice%:*} file=${voice#*:}
        v="$work/$name"
        mkdir -p "$v/s16" "$v/clips" "$v/cand/bend" "$v/cand/other" "$v/cand/espeak"
        while read -r syllable folder base; do
            if [ -f "$gcin/$folder/$file.ogg" ]; then
                printf '%s\n%s\n' "$syllable" "$gcin/$folder/$file.ogg"
            fi
        done < "$work/folders.txt" > "$v/sources.txt"
        tr '\n' '\0' < "$v/sources.txt" |
            xargs -0 -P "$jobs" -n 64 "$here/convert-recordings.sh" "$v/s16" ""
        "$voicegen" trim "$v/s16" > "$v/unusable.txt"
        cat "$v/unusable.txt"
        "$here/fit-recordings.sh" "$v/s16"
        "$voicegen" finish "$v/s16" "$v/clips" -16
    done

    # Stand-ins for the syllables a voice lacks, measured in "choose": the voice's own first
    # tone bent to the missing tone, the other voice moved to this voice's pitch, or espeak-ng.
    male_hz=$("$voicegen" pitch "$work/male/clips")
    female_hz=$("$voicegen" pitch "$work/female/clips")
    for voice in male:3:female:$male_hz:$female_hz female:5:male:$female_hz:$male_hz; do
        IFS=: read -r name file other own_hz other_hz <<VOICE
$voice
VOICE
        v="$work/$name"
        shift_cents=$(awk -v a="$own_hz" -v b="$other_hz" 'BEGIN { printf "%d", 1200 * log(a / b) / log(2) }')
        : > "$v/cand/missing.txt"
        while read -r syllable folder base; do
            if [ -f "$v/s16/$syllable.s16" ]; then
                continue
            fi
            tone=${syllable#"${syllable%?}"}
            level="$gcin/$base/$file.ogg"
            if [ -f "$level" ] && [ "$tone" != 1 ]; then
                case $tone in
                2) bend="bend 0,-500,0.02 0.12,+650,0.40" ;;
                3) bend="bend 0,-450,0.03 0.05,-250,0.25 0.30,+300,0.45" ;;
                4) bend="bend 0,+100,0.02 0.06,-900,0.40" ;;
                *) bend="pitch -200 tempo -s 1.25" ;;
                esac
                printf '%s\n%s\n' "$syllable" "$level" >> "$v/cand/bend.txt"
                echo "$bend" > "$v/cand/bend-$syllable.fx"
            fi
            if [ -f "$work/$other/s16/$syllable.s16" ]; then
                sox -R -V1 -t raw -r 11000 -e signed-integer -b 16 -c 1 \
                    "$work/$other/s16/$syllable.s16" -t raw "$v/cand/other/$syllable.s16" \
                    pitch "$shift_cents"
            fi
            sox -R -V1 -t raw -r 11000 -e unsigned-integer -b 8 -c 1 "$syn/clips/$syllable.raw" \
                -t raw -e signed-integer -b 16 "$v/cand/espeak/$syllable.s16"
            echo "$syllable bend other espeak" >> "$v/cand/missing.txt"
        done < "$work/folders.txt"
        if [ -f "$v/cand/bend.txt" ]; then
            while read -r syllable; read -r source; do
                "$here/convert-recordings.sh" "$v/cand/bend" "$(cat "$v/cand/bend-$syllable.fx")" \
                    "$syllable" "$source"
            done < "$v/cand/bend.txt"
        fi
        for kind in bend other espeak; do
            "$voicegen" trim "$v/cand/$kind" > /dev/null
            "$here/fit-recordings.sh" "$v/cand/$kind"
            "$voicegen" finish "$v/cand/$kind" "$v/cand/$kind" -16
        done
        "$voicegen" choose "$name" "$v/cand" "$v/clips" "$own_hz"
        cp "$syn/clips"/letter-*.raw "$v/clips/"
        mkdir -p "$work/voices/$name"
        "$voicegen" pack "$work" "$v/clips" "$work/voices/$name"
        cp "$v/cand/chosen.txt" "$work/voices/$name/stand-ins.txt"
    done

    : > "$work/voices/synthetic/stand-ins.txt"
    for name in male female synthetic; do
        "$voicegen" measure "$name" "$work/voices/$name" "$work" \
            "$work/voices/$name/stand-ins.txt" >> "$work/measure.tmp" || {
            cat "$work/measure.tmp"
            exit 1
        }
    done
    mkdir -p "$work/result"
    mv "$work/voices" "$work/result/voices"
    mv "$work/measure.tmp" "$work/result/measurements.txt"
    rm -rf "$done_dir"
    mv "$work/result" "$done_dir"
    # Voices of older sources are of no more use.
    for old in "$cache"/*; do
        case $old in
        "$done_dir" | *.part.*) ;;
        *) rm -rf "$old" ;;
        esac
    done
fi

cat "$done_dir/measurements.txt"
[ -d "$done_dir/voices/$default" ] || { echo "no voice named $default" >&2; exit 1; }
mkdir -p "$out/voices"
for name in male female synthetic; do
    mkdir -p "$out/voices/$name"
    for file in voxlet.lib voxlet.ndx voxletabc.lib; do
        cp -f "$done_dir/voices/$name/$file" "$out/voices/$name/$file.tmp"
        mv -f "$out/voices/$name/$file.tmp" "$out/voices/$name/$file"
    done
done
for file in voxlet.lib voxlet.ndx voxletabc.lib; do
    cp -f "$done_dir/voices/$default/$file" "$out/$file.tmp"
    mv -f "$out/$file.tmp" "$out/$file"
done
