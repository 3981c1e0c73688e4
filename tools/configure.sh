# Sourced by the build commands (tools/test.sh, tools/run.sh, tools/scene-tests.sh):
# configure_build configures $BUILD_DIR (default build) with CMake and Ninja, through the
# compiler cache when there is one, always with the same options, so that one command after the
# other finds the tree built and compiles nothing. Its arguments go to CMake's configure step.
configure_build() {
  BUILD_DIR=${BUILD_DIR:-build}
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Paths inside the tree are hashed relative to it, so a fresh clone in a new folder hits what
    # an earlier clone put in the cache (the soak's build too).
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  fi
  cmake -S . -B "$BUILD_DIR" -G Ninja "${launcher[@]}" "$@"
}

# build_targets [TARGET...]: builds the targets in $BUILD_DIR (everything when none is named),
# BUILD_JOBS compiles at once when it is set, else as many as Ninja picks (the cores and two).
build_targets() {
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build "${BUILD_DIR:-build}" ${BUILD_JOBS:+-j "$BUILD_JOBS"} "${targets[@]}"
}

# make_greybox DATAGEN FOLDER [--progress]: the generated placeholder data in FOLDER, made again
# when missing or older than the generator or its templates; --progress says so and counts the
# files as they are made. Several commands may share a folder: one makes the data while the
# others wait, so no game reads a file that is being written.
make_greybox() {
  local datagen=$1 folder=$2 say=${3:---quiet}
  mkdir -p "$folder"
  (
    flock 9
    if [ ! -f "$folder/.greybox" ] || [ -n "$(find tools/datagen "$datagen" -newer "$folder/.greybox" -print -quit)" ]; then
      ASAN_OPTIONS=detect_leaks=0 "$datagen" --out "$folder" "$say"
    fi
  ) 9>"$folder.lock"
}
