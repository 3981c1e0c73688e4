#!/usr/bin/env bash
# Runs the built tests headless at about a quarter of the machine's speed: eight at once on two
# cores. A test that races a real clock (a fixed sleep, a wall-clock bound, two limits of which
# the faster machine reaches one first) fails here before it fails on a player's slower machine.
# Run it before landing a change to anything timed. Builds nothing: build first (tools/test.sh,
# or configure_build and build_targets of tools/configure.sh). Extra arguments go to CTest (for
# example -R LuaHost).
#
#   bash tools/slow-tests.sh [ctest argument ...]
#
# BUILD_DIR is build. Exit code 0 when every test passed, 1 when one failed (they are listed at
# the end), 2 when there is nothing to run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CTestTestfile.cmake" ]; then
  echo "slow-tests: no built tests in $BUILD_DIR (build them first: bash tools/test.sh)" >&2
  exit 2
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
failed="$BUILD_DIR/Testing/Temporary/LastTestsFailed.log"
rm -f "$failed"
start=$(date +%s)
status=0
taskset -c 0,1 ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j 8 "$@" || status=$?
elapsed=$(($(date +%s) - start))
if [ "$status" -eq 0 ]; then
  echo "slow-tests: every test passed on two cores in $elapsed s"
  exit 0
fi
if [ ! -s "$failed" ]; then
  echo "slow-tests: CTest ran no test (ctest exit code $status)" >&2
  exit 2
fi
echo "slow-tests: FAILED on two cores in $elapsed s:" >&2
sed 's/^[0-9]*:/  /' "$failed" >&2
exit 1
