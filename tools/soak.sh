#!/usr/bin/env bash
# The soak: the greybox game played headless by a seeded random player, built with
# AddressSanitizer and UndefinedBehaviorSanitizer, checked as it runs (game/app/soak/cSoak.h):
# no sanitizer report, no error report beyond a short list, nothing of a left scene still
# pending, layers, music and input given back, every saved profile loadable, no item handed
# out twice. The player aims presses (skip, reset, back, a close-up's close, a hint, leaving)
# at the moments a move, a reward, a hand-out, a close-up or a sequence has just begun; a skip
# aimed while the puzzle's skip lock counts waits on the puzzle until the skip is ready. While
# the game takes no press the player only waits, as a player must.
#
#   bash tools/soak.sh SECONDS [SEED]   one run of SEED for SECONDS; without SEED, runs of
#                                       successive seeds from a random one, each at most
#                                       SOAK_SEED_FRAMES frames (200000), until SECONDS are used
#   bash tools/soak.sh --ci             the short fixed budget of the test command: one seed
#                                       from the progress of tools/soak/ci-start.play
#   bash tools/soak.sh --replay LOG     plays an input log again, with the checks
#
# Story points: before its first run a build plays the whole-game script
# (tests/playthrough/greybox.play) once and keeps the saved profiles where each scene's section
# begins (NNN-at-sceneNN..., resuming in that scene) and at every return to the main menu but
# the last, after the game's end (NNN-sceneS) ($SOAK_BUILD_DIR/story-points/, made again when
# the scripts, the data or the way they are kept change).
# Three seeds in four start from one of them, successive seeds taking the points in turn, the
# fourth from a new profile; SOAK_STORY=0 starts every seed from a new profile and makes none.
#
# A finding prints its seed, the input log that replays it and the command that does, keeps
# them in $SOAK_BUILD_DIR/soak-findings/ (with the story point's profiles beside the log, which
# the replay takes) and ends with exit code 1. At the end a run prints its frames, its aimed
# presses by kind, where its seeds started and the board scenes whose puzzle checks ran.
# SOAK_BUILD_DIR is build-soak; BUILD_JOBS limits the build's parallel jobs; SOAK_KEEP=1 keeps
# the runs' folders. gcc's sanitizers come with build-essential.
#
# The player also lets the window lose the focus, as a player switching windows would: at the
# start-up (successive seeds take its moments in turn: the main menu just built under the
# loading screen, the splash, the loading screen just shown, the main menu just started, the
# loading screen just gone, or none) and at one in five of the moves, videos, dialogue lines
# and scene switches; it comes back a while later and clicks into the window. After that click the
# game must not stay paused, and must take the presses made a few seconds later. A run prints how
# often its losses of the focus met each moment, and the end adds them up.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
# Absolute or relative to the tree.
SOAK_BUILD_DIR=$(realpath -m "${SOAK_BUILD_DIR:-build-soak}")
SEED_FRAMES=${SOAK_SEED_FRAMES:-200000}
# The test command's budget: one seed, a fixed number of frames, from the progress of
# tools/soak/ci-start.play.
CI_SEED=1
CI_FRAMES=9000

usage() {
    sed -n '2,40p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

MODE=run
REPLAY=""
SECONDS_BUDGET=0
SEED=""
FRAMES=0
case "${1:-}" in
--ci) MODE=ci; SEED=$CI_SEED; FRAMES=$CI_FRAMES ;;
--replay) MODE=replay; REPLAY=$(realpath "${2:?an input log to replay}") ;;
'' | -*) usage ;;
*)
    [[ $1 =~ ^[0-9]+$ ]] || usage
    SECONDS_BUDGET=$1
    if [[ -n ${2:-} ]]; then
        [[ $2 =~ ^[0-9]+$ ]] || usage
        SEED=$2
    fi
    ;;
esac

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Hashed relative to the tree, as configure.sh does, so another clone hits the same objects.
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi
# -Og with line tables: half the compile of -O2 -g, and every report still names its file and
# line.
cmake -S . -B "$SOAK_BUILD_DIR" -G Ninja -DVORTA_SANITIZE=ON -DVORTA_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" "${launcher[@]}" >/dev/null
cmake --build "$SOAK_BUILD_DIR" ${BUILD_JOBS:+-j "$BUILD_JOBS"} --target vortaengine datagen

