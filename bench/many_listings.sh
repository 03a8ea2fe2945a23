#!/usr/bin/env bash
# N listings in one static library, made by bytepack_add_listing, beside
# the least CMake can do for the same job: one add_custom_command a blob,
# its output among the library's sources. For each generator, the
# elapsed seconds of configure, the whole build, a build with nothing
# changed and one after one blob changed, best of ROUNDS rounds that
# alternate the two, and their ratio.
#   bench/many_listings.sh [N] [ROUNDS] [JOBS]
# Needs cmake and bc, and ninja for the Ninja lines; installs this build (in
# build/, or BUILD=dir) into a scratch prefix, nothing elsewhere.
set -euo pipefail
n=${1:-1000}
rounds=${2:-3}
jobs=${3:-8}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}

. "$here/bench/common.sh"

need_tools cmake bc
need_programs "cmake --preset default && cmake --build --preset default" "$build/bytepack-listing"
stop_if_missing

make_scratch bytepack-many
trap 'rm -rf "$dir"' EXIT
cmake --install "$build" --prefix "$dir/prefix" > /dev/null
program="$dir/prefix/bin/bytepack-listing"

# The blobs and one C file a blob, which includes its listing.
mkdir -p "$dir/blobs" "$dir/c"
for ((i = 0; i < n; i++)); do
  head -c 64 /dev/urandom > "$dir/blobs/blob$i.bin"
  printf 'const unsigned short blob%d[] = {\n#include "blob%d.txt"\n};\n' "$i" "$i" > "$dir/c/blob$i.c"
done

# project KIND: the CMakeLists.txt of one kind of the same library.
project() {
  local src="$dir/src-$1"
  mkdir -p "$src"
  {
    echo 'cmake_minimum_required(VERSION 3.21)'
    echo 'project(many LANGUAGES C)'
    echo "file(GLOB sources \"$dir/c/*.c\")"
    echo 'add_library(blobs STATIC ${sources})'
    echo 'target_include_directories(blobs PRIVATE ${CMAKE_CURRENT_BINARY_DIR})'
    if [ "$1" = function ]; then
      echo "find_package(bytepack REQUIRED PATHS \"$dir/prefix\" NO_DEFAULT_PATH)"
      echo "foreach(i RANGE $((n - 1)))"
      echo "  bytepack_add_listing(blobs \"$dir/blobs/blob\${i}.bin\" blob\${i}.txt)"
      echo 'endforeach()'
    else
      echo "foreach(i RANGE $((n - 1)))"
      echo '  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/blob${i}.txt'
      echo "    COMMAND \"$program\" -- \"$dir/blobs/blob\${i}.bin\" \${CMAKE_CURRENT_BINARY_DIR}/blob\${i}.txt"
      echo "    DEPENDS \"$dir/blobs/blob\${i}.bin\" VERBATIM)"
      echo '  target_sources(blobs PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/blob${i}.txt)'
      echo 'endforeach()'
    fi
  } > "$src/CMakeLists.txt"
}
project function
project plain

# seconds COMMAND...: the elapsed seconds of one run.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# One round for one kind: configure, whole build, nothing changed, one
# blob changed.
round() {
  local kind=$1 generator=$2 bin="$dir/bin-$1"
  rm -rf "$bin"
  local c w u o
  c=$(seconds cmake -S "$dir/src-$kind" -B "$bin" -G "$generator")
  w=$(seconds cmake --build "$bin" -j "$jobs")
  u=$(seconds cmake --build "$bin" -j "$jobs")
  touch "$dir/blobs/blob$((n / 2)).bin"
  o=$(seconds cmake --build "$bin" -j "$jobs")
  echo "$c $w $u $o"
}

# best OLD NEW: the smaller of each column.
best() {
  if [ -z "$1" ]; then
    echo "$2"
    return
  fi
  paste -d' ' <(tr ' ' '\n' <<< "$1") <(tr ' ' '\n' <<< "$2") |
    awk '{ print ($1 < $2 ? $1 : $2) }' | paste -sd' '
}

generators=("Unix Makefiles")
command -v ninja > /dev/null && generators+=(Ninja)
echo "$n listings, best of $rounds rounds, -j$jobs: seconds (bytepack_add_listing / plain rule = ratio)"
for generator in "${generators[@]}"; do
  f="" p=""
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2)); then
      p=$(best "$p" "$(round plain "$generator")")
      f=$(best "$f" "$(round function "$generator")")
    else
      f=$(best "$f" "$(round function "$generator")")
      p=$(best "$p" "$(round plain "$generator")")
    fi
  done
  read -r -a fs <<< "$f"
  read -r -a ps <<< "$p"
  echo "$generator:"
  names=("configure" "whole build" "nothing changed" "one blob changed")
  for k in 0 1 2 3; do
    printf '  %-17s %7.2f / %7.2f = %5.2f x\n' "${names[k]}" "${fs[k]}" "${ps[k]}" \
      "$(echo "${fs[k]} / ${ps[k]}" | bc -l)"
  done
done
