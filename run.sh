#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game from its working folder,
# data/ (the game's data, its settings.txt and its logs folder live there).
# Without a display the same start-up runs in an offscreen window, without a
# sound device, for a few frames.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >/dev/null
extra=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  extra=(--frames 120)
  echo "run.sh: no display; running offscreen for 120 frames" >&2
fi
cd data && exec ../build/bin/kt7game "$@" "${extra[@]}"
