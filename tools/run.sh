#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it. The game reads its files from the
# folder holding "data" (GAME_DIR, default: the repository root); the game data are not part
# of the repository, and without them the game starts its shell and says so in its log.
# Extra arguments go to the game (for example -streaming).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja
cmake --build "$BUILD_DIR" --target vortaengine
GAME="$(pwd)/$BUILD_DIR/vortaengine"
cd "${GAME_DIR:-.}"
exec "$GAME" "$@"
