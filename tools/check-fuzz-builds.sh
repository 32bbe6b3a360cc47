#!/usr/bin/env bash
# Compiles the fuzz targets and the game's code they link with clang, which warns where g++ does not
# (an unused constant, say): every warning stops the fuzz build, so one that slips in unseen would
# leave fuzz/run.sh broken. Unoptimised, without debug information and through the compiler cache,
# the check is cheap; it builds the targets as regression drivers, which needs no libFuzzer.
# Usage: tools/check-fuzz-builds.sh [build folder]; the default is build-fuzz-check.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/ensure-packages.sh
VELMORIN_PACKAGES+=(clang-14)
ensure_packages

# Relative paths in the compiler cache let a fresh clone in another folder reuse earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
build=${1:-build-fuzz-check}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_C_FLAGS=-O0 \
  -DCMAKE_CXX_FLAGS=-O0 -DVELMORIN_TESTS=OFF -DVELMORIN_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_targets fuzz_profile_seed
