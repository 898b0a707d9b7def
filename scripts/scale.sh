#!/usr/bin/env bash
# Hair at scale: grows line strands and tubes on an icosphere of 20,480 triangles with `zel` and
# prints one row per run. Speed and memory are measured here and in the benchmarks, never in tests.
#
#   usage: scripts/scale.sh [BIN_DIR]     (default build/bench/bin, made by `make bench`)
#
# Per run: the threads it used (`zel --threads N`); strands; vertices of the hair object; seconds
# inside the plug-in (kzel_go: scan, growth, duplicate search, object building, normals,
# insertion); seconds to save the .ac; the whole `zel run` (load, grow, save, exit); seconds to
# read the written file back (`zel info`); peak resident memory; that memory per hair vertex; and
# the same run with the plain duplicate walk and the plain ray scan (ZEL_PLAIN_DUPLICATES=1
# ZEL_PLAIN_SCAN=1, which run on one thread) where it finishes within PLAIN_LIMIT seconds, with
# the ratio plain / fast; and the generation and the whole run with the hair object's items made
# one host call at a time (ZEL_PLAIN_CALLS=1, as in the modeller) instead of in the host's blocks. The runs named in THREAD_RUNS (default "1M tubes-1M") are made at each
# of THREADS (default "1 2 4 8 all"; all: the cores this process may use), the others at all
# threads. Every run of a row's model must write the bytes of its first (checked with cmp): every
# thread count, the plain run and the one-by-one run.
# Then the realtime preview: a run that deletes the previous preview, generates and asks for a
# redraw, repeated on about 20,000 strands; and what deleting a preview of a million strands
# adds to the next preview run.
#
# Environment: PLAIN_LIMIT (default 60) bounds the plain runs; RUNS picks rows by name
# (default "10k 100k 1M 4M tubes-1M"; tubes-835k can be asked for; "none" measures only the
# realtime preview); THREADS and THREAD_RUNS as above; REPEATS (default 1) makes every row that many runs and reads, and shows
# the median of each time and of the peak memory (on a machine that others share, 5 or more);
# WORK is the folder for models (default: a new one in /tmp, removed at the end unless KEEP=1).
set -euo pipefail
cd "$(dirname "$0")/.."

bin_dir=${1:-build/bench/bin}
zel="$bin_dir/zel"
make_icosphere="$bin_dir/make_icosphere"
plain_limit=${PLAIN_LIMIT:-60}
runs=${RUNS:-"10k 100k 1M 4M tubes-1M"}
[ "$runs" = none ] && runs=""
thread_counts=${THREADS:-"1 2 4 8 all"}
thread_runs=${THREAD_RUNS:-"1M tubes-1M"}
repeats=${REPEATS:-1}
all_threads=$(nproc)
for tool in "$zel" "$make_icosphere"; do
  if [ ! -x "$tool" ]; then
    echo "scale: $tool is not built; run 'make bench' first" >&2
    exit 1
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "scale: /usr/bin/time is needed for peak memory (Debian package 'time')" >&2
  exit 1
fi

