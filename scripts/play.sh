#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Arguments go to the
# game (for example --device tablet).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
exec build/farmrunner "$@"
