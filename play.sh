#!/usr/bin/env bash
# Builds the game, lays out its folder and starts it from there.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh
ensure_packages

# Relative paths in the compiler cache let a fresh clone in another folder reuse earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORIN_TESTS=OFF -DVELMORIN_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
cmake --build build-release --target game_folder

cd build-release/game
exec ./velmorin
