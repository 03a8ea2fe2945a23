#!/usr/bin/env bash
# Peak resident memory of bytepack, and of bytepack-listing with the
# options in OPTIONS (none by default), for a small and a large input.
#   bench/peak_memory.sh [LARGE_MiB]     (default 1024)
# Needs /usr/bin/time (Debian: time) and a build in build-bench/ (or BUILD=dir).
set -euo pipefail
large_mib=${1:-1024}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-bench}
. "$here/bench/common.sh"

need_tools /usr/bin/time
need_programs "cmake -S . -B build-bench -DBYTEPACK_BENCH=ON && cmake --build build-bench" "$build/bytepack" \
  "$build/bytepack-listing"
stop_if_missing

make_scratch bytepack-mem
trap 'rm -rf "$dir"' EXIT
cd "$dir"
printf 'in.bin\nout.txt\n' > names

peak() {
  awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt
}
for size in 1024 $((large_mib << 20)); do
  head -c "$size" /dev/urandom > in.bin
  /usr/bin/time -v "$build/bytepack" < names > /dev/null 2> time.txt
  printf '%12d input bytes: bytepack, peak resident %s KiB\n' "$size" "$(peak)"
  rm -f out.txt
  # shellcheck disable=SC2086 # the options are words
  /usr/bin/time -v "$build/bytepack-listing" ${OPTIONS:-} in.bin out.txt 2> time.txt
  printf '%12d input bytes: bytepack-listing %s, peak resident %s KiB\n' "$size" "${OPTIONS:-}" "$(peak)"
  rm -f out.txt
done
