#!/usr/bin/env bash
# Runs the built game from its folder in SDL's offscreen window (a new player: the boot logo, then
# the starting island) and fails when its resident memory still grows once the island is up: after
# it has settled (unchanged for eight seconds), it is watched for 20 seconds.
# Usage: tools/check-flat-memory.sh <game folder>
set -euo pipefail

game_dir=$1
watch=20
allowed_kb=16384
# The starting island takes about 60 MB more than the boot logo.
island_kb=32768
settle=8
longest_settle=90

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

# The island opens after the boot logo; a loaded machine takes longer to get there. The logo holds
# its memory still for seconds, so the island is known by what it adds, and only then watched.
sleep 5
previous=$(rss_kb)
logo=$previous
waited=5
while [ "$previous" -lt $((logo + island_kb)) ] && [ "$waited" -lt "$longest_settle" ]; do
  sleep 1
  waited=$((waited + 1))
  previous=$(rss_kb)
done
# The opening story loads its pictures a few seconds after the island shows.
steady=0
for (( ; steady < settle && waited < longest_settle; waited++)); do
  sleep 1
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
  echo "check-flat-memory: memory grew by ${growth} kB while the island ran" >&2
  exit 1
fi
