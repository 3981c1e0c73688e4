#!/usr/bin/env bash
# The real-play benchmark, run by hand (never by CTest): builds the game's benchmark tool and
# the data generator, makes a fresh greybox tree and plays it headless on the software
# rasteriser. With no arguments: every built scene's frames and warm switch, the cold
# switches, and the idle main menu and first scene; otherwise the arguments go to one run of
# playbench (`tools/playbench.sh --help`, `tools/playbench.sh frames --scenes 14,22`).
# `frames` plays the scenes twice: first on the recording device (no pixels: the engine's own
# work per frame), then on the rasteriser, which prints both per scene.
# Run it on a quiet machine and say its load (uptime) with the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
# Absolute or relative to the tree, as the other tools take it.
BUILD_DIR=$(realpath -m "${BUILD_DIR:-build}")
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja
cmake --build "$BUILD_DIR" ${BUILD_JOBS:+-j "$BUILD_JOBS"} --target playbench datagen >/dev/null
BENCH="$BUILD_DIR/tools/playbench/playbench"
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  exec "$BENCH" --help
fi
WORK=$(mktemp -d /tmp/playbench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD_DIR/tools/datagen/datagen" --out "$WORK/game" --quiet
run() {
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/runtime"
  chmod 700 "$WORK/home/runtime"
  (cd "$WORK/game" && HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" \
    XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/home/runtime" \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$BENCH" "$@")
}
# The frames on the recording device first, then on the rasteriser with their own work beside.
frames() {
  run frames --device recording "$@" > "$WORK/own-work.txt"
  grep '^max-own-work=' "$WORK/own-work.txt" | sed 's/^/recording device: /'
  run frames --own-work "$WORK/own-work.txt" "$@"
}
uptime
if [ "${1:-}" = frames ] && [[ " $* " != *" --device "* ]] && [[ " $* " != *" --own-work "* ]]; then
  shift
  frames "$@"
  exit
fi
if [ $# -gt 0 ]; then
  run "$@"
  exit
fi
frames
run cold
run idle
run idle --scene 1
uptime
