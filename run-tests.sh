#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test through ctest (arguments go to ctest).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
bash scripts/deps.sh --tests
export CCACHE_BASEDIR="$ROOT"
# Builds in other folders (a fresh clone, a worktree) share the cache; only debug
# info keeps the folder of the build that filled it.
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velmora-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
cmake --preset test >/dev/null
cmake --build --preset test -j"$(nproc)"
ctest --preset test -j"$(nproc)" "$@"
