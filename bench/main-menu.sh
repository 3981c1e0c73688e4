#!/usr/bin/env bash
# One run of the game from its start to the main menu, headless, through the play-through
# driver, then quit, for a timer that times the whole process (bench/README.md). Never run by
# CTest.
#   bash bench/main-menu.sh GAME GAME_FOLDER [cold]
# cold: the game folder's files are dropped from the page cache first (no privileges needed;
# the drop is in the time).
set -euo pipefail
game=$(realpath "$1")
folder=$(realpath "$2")
script="$(dirname "$(realpath "$0")")/main-menu.play"
home=$(mktemp -d /tmp/main-menu.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
if [ "${3:-}" = cold ]; then
  python3 - "$folder" <<'PY'
import os, sys
for root, _, files in os.walk(sys.argv[1]):
    for name in files:
        fd = os.open(os.path.join(root, name), os.O_RDONLY)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)
PY
fi
cd "$folder"
HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_RUNTIME_DIR="$home/runtime" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  FENMARCH_PLAYTHROUGH="$script" "$game" >/dev/null
