#!/usr/bin/env bash
# Configures and builds the tree. SANITIZE=1 builds into build-asan/ with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

# The compiler cache serves every checkout on this machine (CI builds a fresh
# clone elsewhere): paths under the checkout are hashed relative to its root,
# the build folder is left out of the hash of objects with debug information,
# and precompiled headers are cached too (no source uses __DATE__ or __TIME__).
export CCACHE_BASEDIR="$(pwd -P)"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros

builddir=build
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${SANITIZE:-0}" = "1" ]; then
  builddir=build-asan
  args+=(-DKT7_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
if [ ! -f "$builddir/build.ninja" ]; then
  cmake -S . -B "$builddir" "${args[@]}" >/dev/null
fi
cmake --build "$builddir" -j "$(nproc)"
echo "$builddir"
