#!/usr/bin/env bash
# Installs the Debian packages that are missing; quiet and quick when all are there.
#   scripts/deps.sh           what building and running the editor needs
#   scripts/deps.sh --tests   that, and the test, fuzz, benchmark and format tools
set -euo pipefail
PKGS=(cmake ninja-build g++ ccache pkg-config
      qt6-base-dev qt6-base-dev-tools libgl-dev qtkeychain-qt6-dev
      libqt6svg6 fonts-liberation2 adwaita-icon-theme qt6-translations-l10n)
if [ "${1:-}" = "--tests" ]; then
  PKGS+=(libgtest-dev libgmock-dev googletest libbenchmark-dev
         clang-14 libfuzzer-14-dev libclang-rt-14-dev
         clang-format-14 xvfb xauth poppler-utils)
elif [ $# -gt 0 ]; then
  echo "usage: scripts/deps.sh [--tests]" >&2
  exit 2
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
