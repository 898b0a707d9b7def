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

step "Grass: zel grow $example -o $out_dir/grass.ac --seed 2026 --save-settings"
"$zel" grow "$example" -o "$out_dir/grass.ac" --seed 2026 --save-settings

step "What was written: zel info $out_dir/grass.ac"
"$zel" info "$out_dir/grass.ac"

step "Tubes: zel grow $example -o $out_dir/tufts.ac --seed 2026 --density 25 --sides 6 --thickness 0.03 --segments 5"
"$zel" grow "$example" -o "$out_dir/tufts.ac" --seed 2026 --density 25 --sides 6 --thickness 0.03 --segments 5

step "What was written: zel info $out_dir/tufts.ac"
"$zel" info "$out_dir/tufts.ac"

step "Pictures: zel render"
"$zel" render "$out_dir/grass.ac" -o "$out_dir/grass.png" --size 800x600
"$zel" render "$out_dir/tufts.ac" -o "$out_dir/tufts.png" --size 800x600 --view front

printf '\nDemo done: the models and pictures are in %s\n' "$out_dir"
