#!/usr/bin/env bash
# Whole-process comparison of bytepack with its peers and with the limit,
# the bare write of as many bytes of ready listing text.
#   bench/compare.sh [INPUT_MiB [ROUNDS [SLOW_ROUNDS]]]
# Needs a build with -DBYTEPACK_BENCH=ON in build-bench/ (or BUILD=dir)
# and hexdump. Installs nothing.
set -euo pipefail
size_mib=${1:-256}
rounds=${2:-10}       # paired runs of bytepack and the bare write
slow_rounds=${3:-3}   # paired runs of the slow peers
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-bench}

. "$here/bench/common.sh"

need_tools hexdump awk
need_programs "cmake -S . -B build-bench -DBYTEPACK_BENCH=ON && cmake --build build-bench" \
  "$build/bytepack" "$build/bench/bare_write" "$build/bench/byte_reference"
stop_if_missing

make_scratch bytepack-bench
trap 'rm -rf "$dir"' EXIT
cd "$dir"

head -c "$((size_mib << 20))" /dev/urandom > in.bin
bytes=$(stat -c %s in.bin)
printf 'in.bin\nout.txt\n' > names

bare="$build/bench/bare_write $bytes out.txt"
pack="$build/bytepack < names > /dev/null"
ref="$build/bench/byte_reference in.bin out.txt"
hexd="hexdump -v -e '1/2 \"0x%04x,\\r\\n\"' in.bin > out.txt"

# Every tool's listing must be byte-identical to bytepack's.
eval "$pack"; mv out.txt expected.txt
for cmd in "$ref" "$hexd"; do
  eval "$cmd"
  cmp -s out.txt expected.txt || { echo "listing differs: $cmd" >&2; exit 1; }
done
rm -f out.txt expected.txt

# Columns: elapsed and CPU seconds of the first command, then the second's.
paired_rounds "$rounds" "$bare" "$pack" > pairs
paired_rounds "$slow_rounds" "$ref" "$hexd" > slow

t_bare=$(median_of pairs 1)
t_pack=$(median_of pairs 3)
t_ref=$(median_of slow 1)
t_hex=$(median_of slow 3)
over() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

echo "input: $size_mib MiB of random bytes; listing: $(( (bytes + 1) / 2 * 9 )) bytes; files in $base"
printf '%-34s %10s %14s\n' command "median s" "ratio to limit"
printf '%-34s %10.3f %14.2f\n' "bare write (the limit)" "$t_bare" 1
printf '%-34s %10.3f %14.2f   (median of %d paired ratios: %.3f)\n' bytepack "$t_pack" \
  "$(over "$t_pack" "$t_bare")" "$rounds" "$(median_of pairs 3 1)"
printf '%-34s %10.3f %14.2f\n' "one byte per request" "$t_ref" "$(over "$t_ref" "$t_bare")"
printf '%-34s %10.3f %14.2f\n' "hexdump" "$t_hex" "$(over "$t_hex" "$t_bare")"
printf 'bytepack is %.1f times faster than hexdump and %.1f times faster than one byte per request\n' \
  "$(over "$t_hex" "$t_pack")" "$(over "$t_ref" "$t_pack")"
