#!/usr/bin/env bash
# Builds with AddressSanitizer and UBSan and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-packages.sh
VELMORIN_PACKAGES+=(clang-14 lld)
ensure_packages

# Relative paths in the compiler cache let a fresh clone in another folder reuse earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

# clang builds the tests, g++ the game below: each warns where the other does not, and the fuzz
# targets, which fuzz/run.sh builds with clang, are among the tests. lld links the hundred test
# programs in half the time.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORIN_SANITIZE=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
cmake --build build-asan

# The optimised build that play.sh makes warns differently; keep it compiling too. It also plays the
# campaign at sixty frames a second, which the sanitised build leaves out as too slow.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORIN_TESTS=ON -DVELMORIN_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
cmake --build build-release --target game_folder campaign_bot_tests

# Tests make their own per-user folders; this only guards against one that forgets.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch"
export UBSAN_OPTIONS=print_stacktrace=1
# The optimised game must keep its memory flat while it runs; checked beside the tests.
tools/check-flat-memory.sh build-release/game &
memory_check=$!
ctest --test-dir build-release -R At60Fps --output-on-failure -j 2 &
synced_campaign=$!
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
wait "$memory_check"
wait "$synced_campaign"
