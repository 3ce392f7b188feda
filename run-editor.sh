#!/usr/bin/env bash
# Installs what the editor needs, builds it (Release) and starts it with the arguments, in
# the caller's folder: a relative map path names the file the user meant, and the file
# dialogs start there.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")" && pwd)
bash "$ROOT/scripts/deps.sh"
export CCACHE_BASEDIR="$ROOT"
# Builds in other folders (a fresh clone, a worktree) share the cache; only debug
# info keeps the folder of the build that filled it.
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velmora-ccache}"
(cd "$ROOT" && cmake --preset editor >/dev/null &&
  cmake --build --preset editor -j"$(nproc)" | { grep -v '^ninja: no work to do\.$' || true; })
exec "$ROOT/build/bin/velmora" "$@"
