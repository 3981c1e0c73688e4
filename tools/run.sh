#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it. The game reads its files from the
# folder holding "data": GAME_DIR when set; otherwise the generated placeholder ("greybox")
# data of tools/datagen in $BUILD_DIR/greybox, made again when missing or older than anything
# in tools/datagen. Extra arguments go to the game (for example -streaming).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
# Configured and cached as the test command does: after it, nothing is compiled again.
source tools/configure.sh
configure_build
build_targets vortaengine datagen
GAME="$(realpath "$BUILD_DIR")/vortaengine"
if [ -z "${GAME_DIR:-}" ]; then
  GAME_DIR="$BUILD_DIR/greybox"
  make_greybox "$BUILD_DIR/tools/datagen/datagen" "$GAME_DIR" --progress
fi
cd "$GAME_DIR"
exec "$GAME" "$@"
