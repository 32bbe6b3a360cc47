#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan and runs every test, then runs every test of the optimised
# build too, and checks that the fuzz targets still build with clang.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh
# clang and libFuzzer build the fuzz targets (fuzz/run.sh).
VELMORIN_PACKAGES+=(clang-14 libclang-rt-14-dev)
ensure_packages

# Relative paths in the compiler cache let a fresh clone in another folder reuse earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORIN_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
cmake --build build-asan

# The optimised build warns differently, and its tests show faults the sanitizer build hides: a
# test that compares a deleted entity's address finds it taken by a new one only here, where freed
# memory is reused at once.
cmake -S . -B build-optimised -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORIN_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
cmake --build build-optimised

# The fuzz targets are built with clang only, and clang warns where g++ does not: keep them
# building, unoptimised to stay quick.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz-check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORIN_FUZZ=ON \
  -DVELMORIN_TESTS=OFF -DVELMORIN_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
cmake --build build-fuzz-check --target fuzz_targets

# Tests make their own per-user folders; this only guards against one that forgets.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch"
export UBSAN_OPTIONS=print_stacktrace=1
# The optimised game must keep its memory flat while it runs; checked beside the tests.
tools/check-flat-memory.sh build-optimised/game &
memory_check=$!
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
ctest --test-dir build-optimised --output-on-failure -j "$(nproc)"
wait "$memory_check"
