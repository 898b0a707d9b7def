#!/usr/bin/env bash
# Six-sided tubes by zel and by Blender's geometry nodes, in one run: `zel grow` makes STRANDS
# tubes on the icosphere of 20,480 triangles and writes them as OBJ (load, growth, tubes, save:
# the whole process); Blender takes the same strands as line polylines and runs Mesh to Curve,
# Curve to Mesh with a six-sided circle as the profile and its OBJ export (only those two are
# timed: Blender's start-up and the reading of the strands are left out). Speed is measured here,
# never in tests.
#
#   usage: scripts/geometry_nodes_compare.sh [BIN_DIR]   (default build/bench/bin, `make bench`)
#
# Environment: STRANDS (default 83000), REPEATS (default 3; the medians are shown), WORK (a
# folder for the files; default a new one in /tmp, removed at the end).
set -euo pipefail
cd "$(dirname "$0")/.."

bin_dir=${1:-build/bench/bin}
strands=${STRANDS:-83000}
repeats=${REPEATS:-3}
for tool in "$bin_dir/zel" "$bin_dir/make_icosphere"; do
  [ -x "$tool" ] || { echo "geometry_nodes_compare: $tool is not built; run 'make bench' first" >&2; exit 1; }
done
command -v blender > /dev/null || { echo "geometry_nodes_compare: blender is not installed" >&2; exit 1; }

work=${WORK:-$(mktemp -d /tmp/zel-gn-XXXXXX)}
mkdir -p "$work"
[ -z "${WORK:-}" ] && trap 'rm -rf "$work"' EXIT

"$bin_dir/make_icosphere" 5 1 > "$work/sphere.ac"
density=$(awk -v n="$strands" 'BEGIN { printf "%.0f", n / 10.36 }')
grow=(grow "$work/sphere.ac" --seed 1 --density "$density" --max-strands 100000000 --thickness 0.01)
"$bin_dir/zel" "${grow[@]}" -o "$work/strands.obj" > /dev/null

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
zel_times=() blender_times=()
for ((i = 0; i < repeats; ++i)); do
  # Each tool starts with the other's output on disk: zel syncs its file before it replaces the
  # old one, and without this it would also wait for the disk to take Blender's 240 MB export.
  sync
  start=$(date +%s.%N)
  "$bin_dir/zel" "${grow[@]}" --sides 6 -o "$work/zel.obj" > "$work/zel.txt"
  end=$(date +%s.%N)
  zel_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
  sync
  blender -b --factory-startup --python scripts/blender/tubes_from_strands.py -- \
    "$work/strands.obj" "$work/blender.obj" 0.005 > "$work/blender.txt" 2>&1
  line=$(grep '^geometry nodes:' "$work/blender.txt") || { cat "$work/blender.txt" >&2; exit 1; }
  blender_times+=("$(sed 's/.*both \([0-9.]*\) s.*/\1/' <<< "$line")")
done
zel_s=$(median "${zel_times[@]}") blender_s=$(median "${blender_times[@]}")
echo "zel: $(cut -d';' -f1 "$work/zel.txt"), grown and saved as OBJ in $zel_s s"
echo "Blender: $(sed 's/;.*//' <<< "$line") from the same strands, nodes and OBJ export in $blender_s s"
awk -v z="$zel_s" -v b="$blender_s" 'BEGIN { printf "zel is %.1fx ahead (medians of '"$repeats"' runs)\n", b / z }'
