#!/usr/bin/env bash
# The demo: shows the bundled ground tile and the plug-in, grows grass on the tile, and a few
# tufts of tubes, shows what was written, and draws both into pictures.
#   usage: scripts/demo.sh [BIN_DIR] [OUT_DIR]   (defaults: build/release/bin build/demo)
set -euo pipefail
cd "$(dirname "$0")/.."

bin_dir=${1:-build/release/bin}
out_dir=${2:-build/demo}
zel="$bin_dir/zel"
example=examples/groundtile.ac

step() { printf '\n== %s\n' "$*"; }

if [ ! -x "$zel" ]; then
  echo "demo: $zel is not built; run 'make demo' (or 'make build') first" >&2
  exit 1
fi
mkdir -p "$out_dir"

step "The bundled example: zel info $example"
"$zel" info "$example"

step "The plug-in: zel plugin"
"$zel" plugin

# Grass: line strands of a few lengths and directions, in a green of their own, drawn tapered
# to their tips. The settings block records the thickness that the picture draws them with.
grass=(--seed 2026 --save-settings --segments 4 --thickness 0.008 --length-jitter 35 --direction-jitter 35
       --material "rgb 0.30 0.50 0.14")
step "Grass: zel grow $example -o $out_dir/grass.ac ${grass[*]}"
"$zel" grow "$example" -o "$out_dir/grass.ac" "${grass[@]}"

step "What was written: zel info $out_dir/grass.ac"
"$zel" info "$out_dir/grass.ac"

# Tufts: six-sided tubes that lean a little. The default gravity (20) bends strands of this
# many segments over until their tips run flat; 4 leaves them standing.
tufts=(--seed 2026 --density 64 --sides 6 --thickness 0.02 --segments 6 --length 0.45 --length-jitter 40
       --direction-jitter 60 --gravity-y 4 --material "rgb 0.34 0.55 0.16")
step "Tubes: zel grow $example -o $out_dir/tufts.ac ${tufts[*]}"
"$zel" grow "$example" -o "$out_dir/tufts.ac" "${tufts[@]}"

step "What was written: zel info $out_dir/tufts.ac"
"$zel" info "$out_dir/tufts.ac"

step "Pictures: zel render (ray traced)"
"$zel" render "$out_dir/grass.ac" -o "$out_dir/grass.png" --size 800x600 --elevation 20 --taper 0.8
"$zel" render "$out_dir/tufts.ac" -o "$out_dir/tufts.png" --size 800x600 --elevation 15

printf '\nDemo done: the models and pictures are in %s\n' "$out_dir"
