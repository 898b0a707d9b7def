#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset: clang, libFuzzer, ASan and UBSan) and runs them side
# by side, each for a bounded time from its seed corpus: the committed seeds (fuzz/seeds/TARGET),
# the models in ../shared/models and examples/ and the project's model fixtures, and every
# regression input (tests/regressions/TARGET). A finding makes the script fail; the input is in
# BUILD/fuzz-work/artifacts/TARGET/. Keep it as tests/regressions/TARGET/<name> with the fix, and
# the regression test replays it.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     SECONDS per target: 60 under CI=true, else 20
#   FUZZ_BUILD_DIR=build/rob-fuzz scripts/fuzz.sh   use an already configured build folder
#
# Under CI=true every target runs a fixed number of inputs from a fixed random seed (about a
# minute each), so a CI run explores exactly what the same run explores on a developer's
# machine: a passing `CI=true make fuzz` here passes in CI, and what it finds is reproducible.
# Elsewhere the fuzzers run for SECONDS from a random seed, to find new inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-}
[ $# -gt 0 ] && shift
if [ -z "$seconds" ]; then
  case "${CI:-}" in true | 1) seconds=60 ;; *) seconds=20 ;; esac
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ac_reader obj_reader gltf_reader kzel_go grow_model sgi_image)

build=${FUZZ_BUILD_DIR:-build/fuzz}
if [ -z "${FUZZ_BUILD_DIR:-}" ]; then
  cmake --preset fuzz >/dev/null
fi
bin="$root/$build/bin"
work="$root/$build/fuzz-work"
mkdir -p "$work"
if ! cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz_ac_reader fuzz_obj_reader fuzz_gltf_reader fuzz_kzel_go fuzz_grow_model fuzz_sgi_image zel \
     >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  exit 1
fi

# Seed corpora, made fresh from the sources each time.
models=()
for dir in "$root/../shared/models" "$root/examples" "$root/tests"; do
  [ -d "$dir" ] && while IFS= read -r f; do models+=("$f"); done < <(find "$dir" -name '*.ac' | sort)
done
seed_dir() {  # seed_dir TARGET -> prints the folder with every seed of the target
  local target=$1 dir="$work/seeds/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$root/fuzz/seeds/$target"/* "$dir"/ 2>/dev/null || true
  [ -d "$root/tests/regressions/$target" ] && cp "$root/tests/regressions/$target"/* "$dir"/ 2>/dev/null || true
  case $target in
    ac_reader | grow_model) for m in "${models[@]}"; do cp "$m" "$dir/$(basename "$m")"; done ;;
    obj_reader)
      # The same models written as OBJ by the host itself.
      local script="$work/nothing.tcl"
      : > "$script"
      for m in "${models[@]}"; do
        "$bin/zel" run "$m" "$script" -o "$dir/$(basename "$m" .ac).obj" >/dev/null 2>&1 || true
      done ;;
    gltf_reader)
      # The same models written as .glb and .gltf by the host itself (those that fit max_len).
      local script="$work/nothing.tcl"
      : > "$script"
      for m in "${models[@]}"; do
        for form in glb gltf; do
          "$bin/zel" run "$m" "$script" -o "$dir/$(basename "$m" .ac).$form" >/dev/null 2>&1 || true
        done
      done
      find "$dir" -size +64k -delete ;;
  esac
  echo "$dir"
}

# run_target TARGET: one fuzzer for the bounded time; its log is $work/TARGET.log.
run_target() {
  local target=$1 dict max_len
  local runs
  case $target in
    ac_reader) dict=ac.dict; max_len=65536; runs=40000 ;;
    obj_reader) dict=obj.dict; max_len=65536; runs=20000 ;;
    gltf_reader) dict=gltf.dict; max_len=65536; runs=20000 ;;
    kzel_go) dict=kzel_go.dict; max_len=4096; runs=10000 ;;
    grow_model) dict=ac.dict; max_len=65536; runs=30000 ;;
    sgi_image) dict=sgi.dict; max_len=8192; runs=200000 ;;
  esac
  local budget=(-max_total_time="$seconds")
  case "${CI:-}" in
    # A fixed seed and count; the time limit only guards against a much slower machine.
    true | 1) budget=(-seed=20261218 -runs="$runs" -max_total_time=$((seconds * 4))) ;;
  esac
  # The kzel_go harness checks for leaks itself (see fuzz/kzel_go_fuzzer.cpp).
  local leaks=1
  [ "$target" = kzel_go ] && leaks=0
  local seeds corpus="$work/corpus/$target" artifacts="$work/artifacts/$target"
  seeds=$(seed_dir "$target")
  # Under CI the run starts from the seeds alone, as it does on a fresh machine.
  case "${CI:-}" in true | 1) rm -rf "$corpus" ;; esac
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz_$target: $(ls "$seeds" | wc -l) seeds, ${budget[*]}" >"$work/$target.summary"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin/fuzz_$target" "$corpus" "$seeds" -dict="$root/fuzz/$dict" -max_len=$max_len \
      "${budget[@]}" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
      -detect_leaks=$leaks -artifact_prefix="$artifacts/" >"$work/$target.log" 2>&1
}

for target in "${targets[@]}"; do
  case $target in
    ac_reader | obj_reader | gltf_reader | kzel_go | grow_model | sgi_image) ;;
    *) echo "fuzz.sh: unknown target $target (ac_reader, obj_reader, gltf_reader, kzel_go, grow_model, sgi_image)" >&2; exit 2 ;;
  esac
done

# The targets run side by side; each reports when all are done.
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    cat "$work/$target.summary"
    grep -aE "^stat::number_of_executed_units|^stat::new_units_added" "$work/$target.log" | sed 's/^/   /'
    echo "   corpus: $(ls "$work/corpus/$target" | wc -l) inputs"
  else
    status=1
    cat "$work/$target.summary"
    tail -n 60 "$work/$target.log"
    echo "fuzz_$target found a fault; the input is in $work/artifacts/$target/" >&2
  fi
done
exit $status
