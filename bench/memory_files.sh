#!/usr/bin/env bash
# The FPGA memory files beside the plain listing of the same input:
# bytepack-listing's --mif, --coe, --ihex and --vhdl, each also filled to
# twice the input's words (--depth), in the same alternating rounds as the
# plain listing; the median of each one's ratio to it, round by round, its
# bytes, and, where GNU time is installed, its peak resident memory.
#   bench/memory_files.sh [INPUT_MiB [ROUNDS]]
# Needs a build in build/ (or BUILD=dir). Installs nothing.
set -euo pipefail
size_mib=${1:-64}
rounds=${2:-15}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}

. "$here/bench/common.sh"

need_tools awk
need_programs "cmake --preset default && cmake --build --preset default" "$build/bytepack-listing"
stop_if_missing

make_scratch bytepack-memories
trap 'rm -rf "$dir"' EXIT
cd "$dir"
head -c "$((size_mib << 20))" /dev/urandom > in.bin
depth=$((size_mib << 20))

forms=("" "--mif" "--coe" "--ihex" "--vhdl rom" "--mif --depth $depth" "--coe --depth $depth"
  "--ihex --depth $depth" "--vhdl rom --depth $depth")
cmds=()
for f in "${forms[@]}"; do
  cmds+=("$build/bytepack-listing $f in.bin out.txt")
done
peaks=()
for c in "${cmds[@]}"; do
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o peak.txt sh -c "$c"
    peaks+=("$(cat peak.txt)")
  else
    eval "$c"
    peaks+=("-")
  fi
  sizes+=("$(stat -c %s out.txt)")
done

alternating_rounds "$rounds" "${cmds[@]}" > rounds
echo "input: $size_mib MiB of random bytes; files in $base; $rounds alternating rounds"
printf '%-32s %14s %9s %9s %12s %10s\n' options bytes "median s" "best s" "× listing" "peak KiB"
for i in "${!forms[@]}"; do
  col=$((2 * i + 1))
  printf '%-32s %14s %9.3f %9.3f %12.3f %10s\n' "${forms[$i]:-(the listing)}" "${sizes[$i]}" \
    "$(median_of rounds $col)" "$(min_of rounds $col)" "$(median_of rounds $col 1)" "${peaks[$i]}"
done