GAME="$SOAK_BUILD_DIR/vortaengine"
GREYBOX="$SOAK_BUILD_DIR/greybox"
DATAGEN="$SOAK_BUILD_DIR/tools/datagen/datagen"
# Several soaks may share a build: one makes the data while the others wait, so no game reads
# a file that is being written.
mkdir -p "$GREYBOX"
exec 9>"$GREYBOX.lock"
flock 9
if [ ! -f "$GREYBOX/.greybox" ] || [ -n "$(find tools/datagen "$DATAGEN" -newer "$GREYBOX/.greybox" -print -quit)" ]; then
    ASAN_OPTIONS=detect_leaks=0 "$DATAGEN" --out "$GREYBOX" --quiet
fi
flock -u 9
FINDINGS="$SOAK_BUILD_DIR/soak-findings"
WORK=$(mktemp -d)
[ -n "${SOAK_KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT

# The leak check at the end scans each thread's dynamic TLS from a guess at where its block
# begins; Debian 12's runtime sometimes reads a block of the GL driver's from a made-up header
# and its tracer dies, so the check never runs. Without that guess the blocks are still scanned
# as the heap memory they are, reached from the thread's own TLS.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:print_summary=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# Leaks inside system libraries (the GL driver, fontconfig) are listed there.
export LSAN_OPTIONS="suppressions=$ROOT/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# One run of the game in a fresh home; "$@" are extra FENMARCH_ settings. The saved profiles
# of the folder RUN_PROFILES (empty: none) are put in its profile folder first. Sets RUN_DIR
# and RUN_STATUS, and adds the run's frames to TOTAL_FRAMES.
TOTAL_FRAMES=0
RUN_PROFILES=""
# The random player presses components whatever lies over them: the play-through's sight
# check lists such presses in the log instead of ending the run (the whole-game script keeps it).
# A press that does two things (the one-press rule) ends it all the same.
SIGHT=FENMARCH_SIGHT=report
USER_FOLDER=".local/share/Quillforge/Fenmarch CE"
run_game() {
    RUN_DIR="$WORK/run$((++RUNS))"
    mkdir -p "$RUN_DIR/home/$USER_FOLDER" "$RUN_DIR/xdg"
    chmod 700 "$RUN_DIR/xdg"
    if [ -n "$RUN_PROFILES" ]; then
        cp "$RUN_PROFILES"/*.pro "$RUN_DIR/home/$USER_FOLDER/"
    fi
    RUN_STATUS=0
    (cd "$GREYBOX" && env -u FENMARCH_PLAYTHROUGH -u FENMARCH_SOAK -u FENMARCH_SOAK_WATCH -u FENMARCH_SOAK_START \
        -u FENMARCH_SOAK_STORY -u FENMARCH_SOAK_STORY_POINTS \
        HOME="$RUN_DIR/home" XDG_DATA_HOME="$RUN_DIR/home/.local/share" XDG_CONFIG_HOME="$RUN_DIR/home/.config" \
        XDG_RUNTIME_DIR="$RUN_DIR/xdg" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        FENMARCH_CHECKPOINTS="$RUN_DIR/checkpoints" FENMARCH_SOAK_LOG="$RUN_DIR/input.play" $SIGHT "$@" \
        "$GAME" >"$RUN_DIR/stdout.txt" 2>"$RUN_DIR/stderr.txt") || RUN_STATUS=$?
    local frames
    frames=$(sed -n 's/^Soak: seed [0-9]*, \([0-9]*\) frames.*/\1/p' "$RUN_DIR/stderr.txt" | tail -1)
    TOTAL_FRAMES=$((TOTAL_FRAMES + ${frames:-0}))
    if grep -q -e '^==[0-9]*==ERROR:' -e 'runtime error:' "$RUN_DIR/stderr.txt"; then
        [ "$RUN_STATUS" -ne 0 ] || RUN_STATUS=99
    fi
}

# What the run found, with everything needed to see it again.
report_finding() {
    local seed=$1 name=$2
    mkdir -p "$FINDINGS"
    cp "$RUN_DIR/stderr.txt" "$FINDINGS/$name.stderr"
    cp "$RUN_DIR/home/$USER_FOLDER/FENMARCH-log.txt" "$FINDINGS/$name.log" 2>/dev/null || true
    echo "soak: FINDING with seed $seed (exit code $RUN_STATUS):"
    grep -m1 -e '^==[0-9]*==ERROR:' -e 'runtime error:' -e 'Playthrough: FAILED' -e '^SUMMARY:' \
        "$RUN_DIR/stderr.txt" | sed 's/^/  /' || true
    grep -m1 '^SUMMARY:' "$RUN_DIR/stderr.txt" | sed 's/^/  /' || true
    echo "  the game's output: $FINDINGS/$name.stderr, its log: $FINDINGS/$name.log"
    if [ -f "$RUN_DIR/input.play" ]; then
        cp "$RUN_DIR/input.play" "$FINDINGS/$name.play"
        echo "  the input log that replays it ($(wc -l <"$FINDINGS/$name.play") lines): $FINDINGS/$name.play"
        if [ -n "$RUN_PROFILES" ]; then
            rm -rf "$FINDINGS/$name.start"
            cp -r "$RUN_PROFILES" "$FINDINGS/$name.start"
            echo "  the story point's profiles it starts from: $FINDINGS/$name.start"
        fi
        echo "  replay: bash tools/soak.sh --replay $FINDINGS/$name.play"
        echo "----- input log, seed $seed -----"
        cat "$FINDINGS/$name.play"
        echo "----- end of the input log -----"
    fi
}

RUNS=0
START=$(date +%s)
if [ "$MODE" = replay ]; then
    if [ -d "${REPLAY%.play}.start" ]; then
        RUN_PROFILES="${REPLAY%.play}.start"
    fi
    run_game FENMARCH_PLAYTHROUGH="$REPLAY" FENMARCH_SOAK_WATCH=1
    cat "$RUN_DIR/stderr.txt"
    if [ "$RUN_STATUS" -ne 0 ]; then
        report_finding replay "replay-$(basename "$REPLAY" .play)"
        exit 1
    fi
    echo "soak: the replay ran clean"
    exit 0
fi

# The story points: the profiles where each scene's section of the whole-game script begins and
# at its returns to the main menu, in the order kept.
STORY="$SOAK_BUILD_DIR/story-points"
# What the folder holds, in its .made: one an older game made holds other points and is made anew.
STORY_KIND="story points at every scene section's start and every return to the main menu"
story_points=()
if [ "$MODE" = run ] && [ "${SOAK_STORY:-1}" != 0 ]; then
    if [ ! -f "$STORY/.made" ] || [ "$(cat "$STORY/.made")" != "$STORY_KIND" ] ||
        [ -n "$(find tests/playthrough "$GREYBOX/.greybox" -newer "$STORY/.made" -print -quit)" ]; then
        echo "soak: making the story points: the whole-game script, once for this build and data"
        rm -rf "$STORY"
        mkdir -p "$STORY"
        made_at=$(date +%s)
        SIGHT=FENMARCH_SIGHT=fail run_game FENMARCH_PLAYTHROUGH="$ROOT/tests/playthrough/greybox.play" \
            FENMARCH_SOAK_STORY_POINTS="$STORY"
        if [ "$RUN_STATUS" -ne 0 ]; then
            echo "soak: the whole-game script ended early (exit code $RUN_STATUS); the points kept before it serve:"
            grep -m3 -e 'Playthrough: FAILED' -e '^==[0-9]*==ERROR:' -e 'runtime error:' "$RUN_DIR/stderr.txt" |
                sed 's/^/  /' || true
        fi
        echo "$STORY_KIND" >"$STORY/.made"
        echo "soak: $(find "$STORY" -mindepth 1 -maxdepth 1 -type d | wc -l) story points" \
            "($(find "$STORY" -mindepth 1 -maxdepth 1 -type d -name '*-at-*' | wc -l) where a scene's section begins)" \
            "in $(($(date +%s) - made_at)) s"
    fi
    while IFS= read -r point; do
        story_points+=("$point")
    done < <(find "$STORY" -mindepth 1 -maxdepth 1 -type d | sort)
fi
starts=()
AIM_KINDS=(skip reset back close hint leave)
declare -A AIMED=()
AIMED_TOTAL=0
declare -A PUZZLES_READ=()
FOCUS_MOMENTS=("start-up" "loading screen" "move" "video" "dialogue" "scene switch" "elsewhere")
declare -A FOCUS=()
FOCUS_TOTAL=0
# Adds up the run's aimed presses and the scenes whose puzzle checks ran, and notes where it
# started.
count_run() {
    local line kind scene
    for scene in $(sed -n 's/^Soak: puzzle checks read scenes:\(.*\)/\1/p' "$RUN_DIR/stderr.txt" | tail -1); do
        [ "$scene" = none ] || PUZZLES_READ[$scene]=1
    done
    line=$(sed -n 's/^Soak: focus lost \([0-9]*\) (\(.*\))$/\1|\2/p' "$RUN_DIR/stderr.txt" | tail -1)
    if [ -n "$line" ]; then
        FOCUS_TOTAL=$((FOCUS_TOTAL + ${line%%|*}))
        for kind in "${FOCUS_MOMENTS[@]}"; do
            FOCUS[$kind]=$(( ${FOCUS[$kind]:-0} + $(sed -n "s/.*$kind \([0-9]*\).*/\1/p" <<<"${line#*|}") ))
        done
    fi
    line=$(sed -n 's/^Soak: started from \(.*\); aimed presses \([0-9]*\):\(.*\)/\1|\2|\3/p' "$RUN_DIR/stderr.txt" | tail -1)
    [ -n "$line" ] || return 0
    starts+=("${line%%|*}")
    line=${line#*|}
    AIMED_TOTAL=$((AIMED_TOTAL + ${line%%|*}))
    for kind in "${AIM_KINDS[@]}"; do
        AIMED[$kind]=$(( ${AIMED[$kind]:-0} + $(sed -n "s/.* $kind \([0-9]*\).*/\1/p" <<<"${line#*|}") ))
    done
}

if [ -z "$SEED" ]; then
    SEEDS_FROM=$(( (RANDOM << 15 | RANDOM) % 1000000 + 2 ))
fi
seeds=()
while :; do
    now=$(date +%s)
    if [ "$MODE" = run ] && [ ${#seeds[@]} -gt 0 ] && [ $((now - START)) -ge "$SECONDS_BUDGET" ]; then
        break
    fi
    seed=${SEED:-$((SEEDS_FROM + ${#seeds[@]}))}
    seeds+=("$seed")
    settings=(FENMARCH_SOAK="$seed")
    RUN_PROFILES=""
    if [ ${#story_points[@]} -gt 0 ] && [ $((seed % 4)) -ne 0 ]; then
        # The seeds that start from a story point take the points in turn, so successive seeds
        # spread over all of them.
        RUN_PROFILES=${story_points[$(( (seed - seed / 4) % ${#story_points[@]} ))]}
        settings+=(FENMARCH_SOAK_STORY="$(basename "$RUN_PROFILES")")
    fi
    if [ "$MODE" = ci ]; then
        settings+=(FENMARCH_SOAK_FRAMES="$FRAMES" FENMARCH_SOAK_START="$ROOT/tools/soak/ci-start.play")
    elif [ -n "$SEED" ]; then
        settings+=(FENMARCH_SOAK_SECONDS="$SECONDS_BUDGET")
    else
        settings+=(FENMARCH_SOAK_SECONDS=$((SECONDS_BUDGET - (now - START))) FENMARCH_SOAK_FRAMES="$SEED_FRAMES")
    fi
    run_game "${settings[@]}"
    sed -n 's/^Soak: /soak: /p' "$RUN_DIR/stderr.txt"
    count_run
    if [ "$RUN_STATUS" -ne 0 ]; then
        report_finding "$seed" "seed-$seed"
        exit 1
    fi
    if [ "$MODE" = ci ] || [ -n "$SEED" ]; then
        break
    fi
done
elapsed=$(($(date +%s) - START))
echo "soak: clean: $TOTAL_FRAMES frames over ${#seeds[@]} seed(s) (${seeds[*]}) in $elapsed s" \
    "($((TOTAL_FRAMES / (elapsed > 0 ? elapsed : 1))) frames/s)"
aimed=""
for kind in "${AIM_KINDS[@]}"; do
    aimed+="${aimed:+, }$kind ${AIMED[$kind]:-0}"
done
echo "soak: $AIMED_TOTAL aimed presses ($aimed)"
focus=""
for kind in "${FOCUS_MOMENTS[@]}"; do
    focus+="${focus:+, }$kind ${FOCUS[$kind]:-0}"
done
echo "soak: the focus lost $FOCUS_TOTAL times, meeting: $focus"
read_scenes=$(printf '%s\n' "${!PUZZLES_READ[@]}" | sort -n | paste -sd' ')
echo "soak: the puzzle checks read ${#PUZZLES_READ[@]} board scene(s): ${read_scenes:-none}"
story_starts=0
for start in "${starts[@]}"; do
    [[ $start == "story point "* ]] && story_starts=$((story_starts + 1))
done
echo "soak: $story_starts story-point start(s) of ${#starts[@]}: $(IFS=,; echo "${starts[*]}" | sed 's/,/, /g')"
