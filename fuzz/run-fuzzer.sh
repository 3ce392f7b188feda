#!/usr/bin/env bash
# Builds one fuzz target with clang and libFuzzer and runs it for a while:
#   fuzz/run-fuzzer.sh <name> [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
name=$1; secs=${2:-600}
BUILD=${BUILD:-build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S . -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF >/dev/null
cmake --build $BUILD --target fuzz_$name
work=$(mktemp -d)
cp -r fuzz/corpus/$name/. "$work/"
QT_QPA_PLATFORM=offscreen $BUILD/bin/fuzz_$name -max_total_time=$secs -rss_limit_mb=2048 \
  -artifact_prefix=$BUILD/ "$work" 2>&1 | tail -n 20
