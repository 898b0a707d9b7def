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
for tool in zel make_icosphere draw_bench; do
  [ -x "$bin_dir/$tool" ] || { echo "draw_bench.sh: $bin_dir/$tool is missing; run make bench first" >&2; exit 1; }
done
work=${WORK:-$(mktemp -d /tmp/zel-draw-XXXXXX)}
mkdir -p "$work"
if [ -z "${WORK:-}" ] && [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$work"' EXIT; fi

# A density D gives about 10.36 D strands on this sphere (see scripts/scale.sh). The settings
# block marks the hair as the plug-in's, as its undo step does in the window, so that tubes
# are drawn one-sided.
"$bin_dir/make_icosphere" 5 1 > "$work/sphere.ac"
grow() {  # strands sides out
  local density
  density=$(awk -v n="$1" 'BEGIN { printf "%.0f", n / 10.36 }')
  [ -f "$3" ] || "$bin_dir/zel" grow "$work/sphere.ac" -o "$3" --density "$density" --sides "$2" \
    --max-strands 100000000 --seed 7 --save-settings > /dev/null
}
grow 1000000 1 "$work/lines-1M.ac"
grow 100000 6 "$work/tubes-100k-saved.ac"
for model in lines-1M tubes-100k-saved; do
  "$bin_dir/draw_bench" "$work/$model.ac" "${FRAMES:-21}"
done
