#!/usr/bin/env bash
# Runs the built game from its folder in SDL's offscreen window (a new player: the boot logo, then
# the main menu over the island) and fails when its resident memory still grows once the menu is
# up: once the game has logged that the menu is open and its memory has settled (unchanged for
# eight seconds), it is watched for 20 seconds. A loaded machine only makes the wait longer.
# Usage: tools/check-flat-memory.sh <game folder>
set -euo pipefail

game_dir=$1
watch=20
allowed_kb=16384
settle=8
# Bounds on waiting for the menu and for its memory to settle, only so that a game hung while
# loading fails the check instead of holding it for ever.
longest_wait=900

home=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$home"
}
trap cleanup EXIT

rss_kb() {
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "check-flat-memory: the game ended on its own" >&2
    exit 1
  fi
  awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
}

cd "$game_dir"
XDG_DATA_HOME=$home SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./velmorin >/dev/null 2>&1 &
pid=$!

# The game logs a row once the menu opens; its pictures go on decoding for a few seconds.
waited=0
until grep -qs "The main menu is open" "$home"/*/*/app.log; do
  rss_kb >/dev/null
  if [ "$waited" -ge "$longest_wait" ]; then
    echo "check-flat-memory: the main menu did not open in ${longest_wait} s" >&2
    exit 1
  fi
  sleep 1
  waited=$((waited + 1))
done
previous=$(rss_kb)
steady=0
while [ "$steady" -lt "$settle" ]; do
  if [ "$waited" -ge "$longest_wait" ]; then
    echo "check-flat-memory: the memory of the menu did not settle in ${longest_wait} s" >&2
    exit 1
  fi
  sleep 1
  waited=$((waited + 1))
  current=$(rss_kb)
  if [ "$current" -eq "$previous" ]; then
    steady=$((steady + 1))
  else
    steady=0
  fi
  previous=$current
done

first=$(rss_kb)
sleep "$watch"
last=$(rss_kb)
growth=$((last - first))
echo "check-flat-memory: resident ${first} kB after ${waited} s, ${last} kB ${watch} s later (${growth} kB)"
if [ "$growth" -gt "$allowed_kb" ]; then
  echo "check-flat-memory: memory grew by ${growth} kB while the menu ran" >&2
  exit 1
fi
