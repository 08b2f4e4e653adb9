#!/usr/bin/env bash
# Builds the demo game folder: assemble.sh TVN DEMO_ART SOURCE_DIR OUT_DIR
# Pictures and sounds are drawn by DEMO_ART into OUT_DIR/../demo-art, packed
# into archives with `tvn pak`, and the scripts compiled with `tvn script`.
set -euo pipefail
tvn=$1 art_tool=$2 src=$3 out=$4
art="$out/../demo-art"

"$art_tool" "$art"
mkdir -p "$out/image" "$out/sound" "$out/voice" "$out/bgm" "$out/save"

# Slots 0..N of a folder of NN.png files; a missing number is an empty slot.
slots() {
  local dir=$1 last=$2 i f list=()
  for ((i = 0; i <= last; i++)); do
    f=$(printf '%s/%02d.png' "$dir" "$i")
    if [ -f "$f" ]; then list+=("$f"); else list+=(-); fi
  done
  printf '%s\n' "${list[@]}"
}

mapfile -t bg < <(slots "$art/bg" 102)
"$tvn" pak create "$out/image/tvn_bg.pak" --kind jpeg "${bg[@]}"
"$tvn" pak create "$out/image/tvn_ch.pak" --kind lzss "$art"/ch/*.png
"$tvn" pak create "$out/image/tvn_rule.pak" --kind lzss "$art"/rule/*.png
mapfile -t sys < <(slots "$art/sys" 34)
"$tvn" pak create "$out/image/tvn_sys.pak" --kind lzss "${sys[@]}"
# The CG gallery's event pictures; 36 is an empty slot.
mapfile -t ev < <(slots "$art/ev" 114)
"$tvn" pak create "$out/image/tvn_ev.pak" --kind jpeg "${ev[@]}"

# The character composer's archives: each pose drawn once, its variants'
# slots pointing at it.
for list in "$art"/chara/*.list; do
  mapfile -t pictures < "$list"
  "$tvn" pak create "$out/image/tvn_chara$(basename "$list" .list).pak" --kind lzss "${pictures[@]}"
done

# Sounds: the eight system sounds that start-up loads, effects, voices, music.
"$tvn" pak create "$out/sound/tvn_sse.pak" --kind sound "$art"/sse/*.wav
"$tvn" pak create "$out/sound/se.pak" --kind sound "$art"/se/*.wav
"$tvn" pak create "$out/voice/demo.pak" --kind sound "$art"/voice/*.wav
cp "$art"/bgm/*.ogg "$out/bgm/"
cp "$art"/music/select*.ogg "$out/sound/"

# The picture choice: its sheet and its layout.
"$tvn" pak create "$out/image/tvn_choice.pak" --kind lzss "$art"/choice/00.png
mkdir -p "$out/layout"
"$tvn" icd compile "$src/layout/stars.txt" -o "$out/layout/stars.icd"

"$tvn" script compile "$src"/scripts/*.txt -o "$out/tvn_spt.dat" --read-marks "$out/tvn_red.dat"
