#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the editor (arguments go to it).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
bash scripts/deps.sh
export CCACHE_BASEDIR="$ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velmora-ccache}"
BUILD="${BUILD_DIR:-$ROOT/build}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
if [ -x "$BUILD/bin/velmora" ]; then
  exec "$BUILD/bin/velmora" "$@"
fi
echo "Velmora's libraries are built; the editor program is not part of the build yet."