work=${WORK:-$(mktemp -d /tmp/zel-scale-XXXXXX)}
mkdir -p "$work"
if [ -z "${WORK:-}" ] && [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$work"' EXIT; fi

# Level 5 of the icosphere: 20,480 triangles on the unit sphere. Each triangle gets the rays of
# its projection on the plane it faces most; over a sphere those projections add up to about
# 0.824 of its area 4 pi, so a density D gives about 10.36 D strands.
sphere="$work/sphere.ac"
"$make_icosphere" 5 1 > "$sphere"
density_for() { awk -v n="$1" 'BEGIN { printf "%.0f", n / 10.36 }'; }

# kzel_go's nineteen arguments: density, placement, segments, length, length jitter, thickness,
# thickness jitter, sides, rotate, direction jitter, gravity x y z, maximum strands, root depth,
# realtime, preview, seed, remove duplicates.
kzel_args() {  # density sides realtime preview seed
  echo "$1 100 3 0.5 0 0.01 0 $2 1 20 0 20 0 100000000 0.01 $3 $4 $5 1"
}

# One run of `zel run`: prints "generate save vertices lines polygons" from inside, then the peak
# memory in kB and the wall seconds of the whole process on the last line.
run_once() {  # density sides out.ac mode(0 fast, 1 plain scan, 2 one-by-one calls) threads
  local script="$work/run.tcl"
  cat > "$script" <<EOF
set t0 [clock microseconds]
kzel_go $(kzel_args "$1" "$2" 0 0 1)
set t1 [clock microseconds]
host::save {$3}
set t2 [clock microseconds]
set info [host::info "#1"]
puts "scale: [expr {(\$t1 - \$t0) / 1e6}] [expr {(\$t2 - \$t1) / 1e6}] [dict get \$info vertices] [dict get \$info lines] [dict get \$info polygons]"
EOF
  local prefix=()
  [ "$4" = 1 ] && prefix=(timeout "$plain_limit" env ZEL_PLAIN_DUPLICATES=1 ZEL_PLAIN_SCAN=1)
  [ "$4" = 2 ] && prefix=(env ZEL_PLAIN_CALLS=1)
  local start end status=0
  start=$(date +%s.%N)
  "${prefix[@]}" /usr/bin/time -f "scale-time: %M" -o "$work/time.txt" "$zel" --threads "$5" run \
    "$sphere" "$script" > "$work/run.out" 2> "$work/run.err" || status=$?
  [ "$status" = 124 ] && return 124  # the plain walk did not finish within the limit
  [ "$status" = 0 ] || { cat "$work/run.err" >&2; return 1; }
  end=$(date +%s.%N)
  grep '^scale: ' "$work/run.out" | sed 's/^scale: //'
  echo "$(sed -n 's/^scale-time: //p' "$work/time.txt") $(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}

median() {  # numbers...: the middle one (the lower middle of an even count)
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

seconds_of() {  # command...: wall seconds
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

[ -n "$runs" ] && printf '%-9s %7s %9s %10s %9s %7s %14s %8s %8s %9s %9s %7s %9s %9s\n' run threads \
  strands vertices generate save "load+grow+save" "read" "peak MB" "B/vertex" "plain" "ratio" \
  "1by1 gen" "1by1 all"
plain_finished=1
for name in $runs; do
  case $name in
    10k) n=10000 sides=1 ;;
    100k) n=100000 sides=1 ;;
    1M) n=1000000 sides=1 ;;
    4M) n=4000000 sides=1 ;;
    tubes-835k) n=835000 sides=6 ;;
    tubes-1M) n=1000000 sides=6 ;;
    *) echo "scale: unknown run '$name'" >&2; exit 2 ;;
  esac
  density=$(density_for "$n")
  counts=all
  case " $thread_runs " in *" $name "*) counts=$thread_counts ;; esac
  first=""
  for count in $counts; do
    threads=$count
    [ "$threads" = all ] && threads=$all_threads
    out="$work/$name.$threads.ac"
    generates=() saves=() walls=() reads=() peaks=()
    for ((repeat = 0; repeat < repeats; ++repeat)); do
      this="$out"
      [ "$repeat" -gt 0 ] && this="$work/$name.$threads.again.ac"
      mapfile -t measured < <(run_once "$density" "$sides" "$this" 0 "$threads")
      read -r generate save vertices lines polygons <<< "${measured[0]}"
      read -r peak_kb wall <<< "${measured[1]}"
      generates+=("$generate") saves+=("$save") walls+=("$wall") peaks+=("$peak_kb")
      reads+=("$(seconds_of "$zel" --threads "$threads" info "$this")")
      if [ "$this" != "$out" ]; then
        if ! cmp -s "$out" "$this"; then
          echo "scale: $name: a second run at $threads threads wrote other bytes than the first" >&2
          exit 1
        fi
        rm -f "$this"
      fi
    done
    generate=$(median "${generates[@]}") save=$(median "${saves[@]}") wall=$(median "${walls[@]}")
    read_s=$(median "${reads[@]}") peak_kb=$(median "${peaks[@]}")
    strands=$(( sides == 1 ? lines : polygons / (3 * sides) ))
    if [ -z "$first" ]; then
      first=$out
    else
      if ! cmp -s "$first" "$out"; then
        echo "scale: $name: $threads threads wrote other bytes than $(basename "$first")" >&2
        exit 1
      fi
      rm -f "$out"
    fi

    # The plain walk costs the square of the strand count: it runs within PLAIN_LIMIT seconds,
    # once per row, and once a run has not finished in time the larger ones are not tried.
    plain="-" ratio="-"
    if [ "$sides" = 1 ] && [ "$plain_finished" = 1 ] && [ "$out" = "$first" ]; then
      if mapfile -t measured < <(run_once "$density" 1 "$work/$name.plain.ac" 1 1 || echo timeout) &&
         [ "${measured[0]}" != timeout ]; then
        read -r plain_generate _ <<< "${measured[0]}"
        if ! cmp -s "$out" "$work/$name.plain.ac"; then
          echo "scale: $name: the plain run wrote other bytes than the fast one" >&2
          exit 1
        fi
        plain=$(printf '%.3f' "$plain_generate")
        ratio=$(awk -v p="$plain_generate" -v g="$generate" 'BEGIN { printf "%.0f", p / g }')
      else
        plain_finished=0
        plain=">$plain_limit"
        ratio=$(awk -v p="$plain_limit" -v g="$generate" 'BEGIN { printf ">%.0f", p / g }')
      fi
      rm -f "$work/$name.plain.ac"
    fi
    # The hair object's items one host call at a time, as in the modeller.
    one_generates=() one_walls=()
    for ((repeat = 0; repeat < repeats; ++repeat)); do
      mapfile -t measured < <(run_once "$density" "$sides" "$work/$name.calls.ac" 2 "$threads")
      read -r one_generate _ <<< "${measured[0]}"
      read -r _ one_wall <<< "${measured[1]}"
      one_generates+=("$one_generate") one_walls+=("$one_wall")
      if ! cmp -s "$first" "$work/$name.calls.ac"; then
        echo "scale: $name: the one-by-one calls wrote other bytes than the blocks" >&2
        exit 1
      fi
      rm -f "$work/$name.calls.ac"
    done
    printf '%-9s %7s %9d %10d %9.3f %7.3f %14.3f %8s %8.0f %9.0f %9s %7s %9.3f %9.3f\n' "$name" \
      "$threads" "$strands" "$vertices" "$generate" "$save" "$wall" "$read_s" \
      "$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')" \
      "$(awk -v k="$peak_kb" -v v="$vertices" 'BEGIN { print k * 1024 / v }')" "$plain" "$ratio" \
      "$(median "${one_generates[@]}")" "$(median "${one_walls[@]}")"
  done
  rm -f "$first"
