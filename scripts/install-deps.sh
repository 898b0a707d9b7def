#!/usr/bin/env bash
# Installs every Debian package that Zel's build, tests, benchmarks and fuzzers need.
# Safe to run again; it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  tcl8.6-dev tk8.6-dev
  libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev googletest
  nlohmann-json3-dev
  libbenchmark-dev
  assimp-utils
  xvfb xauth x11-utils
  clang libclang-rt-14-dev
  clang-format
  valgrind
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
