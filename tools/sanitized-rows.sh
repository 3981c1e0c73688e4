#!/usr/bin/env bash
# Plays the game-level rows of the hostile scene data table (tests/playthrough/
# HostileSceneDataTest.cpp: every row that leaves or restarts the scenes from the scene's own
# code, a burst of travels, the every-id sweeps, the flowgraph rows and the special files in a
# scene's place) and of the borrowed HUD pictures (tests/playthrough/BorrowedHudPictureTest.cpp:
# each HUD part showing a picture a scene lent it while every scene is unloaded) again on the
# soak's sanitized game, so that a read of freed memory the release game gets away with fails
# them. The rows that bound the game's peak memory stay out: the sanitizers' own memory would
# meet their bounds. Any AddressSanitizer or UndefinedBehaviorSanitizer report ends the game
# and fails its row.
#
#   bash tools/sanitized-rows.sh
#
# Needs the test build's test_playthrough ($BUILD_DIR, default build; CTest's
# datagen.FillsTheBuildsCache has filled its cache) and the soak's game ($SOAK_BUILD_DIR,
# default build-soak; tools/soak.sh builds it). The rows run in SHARDS processes at once (3);
# FILTER picks other rows (a GoogleTest filter).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-build}
SOAK_BUILD_DIR=${SOAK_BUILD_DIR:-build-soak}
SHARDS=${SHARDS:-3}
TESTS="$ROOT/$BUILD_DIR/tests/test_playthrough"
GAME="$ROOT/$SOAK_BUILD_DIR/vortaengine"
for file in "$TESTS" "$GAME"; do
    [ -x "$file" ] || { echo "sanitized-rows: $file is not built" >&2; exit 2; }
done
FILTER=${FILTER:-'Rows/HostileSceneData.*/*From*:Rows/HostileSceneData.*/Flow*:Rows/HostileSceneData.*/TravelBurst:Rows/SpecialFileInSceneData.*:Rows/BorrowedHudPicture.*'}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy FENMARCH_TEST_GAME="$GAME"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:print_summary=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
start=$SECONDS
pids=()
for ((i = 0; i < SHARDS; i++)); do
    GTEST_TOTAL_SHARDS=$SHARDS GTEST_SHARD_INDEX=$i "$TESTS" --gtest_filter="$FILTER" >"$WORK/shard-$i.txt" 2>&1 &
    pids+=($!)
done
status=0
for ((i = 0; i < SHARDS; i++)); do
    if ! wait "${pids[$i]}"; then
        status=1
        cat "$WORK/shard-$i.txt"
    fi
done
rows=$(cat "$WORK"/shard-*.txt | grep -c '^\[       OK \]' || true)
failed=$(cat "$WORK"/shard-*.txt | grep -c '^\[  FAILED  \].* ms)$' || true)
echo "sanitized-rows: $rows rows passed, $failed failed, on $GAME in $((SECONDS - start)) s"
[ "$rows" -gt 0 ] || status=1
exit "$status"