done
if [ -n "$runs" ]; then
  echo "(seconds; plain: the run with the plain duplicate walk and ray scan, '>' where it had not"
  echo " finished after ${plain_limit} s and was stopped, '-' where it was not tried; ratio: plain / generate;"
  echo " 1by1: generate and load+grow+save with the hair's items made one host call at a time)"
  if [ "$repeats" -gt 1 ]; then echo "(each time and the peak memory: the median of $repeats runs)"; fi
fi

# Realtime: preview runs on about 20,000 strands, each deleting the previous preview object,
# generating and asking for a redraw; the length alternates as a slider would move it. On one
# thread and on all.
density=$(density_for 20000)
cat > "$work/preview.tcl" <<EOF
set times {}
for {set i 0} {\$i < 40} {incr i} {
  set length [expr {\$i % 2 ? 0.5 : 0.55}]
  set t0 [clock microseconds]
  kzel_go $density 100 3 \$length 0 0.01 0 1 1 20 0 20 0 100000000 0.01 1 1 1 1
  lappend times [expr {([clock microseconds] - \$t0) / 1000.0}]
}
set times [lsort -real [lrange \$times 2 end]]
set n [llength \$times]
puts "realtime preview, [dict get [host::info "#1"] lines] strands, \$n runs: median [format %.1f [lindex \$times [expr {\$n / 2}]]] ms, slowest [format %.1f [lindex \$times end]] ms"
EOF
for threads in 1 "$all_threads"; do
  "$zel" --threads "$threads" run "$sphere" "$work/preview.tcl" 2> "$work/preview.err" |
    grep '^realtime' | sed "s/^/$threads threads: /" || { cat "$work/preview.err" >&2; exit 1; }
done

# Deleting a big preview: a preview run of a few strands right after a preview of about a
# million (it deletes that object first), against the same small run after a small one.
big=$(density_for 1000000)
cat > "$work/delete.tcl" <<EOF
proc small_preview {} {
  set t0 [clock microseconds]
  kzel_go 10 100 3 0.5 0 0.01 0 1 1 20 0 20 0 100000000 0.01 1 1 1 1
  return [expr {([clock microseconds] - \$t0) / 1000.0}]
}
small_preview
set after_small [small_preview]
kzel_go $big 100 3 0.5 0 0.01 0 1 1 20 0 20 0 100000000 0.01 1 1 1 1
set strands [dict get [host::info "#1"] lines]
set after_big [small_preview]
puts "preview deletion: a small preview after one of \$strands strands takes [format %.1f \$after_big] ms, after a small one [format %.1f \$after_small] ms"
EOF
"$zel" run "$sphere" "$work/delete.tcl" 2> "$work/delete.err" | grep '^preview deletion' || { cat "$work/delete.err" >&2; exit 1; }
