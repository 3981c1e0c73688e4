#!/usr/bin/env bash
# Builds the scene tests and runs every fixture of scene N (cSceneNTest, cSceneNLeaveTest, ...)
# headless, as the test command runs them; says so and fails when the scene has no test. Extra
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
PATTERN="^test_scenes\.cScene${SCENE}[A-Z]"
listed=$(ctest --test-dir "$BUILD_DIR" -N -R "$PATTERN" | sed -n 's/^Total Tests: *\([0-9]*\).*/\1/p')
if [ "${listed:-0}" -eq 0 ]; then
  echo "scene-tests: scene $SCENE has no tests (no fixture cScene${SCENE}... in test_scenes)" >&2
  exit 1
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD_DIR" -R "$PATTERN" --no-tests=error --output-on-failure -j "$(nproc)" "$@"
