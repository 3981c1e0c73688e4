#!/usr/bin/env bash
# Builds the scene tests and runs every fixture of scene N (cSceneNTest, cSceneNLeaveTest, ...)
# headless, as the test command runs them; fails when no test of the scene exists. Extra
# arguments go to CTest (for example -V).
#
#   bash tools/scene-tests.sh N [ctest argument ...]
set -euo pipefail
cd "$(dirname "$0")/.."
SCENE=${1:-}
if ! [[ $SCENE =~ ^[0-9]+$ ]]; then
  echo "usage: bash tools/scene-tests.sh N [ctest argument ...]   (N: the scene's number)" >&2
  exit 2
fi
shift
bash tools/bootstrap.sh
source tools/configure.sh
configure_build >/dev/null
# The generator fills the build's cache of placeholder files the scene tests read.
build_targets test_scenes datagen
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD_DIR" -R "^test_scenes\.cScene${SCENE}[A-Z]" --no-tests=error --output-on-failure \
  -j "$(nproc)" "$@"
