#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game from its working folder,
# data/ (the game's data, its settings.txt and its logs folder live there).
# Without a display the game plays headless (no window, no sound device) for
# ten game years from the defines' start, printing a line per year and a
# summary; options given to run.sh come after and win.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >/dev/null
extra=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  start=$(sed -n 's/^[[:space:]]*start_date[[:space:]]*=[[:space:]]*\([0-9]*\)\.\([0-9.]*\).*/\1 \2/p' data/common/defines.txt)
  read -r year rest <<<"$start"
  extra=(--headless --until "$((year + 10)).$rest")
  echo "run.sh: no display; playing headless until $((year + 10)).$rest" >&2
fi
cd data && exec ../build/bin/kt7game "${extra[@]}" "$@"
