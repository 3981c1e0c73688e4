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
# default build-soak; tools/soak.sh builds it). The rows run in SHARDS processes at once (the
# cores this script may use, at most 3: a shard more than the cores only slows every row down);
# FILTER picks other rows (a GoogleTest filter). At the end each row's game run is listed against
# its run limit, slowest first: a row past half its limit leaves too little margin for a slower
# machine.
set -euo pipefail
cd "$(dirname "$0")/.."
# Absolute or relative to the tree.
BUILD_DIR=$(realpath -m "${BUILD_DIR:-build}")
SOAK_BUILD_DIR=$(realpath -m "${SOAK_BUILD_DIR:-build-soak}")
CORES=$(nproc)
SHARDS=${SHARDS:-$((CORES < 3 ? CORES : 3))}
TESTS="$BUILD_DIR/tests/test_playthrough"
GAME="$SOAK_BUILD_DIR/vortaengine"
for file in "$TESTS" "$GAME"; do
    [ -x "$file" ] || { echo "sanitized-rows: $file is not built" >&2; exit 2; }
done
FILTER=${FILTER:-'Rows/HostileSceneData.*/*From*:Rows/HostileSceneData.*/Flow*:Rows/HostileSceneData.*/TravelBurst:Rows/SpecialFileInSceneData.*:Rows/BorrowedHudPicture.*:Rows/UnreadableProfile.*:Rows/SavesLandOn.*:Rows/UnsavedProgress*:Rows/RefusedName.*:OwnNamesHeld.*:SaveCutShortInTheFallback.*:UnsavedProgressInAReadOnlyFolder.*'}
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
    code=0
    wait "${pids[$i]}" || code=$?
    # 77: every row passed or skipped, some skipped (the shard lists them with their reasons).
    if [ "$code" -eq 77 ]; then
        sed -n '/^Skipped (/,$p' "$WORK/shard-$i.txt"
    elif [ "$code" -ne 0 ]; then
        status=1
        cat "$WORK/shard-$i.txt"
    fi
done
rows=$(cat "$WORK"/shard-*.txt | grep -c '^\[       OK \]' || true)
failed=$(cat "$WORK"/shard-*.txt | grep -c '^\[  FAILED  \].* ms)$' || true)
# Each run prints "Playthrough run: S s of L s"; a row with two runs counts its slower one.
margins=$(cat "$WORK"/shard-*.txt | awk '
    /^\[ RUN      \] / { n = split($4, part, "/"); sub(/\..*/, "", part[2]); row = part[2] "/" part[n] }
    /^Playthrough run: / && row != "" && (!(row in share) || $3 / $6 > share[row]) {
        share[row] = $3 / $6
        text[row] = sprintf("%7.1f s of %s s (%2d%%)  %s", $3, $6, 100 * $3 / $6, row)
    }
    END { for (row in share) printf "%.4f\t%s\n", share[row], text[row] }' | sort -rn)
echo "sanitized-rows: each row's game run against its limit, slowest first:"
printf '%s\n' "$margins" | cut -f2- | sed 's/^/  /'
over=$(printf '%s\n' "$margins" | awk '$1 >= 0.5' | wc -l)
[ "$over" -eq 0 ] || echo "sanitized-rows: $over rows took half their limit or more: too little margin for a slower machine"
echo "sanitized-rows: $rows rows passed, $failed failed, on $GAME in $((SECONDS - start)) s ($SHARDS shards on $CORES cores)"
[ "$rows" -gt 0 ] || status=1
exit "$status"
