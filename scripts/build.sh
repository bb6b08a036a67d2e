#!/usr/bin/env bash
# Configures and builds the tree. SANITIZE=1 builds into build-asan/ with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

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
