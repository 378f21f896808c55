#!/usr/bin/env bash
# Installs what is missing, builds the game and its resources, and starts the
# game. Arguments go to the game (for example --device tablet). The test
# programs are not built here: scripts/test.sh builds them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target farmrunner assets
exec build/farmrunner "$@"
