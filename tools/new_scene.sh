#!/bin/sh
# Starts scene N on the scene kit from game/scenekit/template: its class in place of the
# files, its test, its manifest and its play-through section.
# Usage: tools/new_scene.sh N "Title of the scene" [hidden-object]
# With "hidden-object" the scene is a round of hidden objects on cHiddenObjectScene.
set -eu
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 N \"Title\" [hidden-object]" >&2; exit 2; }
n=$1
title=$2
kind=${3:-}
case $kind in
'') suffix= ;;
hidden-object) suffix=_ho ;;
*) echo "the kind is hidden-object or nothing" >&2; exit 2 ;;
esac
case $n in ''|*[!0-9]*) echo "N must be a scene number" >&2; exit 2 ;; esac
[ "$n" -ge 1 ] && [ "$n" -le 99 ] || { echo "N must be 1-99" >&2; exit 2; }
nn=$(printf '%02d' "$n")
group=$((120900 + 1000 * n))
root=$(cd "$(dirname "$0")/.." && pwd)
template=$root/game/scenekit/template

# Refuses to overwrite what exists.
place() {
    src=$1
    dest=$2
    if [ -e "$dest" ]; then
        echo "$dest exists; left alone" >&2
        return 1
    fi
    mkdir -p "$(dirname "$dest")"
    sed -e "s/@NN@/$nn/g" -e "s/@N@/$n/g" -e "s/@GROUP@/$group/g" -e "s|@TITLE@|$title|g" "$src" >"$dest"
    echo "$dest"
}

place "$template/cSceneN$suffix.h.in" "$root/game/scenes/scene$nn/cScene$n.h"
place "$template/cSceneN$suffix.cpp.in" "$root/game/scenes/scene$nn/cScene$n.cpp"
place "$template/cSceneNTest$suffix.cpp.in" "$root/tests/scenes/scene$nn/cScene${n}Test.cpp"
place "$template/sceneNN$suffix.manifest.in" "$root/tools/datagen/manifests/scene$nn.manifest"
place "$template/sceneNN$suffix.play.in" "$root/tests/playthrough/scenes/scene$nn.play"
echo "Next: install the scene's factory in game/scenes/installGameScenes.cpp and include its section in tests/playthrough/greybox.play."
