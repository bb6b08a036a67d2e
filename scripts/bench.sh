#!/usr/bin/env bash
# Builds a benchmark optimised (build-release/, CMAKE_BUILD_TYPE=Release, no
# tests) and runs it: scripts/bench.sh NAME [args], where NAME is the
# program (kt7econbench) or its short name (econ); the arguments go to the
# benchmark (--benchmark_filter=...). The default world the benchmarks read
# from data/ is generated first where no build has made it yet.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: scripts/bench.sh NAME [benchmark arguments]" >&2
  exit 2
fi
name=$1
shift
case "$name" in
  kt7*) ;;
  *) name="kt7${name%bench}bench" ;;
esac

scripts/install-deps.sh

export CCACHE_BASEDIR="$(pwd -P)"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros

builddir=build-release
if [ ! -f "$builddir/build.ninja" ]; then
  cmake -S . -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKT7_TESTS=OFF -DKT7_BENCH=ON >/dev/null
fi
if ! cmake --build "$builddir" --target help | grep -q "^$name:"; then
  echo "scripts/bench.sh: no benchmark named $name; these are built:" >&2
  cmake --build "$builddir" --target help | sed -n 's/^\(kt7[a-z]*bench\):.*/  \1/p' >&2
  exit 2
fi
targets=("$name")
if [ ! -f data/map/default.map ] && cmake --build "$builddir" --target help | grep -q "^worldgen_default_data:"; then
  targets+=(worldgen_default_data)
fi
cmake --build "$builddir" -j "$(nproc)" --target "${targets[@]}"
exec "$builddir/bin/$name" "$@"
