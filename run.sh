#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game from its working folder,
# data/ (the game's data, its settings.txt and its logs folder live there).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >/dev/null
cd data && exec ../build/bin/kt7game "$@"
