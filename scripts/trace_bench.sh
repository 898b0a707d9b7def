#!/usr/bin/env bash
# Times of traced pictures (after `make bench`): a million line strands and 100k six-sided tubes
# (about 3.6M triangles) on the icosphere of 20,480 triangles, grown with `zel grow`, each
# loaded and traced by bench/trace_bench at 1280x900: the draw data, the tracing structure
# (Embree's build) and the tracing, with the memory beyond the loaded scene. Then the same
# picture through `zel render` on 1 thread and on all, compared byte for byte.
#
#   scripts/trace_bench.sh [BIN_DIR]        BIN_DIR defaults to build/bench/bin
#   SIZE=1280x900 SAMPLES=8 WORK=/tmp/dir KEEP=1 ...
set -euo pipefail
cd "$(dirname "$0")/.."
bin_dir=${1:-build/bench/bin}
for tool in zel make_icosphere trace_bench; do
  [ -x "$bin_dir/$tool" ] || { echo "trace_bench.sh: $bin_dir/$tool is missing; run make bench first" >&2; exit 1; }
done
size=${SIZE:-1280x900}
samples=${SAMPLES:-8}
work=${WORK:-$(mktemp -d /tmp/zel-trace-XXXXXX)}
mkdir -p "$work"
if [ -z "${WORK:-}" ] && [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$work"' EXIT; fi

# A density D gives about 10.36 D strands on this sphere (see scripts/scale.sh).
"$bin_dir/make_icosphere" 5 1 > "$work/sphere.ac"
grow() {  # strands sides out
  local density
  density=$(awk -v n="$1" 'BEGIN { printf "%.0f", n / 10.36 }')
  [ -f "$3" ] || "$bin_dir/zel" grow "$work/sphere.ac" -o "$3" --density "$density" --sides "$2" \
    --max-strands 100000000 --seed 7 --save-settings > /dev/null
}
grow 1000000 1 "$work/lines-1M.ac"
grow 100000 6 "$work/tubes-100k.ac"
for model in lines-1M tubes-100k; do
  "$bin_dir/trace_bench" "$work/$model.ac" "$size" "$samples" "$work/$model.png"
  "$bin_dir/zel" --threads 1 render "$work/$model.ac" -o "$work/$model-1.png" --size "$size" --samples "$samples" > /dev/null
  "$bin_dir/zel" render "$work/$model.ac" -o "$work/$model-all.png" --size "$size" --samples "$samples" > /dev/null
  if cmp -s "$work/$model-1.png" "$work/$model-all.png"; then
    echo "  zel render: the same bytes on 1 thread and on all"
  else
    echo "  zel render: 1 thread and all threads differ" >&2
    exit 1
  fi
done
