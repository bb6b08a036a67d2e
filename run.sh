#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game from the working folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >/dev/null
exec ./build/bin/kt7game "$@"
