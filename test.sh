#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# SANITIZE=1 ./test.sh runs the same tests under ASan and UBSan in build-asan/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
builddir=$(scripts/build.sh | tail -n 1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$builddir"
# The long campaign runs carry the label campaign: only a run that asks for
# labels (./test.sh -L campaign) gets them.
labels=(-LE campaign)
for argument in "$@"; do
  case $argument in -L | -L* | --label-regex*) labels=() ;; esac
done
ctest --output-on-failure -j "$(nproc)" "${labels[@]}" "$@"
