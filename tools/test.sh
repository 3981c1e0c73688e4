#!/usr/bin/env bash
# Installs what is needed, builds everything, runs every test headless and the soak's short
# fixed budget.
# Extra arguments go to CMake's configure step (for example -DVORTA_SANITIZE=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/bootstrap.sh
BUILD_DIR=${BUILD_DIR:-build}
# A compiler cache, when there is one, makes a rebuild of an unchanged tree quick.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Paths inside the tree are hashed relative to it, so a fresh clone in a new folder hits what
  # an earlier clone put in the cache (the soak's build below too).
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi
cmake -S . -B "$BUILD_DIR" -G Ninja "${launcher[@]}" "$@"
cmake --build "$BUILD_DIR"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
# A random player over every built scene under the sanitizers, for a short fixed budget.
bash tools/soak.sh --ci
