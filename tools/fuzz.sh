#!/usr/bin/env bash
# Builds the libFuzzer targets of the loaders and of the scripts' pattern matcher with clang,
# under AddressSanitizer and UndefinedBehaviorSanitizer, and runs each on its seed corpus
# (tests/fuzz/corpus/<target>/) for the given time; the XML targets also take the dictionary
# tests/fuzz/xml.dict. The Ogg targets (vorbis, theora) mutate whole pages and their fields,
# every checksum set right after (tests/fuzz/OggMutator.h), so their inputs get past the Ogg
# gate; they abort when a call reads more of a file than its size allows
# (tests/fuzz/OggCallOracle.h), and an input that takes over 10 s counts as a hold. They run in
# libFuzzer's fork mode and go on after a finding, so one run gathers them all.
#
#   bash tools/fuzz.sh [seconds per target (60)] [target ...]   all targets when none is named
#   bash tools/fuzz.sh --list                                   the targets
#   bash tools/fuzz.sh --seeds                                  rewrites the binary seed files
#
# BUILD_DIR (build-fuzz-clang) is the build folder; JOBS (1) targets run at once, each on one
# core. New inputs go to $BUILD_DIR/fuzz-corpus/<target>/, findings (crash-, leak-, timeout-,
# slow-unit- files) to $BUILD_DIR/fuzz-findings/<target>/, each run's output to
# $BUILD_DIR/fuzz-logs/<target>.log (the Ogg targets' sanitizer reports, whole, to
# $BUILD_DIR/fuzz-logs/<target>-reports/). A finding is replayed with
# "$BUILD_DIR/tests/fuzz/fuzz_<target> <file>". OGG_MAX_LEN (131072) bounds the Ogg targets'
# inputs; FUZZ_OGG_BYTES=1 gives them libFuzzer's byte mutations alone, to compare. Needs clang
# and libclang-rt-14-dev (not part of tools/bootstrap.sh: the test command does not fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-fuzz-clang}
JOBS=${JOBS:-1}
CORPUS=tests/fuzz/corpus
TARGETS=(dialogues atlas map recipe guide streamingConfig objectives stringTable profile image vorbis theora
         scene flowgraph actions pattern)
# The XML targets mutate with the pieces of tests/fuzz/xml.dict.
XML_TARGETS=" dialogues atlas map recipe guide streamingConfig objectives scene flowgraph actions "
# Their inputs hold runs of a few thousand pages from the first run on.
OGG_TARGETS=" vorbis theora "
OGG_MAX_LEN=${OGG_MAX_LEN:-131072}

if [[ ${1:-} == --list ]]; then
    printf '%s\n' "${TARGETS[@]}"
    exit 0
fi
if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh: clang is needed (apt-get install clang libclang-rt-14-dev)" >&2
    exit 2
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DVORTA_FUZZ=ON -DVORTA_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-4}" --target fuzzers

if [[ ${1:-} == --seeds ]]; then
    "$BUILD_DIR/tests/fuzz/fuzz_seeds" "$CORPUS"
    exit 0
fi

SECONDS_EACH=60
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    SECONDS_EACH=$1
    shift
fi
if (($# > 0)); then
    TARGETS=("$@")
fi

run_one() {
    local target=$1
    local work="$BUILD_DIR/fuzz-corpus/$target" findings="$BUILD_DIR/fuzz-findings/$target"
    local log="$BUILD_DIR/fuzz-logs/$target.log"
    mkdir -p "$work" "$findings" "$BUILD_DIR/fuzz-logs"
    local options=(-timeout=20)
    if [[ $XML_TARGETS == *" $target "* ]]; then
        options+=(-dict=tests/fuzz/xml.dict)
    fi
    if [[ $OGG_TARGETS == *" $target "* ]]; then
        options=(-timeout=10 -report_slow_units=3 -max_len="$OGG_MAX_LEN" -len_control=0
                 -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    fi
    local before
    before=$(find "$findings" -type f | wc -l)
    # A fork mode's log keeps one line of each report: the whole ones go to files of their own.
    local reports=()
    if [[ $OGG_TARGETS == *" $target "* ]]; then
        local folder
        folder=$(realpath -m "$BUILD_DIR/fuzz-logs/$target-reports")
        mkdir -p "$folder"
        reports=(env "ASAN_OPTIONS=log_path=$folder/report${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
                 "UBSAN_OPTIONS=print_stacktrace=1:log_path=$folder/report${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}")
    fi
    # New inputs go to the first folder; the seeds in the repository are only read.
    local status=0
    # By its full path: the fork mode starts it again from the target's own folder.
    "${reports[@]}" "$(realpath "$BUILD_DIR/tests/fuzz/fuzz_$target")" "$work" "$CORPUS/$target" \
        "${options[@]}" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
    local found=$(($(find "$findings" -type f | wc -l) - before))
    if ((${#reports[@]} > 0)); then
        # What the reports say, each kind once, at the log's end.
        echo "Reports in $folder, by their first line:" >>"$log"
        find "$folder" -type f -exec grep -h -m1 -E "ERROR:|runtime error:" {} + 2>/dev/null \
            | sed -E 's/^==[0-9]+==//; s/0x[0-9a-f]+/0x.../g' | sort | uniq -c >>"$log" || true
    fi
    if ((status == 0 && found == 0)); then
        echo "fuzz: $target: nothing found in ${SECONDS_EACH} s"
    else
        echo "fuzz: $target: FOUND $found new finding(s) (exit $status), see $log and $findings/"
        return 1
    fi
}

# Leaks inside system libraries are listed there; an inherited LSAN_OPTIONS still counts.
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

failed=0
running=0
for target in "${TARGETS[@]}"; do
    if [[ ! -x "$BUILD_DIR/tests/fuzz/fuzz_$target" ]]; then
        echo "fuzz.sh: no target '$target' (see --list)" >&2
        exit 2
    fi
    run_one "$target" &
    running=$((running + 1))
    if ((running >= JOBS)); then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
