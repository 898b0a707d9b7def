# Sourced by draw_bench.sh and trace_bench.sh, from the repository's root: checks that the
# tools are built, makes the work folder and the icosphere of 20,480 triangles in it, and gives
# grow() for the hair on it.
#
#   grown_sphere_setup NAME TOOL...   with bin_dir set; NAME is the calling script's, for messages
#                                     and the work folder's name; sets work
#   grow STRANDS SIDES OUT            grows OUT unless it is there already
grown_sphere_setup() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    [ -x "$bin_dir/$tool" ] || { echo "$name.sh: $bin_dir/$tool is missing; run make bench first" >&2; exit 1; }
  done
  work=${WORK:-$(mktemp -d "/tmp/zel-${name%_bench}-XXXXXX")}
  mkdir -p "$work"
  if [ -z "${WORK:-}" ] && [ "${KEEP:-0}" != 1 ]; then trap 'rm -rf "$work"' EXIT; fi
  "$bin_dir/make_icosphere" 5 1 > "$work/sphere.ac"
}

# A density D gives about 10.36 D strands on this sphere (see scripts/scale.sh). The settings
# block marks the hair as the plug-in's, as its undo step does in the window.
grow() {  # strands sides out
  local density
  density=$(awk -v n="$1" 'BEGIN { printf "%.0f", n / 10.36 }')
  [ -f "$3" ] || "$bin_dir/zel" grow "$work/sphere.ac" -o "$3" --density "$density" --sides "$2" \
    --max-strands 100000000 --seed 7 --save-settings > /dev/null
}
