#!/usr/bin/env bash
# Measures the work that no limit bounds: how long one `zel grow` takes when the grid rays hit
# (bounded by the strand limit) and when they miss (bounded by nothing but the grid's size).
# Not a test: it prints times. tests/robustness/worst_case.md records what it measured.
#
#   scripts/worst_case.sh [BIN_DIR] [SECONDS]   BIN_DIR holds zel (default build/release/bin);
#                                               each run is stopped after SECONDS (default 300)
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/bin}
limit=${2:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One triangle in the plane y = 0 with corners (0,0,0), (A,0,B), (C,0,D).
triangle() {
  printf 'AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nname "t"\nnumvert 3\n0 0 0\n%s 0 %s\n%s 0 %s\nnumsurf 1\nSURF 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n' \
    "$1" "$2" "$3" "$4" >"$work/$5"
}

# time_grow LABEL RAYS MODEL OPTIONS...: prints the wall time, peak memory and, when RAYS is not
# 0, the time per ray.
time_grow() {
  local label=$1 rays=$2 model=$3
  shift 3
  local start end status
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/rss" timeout "$limit" "$bin/zel" grow "$work/$model" -o "$work/out.ac" "$@" \
    >"$work/log" 2>&1
  status=$?
  end=$(date +%s.%N)
  local seconds kb
  seconds=$(echo "$end - $start" | bc -l)
  kb=$(grep -Eo '^[0-9]+$' "$work/rss" | tail -n 1)
  local per_ray="-"
  [ "$rays" != 0 ] && per_ray=$(printf '%.1f' "$(echo "$seconds * 1000000000 / $rays" | bc -l)")
  printf '%-52s %8.2f s %8s KB %6s ns/ray  exit %d  %s\n' "$label" "$seconds" "${kb:-?}" \
    "$per_ray" "$status" "$(grep -v '^Command' "$work/log" | head -n 1)"
}

echo "zel in $bin, each run stopped after $limit s"

# Rays that hit: a triangle of half a million square units at the densest grid (20000 per unit,
# 4 x 10^8 per square unit) asks for 2 x 10^14 rays; the strand limit ends the run.
triangle 1000 0 0 1000 big.ac
time_grow "hits, limit 100000 (default)" 0 big.ac --density 4e8
time_grow "hits, limit 1000000" 0 big.ac --density 4e8 --max-strands 1000000

# Rays that miss: a sliver whose bounding square is L x L but whose area is about L x 10^-6 / 2.
# Nearly every ray misses, so few strands are made and the strand limit never acts: the time
# grows with the square of L x sqrt(density). L = 50 at 20000 per unit is 10^12 rays.
triangle 1 1 1.000001 1 sliver1.ac
time_grow "misses, L = 1, 20000 per unit (4e8 rays)" 400000000 sliver1.ac --density 4e8
triangle 2 2 2.000002 2 sliver2.ac
time_grow "misses, L = 2, 20000 per unit (1.6e9 rays)" 1600000000 sliver2.ac --density 4e8

# A long sliver far from the origin: the single-precision barycentric solve of the ray test
# accepts many rays near the sliver's line, so it makes strands until the strand limit.
triangle 1000 1000 1000.001 1000 sliver1000.ac
time_grow "long sliver, L = 1000, default density" 0 sliver1000.ac
