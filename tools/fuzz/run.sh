#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs every target for SECONDS seconds,
# all at the same time, the cores shared among them.
#
#   tools/fuzz/run.sh SECONDS
#
# Each target starts from its committed corpus (tools/fuzz/corpus/<target>/,
# writer-made seeds) and keeps what it finds in tools/fuzz/corpus-work/<target>/
# (not committed). A failing input is kept as
# tools/fuzz/corpus-work/crashes/<target>-crash-...; copy it to
# tests/tools/fuzz/regressions/<target>/ so that the tests run it from then on.
# KT7_FUZZ_BUILD names the build folder (default build-fuzz).
set -euo pipefail

seconds=${1:-}
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz/run.sh SECONDS" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KT7_FUZZ_BUILD:-$root/build-fuzz}
case "$build" in /*) ;; *) build=$root/$build ;; esac
targets=(TextRead BinaryRead Kt7dataText Kt7dataBinary BitmapRead TextureRead CommandFrame Trade Constructions GameCommands GameState History Wars Combat Script EventOption DecisionCommand ActiveMission PlayerCommands TcpStream ControlMessages GameStateMessage SpriteTypes ProgressBarTypes MapEffects PanelTypes TextBox SkinnedModels MeshRead RebelTypesRead SpyActionsRead ChatCommands MetaMessages UnitAnimCache UnitAnimText Tooltips SaveTransfer)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "Installing clang for libFuzzer"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKT7_FUZZ=ON -DKT7_SANITIZE=ON -DKT7_TESTS=OFF -DKT7_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz}"

work=$root/tools/fuzz/corpus-work
mkdir -p "$work/crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Fork mode: every target keeps going after a failing input (each one is kept),
# with the machine's cores shared among the targets.
jobs=$(( $(nproc) / ${#targets[@]} ))
if [ "$jobs" -lt 1 ]; then jobs=1; fi

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  "$build/bin/fuzz$target" \
    -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="$root/tools/fuzz/datafile.dict" \
    -artifact_prefix="$work/crashes/$target-" \
    "$work/$target" "$root/tools/fuzz/corpus/$target" >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then status=clean; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$work/$target.log" | tail -n 1)
  echo "$target: $status, ${runs:-?} inputs run (log: $work/$target.log)"
done
found=$(find "$work/crashes" -type f | sort)
if [ -n "$found" ]; then
  echo "Inputs that failed:"
  echo "$found"
  failed=1
fi
exit $failed
