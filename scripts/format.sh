#!/usr/bin/env bash
# Formats the C++ sources with the root .clang-format: `scripts/format.sh [files...]`
# formats the given files (all tracked sources when none), `--check` changes nothing
# and fails when a file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=$(command -v clang-format-14 || true)
if [ -z "$FORMAT" ]; then
  echo "clang-format is not installed (scripts/deps.sh --tests installs it)" >&2
  exit 2
fi
mode=fix
if [ "${1:-}" = "--check" ]; then mode=check; shift; fi
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files '*.cpp' '*.h'); fi
[ ${#files[@]} -eq 0 ] && exit 0
if [ $mode = check ]; then
  "$FORMAT" --dry-run --Werror "${files[@]}"
else
  "$FORMAT" -i "${files[@]}"
fi
