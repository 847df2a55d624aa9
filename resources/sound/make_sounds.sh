#!/usr/bin/env bash
# Makes the plug-in's sounds: spoken callouts with espeak-ng, chimes and tones
# with sox, all as 16-bit mono PCM at 22050 Hz. The .wav files are committed;
# run this again only to change them (needs: apt-get install espeak-ng sox).
set -euo pipefail
cd "$(dirname "$0")"

RATE=22050
FORMAT=(-r "$RATE" -c 1 -b 16 -e signed-integer)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# speak NAME TEXT: an English voice, a little quick, as a callout is.
speak() {
    espeak-ng -v en-us -s 165 -a 160 -w "$tmp/$1.raw.wav" "$2"
    sox "$tmp/$1.raw.wav" "${FORMAT[@]}" "$1.wav" norm -3 fade 0.01 0 0.03
}

# tones NAME "FREQ:SECONDS ..." : sine notes one after the other, softly ended.
tones() {
    local name=$1
    shift
    local parts=() i=0
    for note in $1; do
        local f=${note%%:*} d=${note##*:}
        sox -n "${FORMAT[@]}" "$tmp/$name.$i.wav" synth "$d" sine "$f" fade 0.01 "$d" 0.08
        parts+=("$tmp/$name.$i.wav")
        i=$((i + 1))
    done
    sox "${parts[@]}" "${FORMAT[@]}" "$name.wav" norm -6
}

# Chimes for text messages, the SELCAL call and the cabin; a falling pair
# when the network connection ends.
tones text "1320:0.12 990:0.18"
tones textpilot "990:0.12 1320:0.18"
tones cabin "880:0.5 660:0.7"
tones disconnect "660:0.2 440:0.35"
# SELCAL: two two-note chords, as an aircraft's call chime.
sox -n "${FORMAT[@]}" "$tmp/selcal1.wav" synth 0.45 sine 1047 sine 1319 remix - fade 0.01 0.45 0.05
sox -n "${FORMAT[@]}" "$tmp/selcal2.wav" synth 0.6 sine 880 sine 1109 remix - fade 0.01 0.6 0.1
sox "$tmp/selcal1.wav" "$tmp/selcal2.wav" "${FORMAT[@]}" selcal.wav norm -6

speak tcas "T cas test, OK"
speak tcas_traffic "Traffic, traffic"
speak tcas_clear "Clear of conflict"
speak tcas_climb "Climb, climb"
speak tcas_descend "Descend, descend"
speak tcas_climb_now "Climb, climb now"
speak tcas_descend_now "Descend, descend now"
speak tcas_climb_incr "Increase climb, increase climb"
speak tcas_descend_incr "Increase descent, increase descent"
speak tcas_climb_x "Climb, crossing climb"
speak tcas_descend_x "Descend, crossing descend"
