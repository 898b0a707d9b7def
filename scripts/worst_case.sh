#!/usr/bin/env bash
# Measures the work that no limit bounds: how long one `zel grow` takes when the grid rays hit
# (bounded by the strand limit) and when they miss (bounded by nothing but the grid's size), and
# how long realtime previews take on models of long slivers. Not a test: it prints times.
# tests/robustness/worst_case.md records what it measured.
#
#   scripts/worst_case.sh [BIN_DIR] [SECONDS]   BIN_DIR holds zel (default build/release/bin);
#                                               each run is stopped after SECONDS (default 300)
#
# PARTS picks what is measured: "grow previews" (the default), "grow" or "previews". THREADS, when
# set, is passed to zel as --threads (1 measures the work of one core).
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/bin}
limit=${2:-300}
parts=${PARTS:-"grow previews"}
models=../shared/models
threads=()
[ -n "${THREADS:-}" ] && threads=(--threads "$THREADS")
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
  /usr/bin/time -f '%M' -o "$work/rss" timeout "$limit" "$bin/zel" grow "${threads[@]}" "$work/$model" -o "$work/out.ac" "$@" \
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

grow_cases() {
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
}

# ---- previews ----------------------------------------------------------------------------------

# A fan of N long thin triangles in a plane at odd angles to the axes, around one centre: spoke i
# is 5 to 30 units long and 10^-3 to 10^-5 radians wide (both spread by the golden ratio), and the
# corner order turns from spoke to spoke so that the first corner is not always the centre.
sliver_fan() {
  awk -v N="$1" 'BEGIN {
    pi = atan2(0, -1)
    ax = 0.80; ay = 0.36; az = -0.48; l = sqrt(ax*ax + ay*ay + az*az); ax /= l; ay /= l; az /= l
    dot = 0.28*ax - 0.93*ay; bx = 0.28 - dot*ax; by = -0.93 - dot*ay; bz = -dot*az
    l = sqrt(bx*bx + by*by + bz*bz); bx /= l; by /= l; bz /= l
    cx = 3.25; cy = -1.5; cz = 7.75
    printf "AC3Db\nMATERIAL \"grey\" rgb 0.8 0.8 0.8  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 10  trans 0\n"
    printf "OBJECT world\nkids 1\nOBJECT poly\nname \"fan\"\nnumvert %d\n", 3 * N
    for (i = 0; i < N; ++i) {
      f = i * 0.6180339887; f -= int(f); g = i * 0.4142135624; g -= int(g)
      phi = 2 * pi * i / N; d = 10 ^ (-3 - 2 * f); r = 5 + 25 * g
      printf "%.7g %.7g %.7g\n", cx, cy, cz
      for (k = 0; k < 2; ++k) {
        t = phi + k * d
        printf "%.7g %.7g %.7g\n", cx + r * (cos(t)*ax + sin(t)*bx), cy + r * (cos(t)*ay + sin(t)*by), cz + r * (cos(t)*az + sin(t)*bz)
      }
    }
    printf "numsurf %d\n", N
    for (i = 0; i < N; ++i) {
      printf "SURF 0x10\nmat 0\nrefs 3\n"
      for (k = 0; k < 3; ++k) printf "%d 0 0\n", 3 * i + (i + k) % 3
    }
    printf "kids 0\n"
  }' >"$work/$2"
}

# preview_times LABEL MODEL DENSITY: three realtime preview runs through `zel run`, each timed
# inside the host around kzel_go: the first (nothing cached), one after the length changed (the
# grid hits come from the run before) and one after the density changed (new grids throughout).
preview_times() {
  local label=$1 model=$2 density=$3
  cat >"$work/preview.tcl" <<TCL
proc preview {density length} {
    set start [clock microseconds]
    kzel_go \$density 100 3 \$length 0 0.01 0 1 1 20 0 20 0 100000 0.01 1 1 7 1
    set seconds [expr {([clock microseconds] - \$start) / 1e6}]
    if {[host::object_count] <= \$::objects_before} {
        return [format "%6.2f s  no hair (%s)" \$seconds [lindex [host::messages] end]]
    }
    set strands [dict get [host::info #[expr {[host::object_count] - 1}]] lines]
    return [format "%6.2f s %7d strands" \$seconds \$strands]
}
set objects_before [host::object_count]
kzel_sync_realtime 1
puts "[preview $density 0.5]   [preview $density 0.6]   [preview [expr {$density * 1.1}] 0.6]"
TCL
  local result
  result=$(timeout "$limit" "$bin/zel" run "${threads[@]}" "$model" "$work/preview.tcl" 2>&1 | tail -n 1)
  printf '%-44s %s\n' "$label" "${result:-(stopped after $limit s)}"
}

preview_cases() {
  printf '%-44s %-24s   %-24s   %s\n' "Preview runs (density)" "first" "length changed" \
    "density x 1.1"
  sliver_fan 500 fan500.ac
  preview_times "sliver fan, 500 spokes (1600)" "$work/fan500.ac" 1600
  sliver_fan 2000 fan2000.ac
  preview_times "sliver fan, 2000 spokes (400)" "$work/fan2000.ac" 400
  triangle 2 2 2.000002 2 sliver2.ac
  preview_times "sliver (2,0,2) (2.000002,0,2) (3.6e8)" "$work/sliver2.ac" 360000000
  if [ -d "$models" ]; then
    for row in "Maritime-Civilian-SailBoatUnderPower.ac 60" "Maritime-Misc-Buoy-Safe-Water.ac 600" \
      "Geometry-KA6-D-KA6-D.ac 200" "Maritime-Military-LCM6.ac 60"; do
      set -- $row
      preview_times "${1%.ac} ($2)" "$models/$1" "$2"
    done
  fi
}

echo "zel in $bin, each run stopped after $limit s${THREADS:+, --threads $THREADS}"
[[ " $parts " == *" grow "* ]] && grow_cases
[[ " $parts " == *" previews "* ]] && echo && preview_cases
exit 0
