#!/usr/bin/env bash
# Redraw times of grown hair (after `make bench`): 1M line strands and 100k six-sided tubes
# (about 3.6M triangles) on the icosphere of 20,480 triangles, grown with `zel grow`, each
# loaded and drawn by bench/draw_bench at 800x600: the draw data's build and hand-over (once
# per change of the scene), then the median of the redraws as the view turns.
#
#   scripts/draw_bench.sh [BIN_DIR]      BIN_DIR defaults to build/bench/bin
#   FRAMES=21 WORK=/tmp/dir KEEP=1 ...   frames per case; keep the grown models
set -euo pipefail
cd "$(dirname "$0")/.."
bin_dir=${1:-build/bench/bin}
source scripts/grown_sphere.sh
grown_sphere_setup draw_bench zel make_icosphere draw_bench

# Tubes of hair that the settings block marks as the plug-in's are drawn one-sided.
grow 1000000 1 "$work/lines-1M.ac"
grow 100000 6 "$work/tubes-100k-saved.ac"
for model in lines-1M tubes-100k-saved; do
  "$bin_dir/draw_bench" "$work/$model.ac" "${FRAMES:-21}"
done
