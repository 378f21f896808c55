#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and play
# (the list below), and any further packages named on the command line: the
# commands that need more bring their own (scripts/fuzz.sh its compiler,
# scripts/bench.sh its peer and tools). Only what is missing is installed,
# through apt-get, as root or else with sudo.
set -euo pipefail
PACKAGES="cmake ninja-build g++ pkg-config python3 libgtest-dev uthash-dev zlib1g-dev libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libpng-dev libjpeg-dev libplist-dev libpango1.0-dev libcairo2-dev libfontconfig-dev libfreetype-dev libexpat1-dev libbox2d-dev librsvg2-bin lame fonts-comic-neue fonts-urw-base35 fonts-dejavu-core"
PACKAGES="$PACKAGES $*"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
