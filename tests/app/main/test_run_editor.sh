#!/usr/bin/env bash
# The editor command run from another folder with a relative map path opens that map, in
# that folder. The command is copied into a scratch tree whose build holds the probe in the
# editor's place, and the package and build tools are stand-ins, so nothing is installed or
# built. Arguments: the source root, the probe program, a map file.
set -euo pipefail
SOURCE=$(realpath "$1")
PROBE=$(realpath "$2")
MAP=$(realpath "$3")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/tree/scripts" "$WORK/tree/build/bin" "$WORK/tools" "$WORK/user/maps" "$WORK/home"
cp "$SOURCE/run-editor.sh" "$WORK/tree/"
cp "$SOURCE/scripts/deps.sh" "$WORK/tree/scripts/"
ln -s "$PROBE" "$WORK/tree/build/bin/velmora"
# The probe reads the palette map and the dialog library beside itself.
cp "$MAP" "$WORK/user/maps/sample.ovm"

# Every package is there; installing or building anything is a failure.
cat > "$WORK/tools/dpkg-query" <<'TOOL'
#!/bin/sh
printf 'install ok installed'
TOOL
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s called" >> "%s/called"\nexit 1\n' "$tool" "$WORK" > "$WORK/tools/$tool"
done
printf '#!/bin/sh\necho "cmake $*" >> "%s/cmake-calls"\n' "$WORK" > "$WORK/tools/cmake"
chmod +x "$WORK/tools/"*

cd "$WORK/user"
out=$(PATH="$WORK/tools:$PATH" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" \
      XDG_CACHE_HOME="$WORK/home/cache" "$WORK/tree/run-editor.sh" maps/sample.ovm)
echo "$out"

fail=0
check() { if ! grep -qxF "$1" <<<"$out"; then echo "missing: $1"; fail=1; fi; }
check "folder=$WORK/user"
check "caption=Velmora - maps/sample.ovm"
if grep -q '^pages=-1$' <<<"$out" || grep -q '^box=' <<<"$out"; then echo "the map did not open"; fail=1; fi
if [ -e "$WORK/called" ]; then cat "$WORK/called"; fail=1; fi
# The build ran in the tree, not in the caller's folder.
grep -q -- "--build --preset editor" "$WORK/cmake-calls" || { echo "no build step"; fail=1; }
[ ! -e "$WORK/user/build" ] || { echo "built in the caller's folder"; fail=1; }
exit $fail
