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
source scripts/grown_sphere.sh
size=${SIZE:-1280x900}
samples=${SAMPLES:-8}
grown_sphere_setup trace_bench zel make_icosphere trace_bench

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
