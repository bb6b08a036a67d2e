#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, asking apt-get
# only for what is missing so that a warm machine starts at once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config mold
  libgtest-dev libgmock-dev libbenchmark-dev
  libbz2-dev libdw-dev libenet-dev
  libsdl2-dev libsdl2-mixer-dev libglm-dev vorbis-tools lame
  libstb-dev
  libfreetype-dev
  fonts-dejavu-core
  libepoxy-dev
  libassimp-dev
  libegl1
  libegl-mesa0
  libgl1-mesa-dri
  locales
  # The meta server's stores and password hashing; the server for its tests.
  libsqlite3-dev libpq-dev libsodium-dev postgresql-15
  # The SQLite shell, through which the lobby's end-to-end runs read the store.
  sqlite3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number conversion tests switch to a locale whose decimal separator is a
# comma, to show that numbers are read and written alike in any locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -qx 'de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
