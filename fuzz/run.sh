#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz, seeds each from the game's own
# files and runs it for the given seconds on every core (VELMORIN_FUZZ_JOBS cores when set).
# Inputs that crash, hang or trip a sanitizer are kept in fuzz/findings/<target>/; a run that
# finds any fails.
# Usage: fuzz/run.sh <seconds> [target...]; without targets every target runs, one after another.
set -euo pipefail
cd "$(dirname "$0")/.."

ALL_TARGETS=(island_document profile_file resource_script font_file particle_file string_table ini_file
  data_lists object_descriptions dress_list texture xml_document task_file level_file sound_file game_log)
# The targets whose reader sits behind a file checksum (which they sum again for each input): a run
# whose corpus holds no input that came with a wrong sum and still read as sound never reached the
# reader past the checksum (a one-byte sum lets the odd unmended input through, so those do not count).
CHECKSUMMED=(island_document profile_file)

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh <seconds> [target...]" >&2
  echo "targets: ${ALL_TARGETS[*]}" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${ALL_TARGETS[@]}")
for target in "${targets[@]}"; do
  if ! [[ " ${ALL_TARGETS[*]} " == *" $target "* ]]; then
    echo "unknown target: $target (targets: ${ALL_TARGETS[*]})" >&2
    exit 2
  fi
done
jobs=${VELMORIN_FUZZ_JOBS:-$(nproc)}

# libFuzzer comes with clang's runtime libraries; neither is needed by the regular build.
source tools/ensure-packages.sh
VELMORIN_PACKAGES+=(clang-14 libclang-rt-14-dev)
ensure_packages

# Relative paths in the compiler cache let a fresh clone in another folder reuse earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
build=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORIN_FUZZ=ON -DVELMORIN_TESTS=OFF -DVELMORIN_BENCH=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
# The game folder too: its generated files seed the corpora.
cmake --build "$build" -j "$jobs"

root=$PWD
game=$root/$build/game
corpora=$root/$build/corpus
seeds=$root/$build/seeds
findings=$root/fuzz/findings
# The targets write their inputs under here; whatever a crashed run leaves goes with it.
scratch=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/velmorin-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export VELMORIN_FUZZ_SCRATCH=$scratch
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp

# Copies the files into the target's seed folder.
seed() {
  local target=$1
  shift
  mkdir -p "$seeds/$target"
  cp "$@" "$seeds/$target/"
}

# A data list's seed starts with the byte that picks its reader.
seed_list() {
  local byte=$1 file=$2
  mkdir -p "$seeds/data_lists"
  { printf "\\x$byte"; cat "$file"; } >"$seeds/data_lists/$byte-$(basename "$file")"
}

