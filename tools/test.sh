#!/usr/bin/env bash
# Installs what is needed, builds everything, runs every test headless and the soak's short
# fixed budget.
# Extra arguments go to CMake's configure step (for example -DVORTA_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
source tools/configure.sh
configure_build "$@"
build_targets
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
# A random player over every built scene under the sanitizers, for a short fixed budget.
bash tools/soak.sh --ci
# The hostile scene data's game rows again, on the soak's sanitized game.
BUILD_DIR="$BUILD_DIR" bash tools/sanitized-rows.sh
