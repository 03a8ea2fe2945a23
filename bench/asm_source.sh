#!/usr/bin/env bash
# What making the assembler form's files costs beside making the listing
# of the same input: bytepack-listing --asm (the source and its swapped
# words beside it), with --big-endian, and with a header, in the same
# alternating rounds as the plain listing; the median of each one's ratio
# to it, round by round, the bytes each run writes, and, where GNU time
# is installed, its peak resident memory. Then the assembly of the
# sources against their floor, a three-line .S whose .incbin takes the
# input, with hyperfine where it is installed.
#   bench/asm_source.sh [INPUT_MiB [ROUNDS]]
# Needs a build in build/ (or BUILD=dir), and gcc or clang for the
# assembly's times. Installs nothing.
set -euo pipefail
size_mib=${1:-40}
rounds=${2:-15}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}

. "$here/bench/common.sh"

need_tools awk
need_programs "cmake --preset default && cmake --build --preset default" "$build/bytepack-listing"
stop_if_missing

make_scratch bytepack-asm
trap 'rm -rf "$dir"' EXIT
cd "$dir"
head -c "$((size_mib << 20))" /dev/urandom > in.bin

# Each run makes its files afresh, as the rounds remove out.txt: the
# others go first in each command, the listing's too, which so pays for
# the same removal.
forms=("" "--asm table" "--asm table --big-endian" "--asm table --header out.h")
cmds=()
for f in "${forms[@]}"; do
  cmds+=("rm -f out.txt.swapped out.h; $build/bytepack-listing $f in.bin out.txt")
done
peaks=()
sizes=()
for c in "${cmds[@]}"; do
  rm -f out.txt out.txt.swapped out.h
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o peak.txt sh -c "$c"
    peaks+=("$(cat peak.txt)")
  else
    eval "$c"
    peaks+=("-")
  fi
  sizes+=("$(cat out.txt out.txt.swapped out.h 2> /dev/null | wc -c || true)")
done

alternating_rounds "$rounds" "${cmds[@]}" > rounds
echo "input: $size_mib MiB of random bytes; files in $base; $rounds alternating rounds"
printf '%-32s %14s %9s %9s %12s %10s\n' options "bytes written" "median s" "best s" "× listing" "peak KiB"
for i in "${!forms[@]}"; do
  col=$((2 * i + 1))
  printf '%-32s %14s %9.3f %9.3f %12.3f %10s\n' "${forms[$i]:-(the listing)}" "${sizes[$i]}" \
    "$(median_of rounds $col)" "$(min_of rounds $col)" "$(median_of rounds $col 1)" "${peaks[$i]}"
done

# The sources assembled, beside the floor.
"$build/bytepack-listing" --asm table -- in.bin table.S
"$build/bytepack-listing" --asm table --big-endian -- in.bin table_be.S
printf '\t.section .rodata.table, "a"\n\t.globl table\ntable: .incbin "in.bin"\n' > floor.S
for cc in gcc clang; do
  command -v $cc > /dev/null || continue
  if command -v hyperfine > /dev/null; then
    hyperfine -N -w 2 -r "$rounds" --export-markdown "$cc.md" "$cc -c floor.S -o floor.o" \
      "$cc -c table.S -o table.o" "$cc -c table_be.S -o table_be.o" > /dev/null
    cat "$cc.md"
  else
    for f in floor table table_be; do
      time_one "$cc -c $f.S -o $f.o" | awk -v f="$cc $f.S" '{ print f, $1 " s" }'
    done
  fi
done
