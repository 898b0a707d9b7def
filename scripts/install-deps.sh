#!/usr/bin/env bash
# Installs every Debian package that Zel's build, tests, benchmarks and fuzzers need, and the
# Khronos glTF validator (the npm package gltf-validator) that the tests run with node, into
# build/tools of this checkout. Safe to run again; it only installs what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config
  tcl8.6-dev tk8.6-dev
  libpng-dev libjpeg-dev
  libtinygltf-dev
  libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  libembree-dev
  libgtest-dev libgmock-dev googletest
  nlohmann-json3-dev
  libbenchmark-dev
  assimp-utils
  xvfb xauth x11-utils
  clang libclang-rt-14-dev
  clang-format
  valgrind
  lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from elsewhere than Debian (NodeSource's nodejs carries its own npm,
# and Debian's npm would conflict with it): only what is not there at all is installed.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is installed"
else
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The glTF validator, at a fixed version, where tests/support/gltf_validate.js looks for it.
validator_version=2.0.0-dev.3.10
tools="$root/build/tools"
installed=$(node -p "require('$tools/node_modules/gltf-validator/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$validator_version" ]; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund --no-save --loglevel=error "gltf-validator@$validator_version"
  echo "install-deps: gltf-validator $validator_version installed in $tools"
fi
