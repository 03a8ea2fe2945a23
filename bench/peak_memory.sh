#!/usr/bin/env bash
# Peak resident memory of bytepack for a small and a large input.
#   bench/peak_memory.sh [LARGE_MiB]     (default 1024)
# Needs /usr/bin/time (Debian: time) and a build in build-bench/ (or BUILD=dir).
set -euo pipefail
large_mib=${1:-1024}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-bench}
. "$here/bench/common.sh"

need_tools /usr/bin/time
need_programs "cmake -S . -B build-bench -DBYTEPACK_BENCH=ON && cmake --build build-bench" "$build/bytepack"
stop_if_missing

make_scratch bytepack-mem
trap 'rm -rf "$dir"' EXIT
cd "$dir"
printf 'in.bin\nout.txt\n' > names

for size in 1024 $((large_mib << 20)); do
  head -c "$size" /dev/urandom > in.bin
  /usr/bin/time -v "$build/bytepack" < names > /dev/null 2> time.txt
  printf '%12d input bytes: peak resident %s KiB\n' "$size" \
    "$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)"
  rm -f out.txt
done
