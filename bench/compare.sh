#!/usr/bin/env bash
# Whole-process comparison of bytepack and bytepack-listing with their two
# limits and their peers:
# the program's own reads and writes with nothing to format (read_write),
# and the bare write of as many bytes of ready listing text (bare_write).
#   bench/compare.sh [INPUT_MiB [ROUNDS [SLOW_ROUNDS]]]
# Needs a build with -DBYTEPACK_BENCH=ON in build-bench/ (or BUILD=dir)
# and hexdump; the portable formatter's program is timed beside it where
# PORTABLE=dir names a build of it (the preset portable's build-portable/),
# and both programs of another build, an earlier version say, where
# BEFORE=dir names it: all in the same rounds. Installs nothing.
set -euo pipefail
size_mib=${1:-256}
rounds=${2:-11}       # alternating rounds of the limits and the programs
slow_rounds=${3:-3}   # rounds of the slow peers
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-bench}
portable=${PORTABLE:-}
before=${BEFORE:-}

. "$here/bench/common.sh"

need_tools hexdump awk
need_programs "cmake -S . -B build-bench -DBYTEPACK_BENCH=ON && cmake --build build-bench" \
  "$build/bytepack" "$build/bytepack-listing" "$build/bench/bare_write" "$build/bench/read_write" "$build/bench/byte_reference"
[ -z "$portable" ] || need_programs "cmake --preset portable && cmake --build --preset portable" \
  "$portable/bytepack"
[ -z "$before" ] || need_programs "a build of the earlier version" "$before/bytepack" "$before/bytepack-listing"
stop_if_missing

make_scratch bytepack-bench
trap 'rm -rf "$dir"' EXIT
cd "$dir"

head -c "$((size_mib << 20))" /dev/urandom > in.bin
bytes=$(stat -c %s in.bin)
printf 'in.bin\nout.txt\n' > names

# The commands timed, by name: the two limits first.
names=("bare write" "own reads and writes" bytepack bytepack-listing)
cmds=("$build/bench/bare_write $bytes out.txt" "$build/bench/read_write in.bin out.txt"
  "$build/bytepack < names > /dev/null" "$build/bytepack-listing in.bin out.txt")
if [ -n "$portable" ]; then
  names+=("bytepack, portable")
  cmds+=("$portable/bytepack < names > /dev/null")
fi
if [ -n "$before" ]; then
  names+=("bytepack, before" "bytepack-listing, before")
  cmds+=("$before/bytepack < names > /dev/null" "$before/bytepack-listing in.bin out.txt")
fi
ref="$build/bench/byte_reference in.bin out.txt"
hexd="hexdump -v -e '1/2 \"0x%04x,\\r\\n\"' in.bin > out.txt"

# Every program's listing must be byte-identical to bytepack's.
eval "${cmds[2]}"; mv out.txt expected.txt
for cmd in "${cmds[@]:3}" "$ref" "$hexd"; do
  eval "$cmd"
  cmp -s out.txt expected.txt || { echo "listing differs: $cmd" >&2; exit 1; }
done
rm -f out.txt expected.txt

# Columns: elapsed and CPU seconds of each command, in the order above.
alternating_rounds "$rounds" "${cmds[@]}" > rounds
alternating_rounds "$slow_rounds" "$ref" "$hexd" > slow

echo "input: $size_mib MiB of random bytes; listing: $(( (bytes + 1) / 2 * 9 )) bytes; files in $base"
echo "$rounds alternating rounds; medians of elapsed seconds, and of the ratios round by round"
printf '%-24s %9s %9s %14s %14s\n' command "median s" "CPU s" "× reads+writes" "× bare write"
for i in "${!names[@]}"; do
  e=$((2 * i + 1))
  printf '%-24s %9.3f %9.3f %14.3f %14.3f\n' "${names[$i]}" "$(median_of rounds $e)" \
    "$(median_of rounds $((e + 1)))" "$(median_of rounds $e 3)" "$(median_of rounds $e 1)"
done
over() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
t_pack=$(median_of rounds 5)
t_ref=$(median_of slow 1)
t_hex=$(median_of slow 3)
printf '%-24s %9.3f\n' "one byte per request" "$t_ref" "hexdump" "$t_hex"
printf 'bytepack is %.1f times faster than hexdump and %.1f times faster than one byte per request\n' \
  "$(over "$t_hex" "$t_pack")" "$(over "$t_ref" "$t_pack")"
