#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the editor (arguments go to it).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
bash scripts/deps.sh
export CCACHE_BASEDIR="$ROOT"
# Builds in other folders (a fresh clone, a worktree) share the cache; only debug
# info keeps the folder of the build that filled it.
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velmora-ccache}"
cmake --preset editor >/dev/null
cmake --build --preset editor -j"$(nproc)"
exec "$ROOT/build/bin/velmora" "$@"
