#!/usr/bin/env bash
# Plays the whole-game script (tests/playthrough/greybox.play, or SCRIPT) on the greybox data
# and keeps its checkpoint pictures in OUT; with REFERENCE, compares them byte for byte with an
# earlier run's and lists every picture that differs, is new or is missing (exit code 1 then).
# A change that should keep behaviour exactly (a refactor) runs it before and after:
#
#   bash tools/checkpoints.sh /tmp/before            # on the old code
#   bash tools/checkpoints.sh /tmp/after /tmp/before # on the new code
#
# Builds the game in $BUILD_DIR (default build) as the test command does.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:?usage: checkpoints.sh OUT [REFERENCE]}
REFERENCE=${2:-}
SCRIPT=$(realpath "${SCRIPT:-tests/playthrough/greybox.play}")
source tools/configure.sh
configure_build >/dev/null
build_targets vortaengine datagen
make_greybox "$BUILD_DIR/tools/datagen/datagen" "$BUILD_DIR/greybox"

GAME="$(realpath "$BUILD_DIR")/vortaengine"
rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(realpath "$OUT")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/xdg"
chmod 700 "$WORK/xdg"
status=0
(cd "$BUILD_DIR/greybox" && env HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" \
    XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/xdg" \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    FENMARCH_PLAYTHROUGH="$SCRIPT" FENMARCH_CHECKPOINTS="$OUT" "$GAME" 2>"$WORK/stderr.txt") || status=$?
if [ "$status" -ne 0 ]; then
    tail -20 "$WORK/stderr.txt" >&2
    echo "checkpoints: the play-through failed (exit code $status)" >&2
    exit "$status"
fi
echo "checkpoints: $(find "$OUT" -name '*.png' | wc -l) pictures in $OUT"
[ -n "$REFERENCE" ] || exit 0

differ=0
while IFS= read -r name; do
    if [ ! -f "$OUT/$name" ]; then
        echo "missing: $name"
        differ=1
    elif [ ! -f "$REFERENCE/$name" ]; then
        echo "new: $name"
        differ=1
    elif ! cmp -s "$REFERENCE/$name" "$OUT/$name"; then
        echo "differs: $name"
        differ=1
    fi
done < <( (cd "$REFERENCE" && find . -name '*.png'; cd "$OUT" && find . -name '*.png') | sort -u)
if [ "$differ" -eq 0 ]; then
    echo "checkpoints: identical to $REFERENCE"
fi
exit "$differ"
