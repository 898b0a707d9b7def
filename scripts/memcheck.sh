#!/usr/bin/env bash
# One end-to-end `zel grow` of tubes under valgrind memcheck: the host program, the embedded Tcl
# interpreter and zel.p loaded with dlopen, from reading the model to writing the result. Any
# memory error, and any definitely or indirectly lost block, fails the run. No suppressions are
# used: none of our code needs one, and Tcl's own allocations show only as possibly lost or still
# reachable, which do not count.
#
#   scripts/memcheck.sh [BIN_DIR]     BIN_DIR holds zel and zel.p (default build/release/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/bin}
if ! command -v valgrind >/dev/null; then
  echo "memcheck.sh: valgrind is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
[ -x "$bin/zel" ] || { echo "memcheck.sh: no zel in $bin; build first" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
log="$out/memcheck.log"
# Five-sided tubes with every kind of jitter, duplicates removed and the settings block saved.
if ! valgrind --quiet --error-exitcode=3 --leak-check=full --errors-for-leak-kinds=definite,indirect \
     --show-leak-kinds=definite,indirect --track-origins=yes --log-file="$log" \
     "$bin/zel" grow examples/groundtile.ac -o "$out/tufts.ac" --save-settings \
       --density 60 --sides 5 --segments 4 --length 0.4 --length-jitter 30 --thickness 0.02 \
       --thickness-jitter 40 --direction-jitter 30 --gravity-x 5 --seed 11 >"$out/grow.txt" 2>&1; then
  cat "$out/grow.txt" "$log"
  echo "memcheck.sh: zel grow failed under valgrind" >&2
  exit 1
fi
cat "$out/grow.txt"
if [ -s "$log" ]; then
  cat "$log"
  echo "memcheck.sh: valgrind reported something" >&2
  exit 1
fi
"$bin/zel" info "$out/tufts.ac" | tail -n 1
echo "memcheck: clean"