prepare_seeds() {
  rm -rf "$seeds"
  # The starting island, and games saved in play and the players file beside them: the campaign
  # bot's (BOTTASKS=4 BOTSAVES=<folder> on tests/campaign's bot test) after a few tasks.
  seed island_document "$game/data/Map/island_1.xml" fuzz/played/[0-9]*.xml
  mkdir -p "$seeds/profile_file"
  "$build/fuzz/fuzz_profile_seed" "$seeds/profile_file"
  seed profile_file fuzz/played/users.xml
  seed resource_script "$game"/data/Resource/*.res "$game"/data/Resource/art/*.res
  seed font_file "$game"/data/Font/*.fnt
  seed particle_file "$game"/data/Particle/*.psi
  seed string_table data/Text/English.txt
  seed ini_file data/app.ini
  seed game_log fuzz/known-good/Log.html
  seed_list 00 data/Text/name.xml
  for file in data/Location/*.xml; do seed_list 01 "$file"; done
  seed_list 02 data/Task/locations_task.xml
  seed object_descriptions data/Map/map_*.xml
  seed dress_list data/Dress/*.xml
  seed xml_document data/Map/map_*.xml data/Dress/*.xml data/Task/locations_task.xml "$game/data/Map/island_1.xml"
  seed task_file data/Task/task_*.xml
  # A level file's seed starts with the byte that picks its game.
  mkdir -p "$seeds/level_file"
  for pick in 00:Replace 01:Sprout 02:Brick 03:Puzzle; do
    for file in data/Location/"${pick#*:}"/*.xml; do
      { printf "\\x${pick%%:*}"; cat "$file"; } >"$seeds/level_file/${pick#*:}-$(basename "$file")"
    done
  done
  # The smallest sounds of each format, for the same reason as the pictures below: three effects,
  # and the shortest music, the only Ogg files. Even that is a megabyte, which slows the runs to a
  # few a second; its first 64 KB hold the headers and seconds of music, and a stream cut short is
  # read to where it ends.
  mkdir -p "$seeds/sound_file"
  # sed reads the whole list: head would leave sort writing into a closed pipe, and pipefail would
  # end the run on its SIGPIPE whenever head got there first.
  find "$game/data" -name '*.wav' -printf '%s %p\n' | sort -n | sed -n "1,3p" | cut -d' ' -f2- |
    while read -r sound; do cp "$sound" "$seeds/sound_file/"; done
  music=$(find "$game/data" -name '*.ogg' -printf '%s %p\n' | sort -n | sed -n "1,1p" | cut -d' ' -f2-)
  head -c 65536 "$music" >"$seeds/sound_file/$(basename "$music")"
  # The smallest pictures of the game: big ones would only slow every run down.
  mkdir -p "$seeds/texture"
  find "$game/data" -name '*.png' -size -24k -printf '%s %p\n' | sort -n | sed -n "1,8p" | cut -d' ' -f2- |
    while read -r png; do cp "$png" "$seeds/texture/$(basename "$(dirname "$png")")-$(basename "$png")"; done
}

# The last status line of a fork-mode run: "#<execs>: cov: .. ft: .. corp: <n> ...".
status_field() {
  local log=$1 field=$2
  grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 | sed -E "s/^.*$field:? ([0-9]+).*$/\\1/"
}

prepare_seeds
summary=()
blind=()
found_in=()
for target in "${targets[@]}"; do
  mkdir -p "$corpora/$target" "$findings/$target"
  dictionary=()
  [ -f "fuzz/dictionaries/$target.dict" ] && dictionary=(-dict="fuzz/dictionaries/$target.dict")
  before=$(find "$findings/$target" -type f | sort)
  log=$root/$build/fuzz-$target.log
  echo "== $target: $seconds s on $jobs cores"
  "$build/fuzz/fuzz_$target" -fork="$jobs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$findings/$target/" \
    "${dictionary[@]}" "$corpora/$target" "$seeds/$target" "fuzz/regressions/$target" >"$log" 2>&1 || true
  execs=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 | sed -E 's/^#([0-9]+):.*$/\1/')
  corpus=$(find "$corpora/$target" -type f | wc -l)
  coverage=$(status_field "$log" cov)
  new=$(comm -13 <(echo "$before") <(find "$findings/$target" -type f | sort) | sed '/^$/d')
  found=$(echo -n "$new" | grep -c . || true)
  past=""
  if [[ " ${CHECKSUMMED[*]} " == *" $target "* ]]; then
    # Each input of the corpus once more, counted: how many the reader took as sound, and how many
    # of those only once their checksum was mended.
    replay=$root/$build/fuzz-$target-replay.log
    VELMORIN_FUZZ_TALLY=1 "$build/fuzz/fuzz_$target" -runs=0 -timeout=10 -rss_limit_mb=2048 \
      "$corpora/$target" >"$replay" 2>&1 || true
    tally=$(grep -E '^read as sound: [0-9]+ of [0-9]+, past a mended checksum: [0-9]+$' "$replay" |
      tail -n 1 || true)
    mended=$(echo "$tally" | sed -E 's/^.*past a mended checksum: ([0-9]+)$/\1/')
    if [ -z "$tally" ]; then
      past="  (the corpus replay ended before its tally: see $replay)"
      blind+=("$target")
    elif [ "$mended" -eq 0 ]; then
      past="  read as sound ${tally#read as sound: } (NONE past a mended checksum: never reached the reader)"
      blind+=("$target")
    else
      past="  read as sound ${tally#read as sound: }"
    fi
  fi
  summary+=("$(printf '%-20s executions %10s  corpus %6s  coverage %6s  new findings %3s%s' \
    "$target" "${execs:-0}" "$corpus" "${coverage:-0}" "$found" "$past")")
  echo "${summary[-1]}"
  [ -z "$new" ] || echo "$new"
  [ "$found" -eq 0 ] || found_in+=("$target")
done

echo
echo "Summary ($seconds s a target; findings in fuzz/findings/<target>/, logs in $build/fuzz-<target>.log)"
printf '%s\n' "${summary[@]}"
status=0
if [ ${#found_in[@]} -gt 0 ]; then
  echo "New findings (see fuzz/findings/<target>/): ${found_in[*]}" >&2
  status=1
fi
if [ ${#blind[@]} -gt 0 ]; then
  echo "No input of the corpus reached the reader past a mended checksum: ${blind[*]}" >&2
  status=1
fi
exit $status
