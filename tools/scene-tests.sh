#!/usr/bin/env bash
# Builds the scene tests and runs every test that names scene N, headless, as the test command
# runs them; says so and fails when the scene has none. A test names scene N when its suite's,
# its own or its table row's name holds "SceneN" or "sceneN" with no digit after N: the fixtures
# (cScene55Test, Orders/cScene17OrderTest) and the rows of the tables over many scenes
# (BackAreaIgnoreRectTest's Scene55ArmedOnTheStartBoard, BoardJudgementTest's Scene55). A new
# table names each row after its scene that way. Whole suites run through CTest, on BUILD_JOBS
# jobs when it is set (else one per core), the rows of the tables in one run of the test
# program. Extra arguments go to CTest (for example -V). The last line says what ran and
# whether all of it passed.
#
#   bash tools/scene-tests.sh N [ctest argument ...]
set -euo pipefail
cd "$(dirname "$0")/.."
SCENE=${1:-}
if ! [[ $SCENE =~ ^[0-9]+$ ]]; then
  echo "usage: bash tools/scene-tests.sh N [ctest argument ...]   (N: the scene's number)" >&2
  exit 2
fi
SCENE=$((10#$SCENE))
shift
bash tools/bootstrap.sh
source tools/configure.sh
configure_build >/dev/null
# The generator fills the build's cache of placeholder files the scene tests read.
build_targets test_scenes datagen
TESTS_DIR="$BUILD_DIR/tests"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# The tests that name the scene, by suite: "suite NAME" for a suite all of whose tests do (it runs
# whole, as CTest lists it), else "row SUITE.TEST/ROW" for each that does.
selection=$(cd "$TESTS_DIR" && ./test_scenes --gtest_list_tests | awk -v scene="$SCENE" '
  /^[^ ]/ { suite = $1; sub(/\.$/, "", suite); next }
  {
    name = suite "." $1
    ++total[suite]
    if (name ~ ("[Ss]cene0*" scene "([^0-9]|$)")) {
      ++named[suite]
      rows[suite] = rows[suite] " " name
    }
  }
  END {
    for (s in named) {
      if (named[s] == total[s]) { print "suite " s; continue }
      n = split(rows[s], list, " ")
      for (i = 1; i <= n; ++i) print "row " list[i]
    }
  }' | sort)
if [ -z "$selection" ]; then
  echo "scene-tests: no test names scene $SCENE (no suite, test or row of test_scenes holds Scene$SCENE)" >&2
  exit 1
fi
suites=()
rows=()
while read -r kind name; do
  if [ "$kind" = suite ]; then suites+=("$name"); else rows+=("$name"); fi
done <<<"$selection"

# What ran and what failed, for the closing line.
ran=()
failed=()
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
if [ ${#suites[@]} -gt 0 ]; then
  pattern=$(printf '%s\n' "${suites[@]}" | sed 's/[].[*^$()+?{}|\\]/\\&/g' | paste -sd'|')
  ctest --test-dir "$BUILD_DIR" -R "^test_scenes\\.($pattern)\$" --no-tests=error --output-on-failure \
    -j "${BUILD_JOBS:-$(nproc)}" "$@" | tee "$out" || status=$?
  # CTest's own summary: "NN% tests passed, F tests failed out of T".
  summary=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$out" | tail -1)
  if [ -n "$summary" ]; then
    ran+=("${#suites[@]} suite(s) through CTest (${summary#* } CTest test(s), the placeholder cache's fill among them)")
    [ "${summary% *}" -eq 0 ] || failed+=("${summary% *} of the CTest tests")
  else
    ran+=("CTest over ${#suites[@]} suite(s), which ran no test")
    failed+=("CTest (exit code $status)")
  fi
  [ "$status" -eq 0 ] || [ ${#failed[@]} -gt 0 ] || failed+=("CTest (exit code $status)")
else
  # The rows alone still need the cache of placeholder files.
  ctest --test-dir "$BUILD_DIR" -R '^datagen\.FillsTheBuildsCache$' --no-tests=error --output-on-failure >/dev/null ||
    { status=$?; failed+=("datagen.FillsTheBuildsCache"); }
fi
if [ ${#rows[@]} -gt 0 ]; then
  echo "scene-tests: ${#rows[@]} row(s) of the tables over many scenes:"
  printf '  %s\n' "${rows[@]}"
  rows_status=0
  (cd "$TESTS_DIR" && ./test_scenes --gtest_filter="$(printf '%s\n' "${rows[@]}" | paste -sd:)") | tee "$out" ||
    rows_status=$?
  ran+=("${#rows[@]} table row(s)")
  # 77: the rows passed but some skipped (listed with their reasons above).
  if [ "$rows_status" -ne 0 ] && [ "$rows_status" -ne 77 ]; then
    status=1
    rows_failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below.*/\1/p' "$out" | tail -1)
    failed+=("${rows_failed:-some} of the table rows (exit code $rows_status)")
  fi
fi
what=$(printf '%s\n' "${ran[@]}" | paste -sd'|' | sed 's/|/ and /g')
if [ "$status" -eq 0 ] && [ ${#failed[@]} -eq 0 ]; then
  echo "scene-tests: scene $SCENE: $what ran: all passed"
  exit 0
fi
echo "scene-tests: scene $SCENE: $what ran: FAILED: $(printf '%s\n' "${failed[@]}" | paste -sd'|' | sed 's/|/, /g')"
exit 1
