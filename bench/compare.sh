#!/usr/bin/env bash
# Whole-process comparison of bytepack with its peers and with the limit,
# the bare write of as many bytes of ready listing text.
#   bench/compare.sh [INPUT_MiB [ROUNDS [SLOW_ROUNDS]]]
# Needs a build with -DBYTEPACK_BENCH=ON in build-bench/ (or BUILD=dir),
# hyperfine and hexdump. Installs nothing.
set -euo pipefail
size_mib=${1:-256}
rounds=${2:-10}       # paired runs of bytepack and the bare write
slow_rounds=${3:-3}   # runs of the slow peers
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-bench}

. "$here/bench/common.sh"

need_tools hyperfine hexdump awk
need_programs "$build/bytepack" "$build/bench/bare_write" "$build/bench/byte_reference"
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

# One timed run of a command, in seconds.
time_one() {
  hyperfine --style none --runs 1 --prepare 'rm -f out.txt' --export-csv t.csv "$1" >/dev/null
  awk -F, 'NR == 2 { print $(NF - 6) }' t.csv  # the mean; the command may hold commas
}

: > pairs
for ((i = 0; i < rounds; i++)); do
  if ((i % 2)); then b=$(time_one "$bare"); p=$(time_one "$pack")
  else p=$(time_one "$pack"); b=$(time_one "$bare"); fi
  echo "$b $p" >> pairs
done
: > slow
for ((i = 0; i < slow_rounds; i++)); do
  echo "$(time_one "$ref") $(time_one "$hexd")" >> slow
done

t_bare=$(awk '{ print $1 }' pairs | median)
t_pack=$(awk '{ print $2 }' pairs | median)
ratio=$(awk '{ print $2 / $1 }' pairs | median)
t_ref=$(awk '{ print $1 }' slow | median)
t_hex=$(awk '{ print $2 }' slow | median)

echo "input: $size_mib MiB of random bytes; listing: $(( (bytes + 1) / 2 * 9 )) bytes; files in $base"
printf '%-34s %10s %14s\n' command "median s" "ratio to limit"
printf '%-34s %10.3f %14.2f\n' "bare write (the limit)" "$t_bare" 1
printf '%-34s %10.3f %14.2f   (median of %d paired ratios: %.3f)\n' bytepack "$t_pack" \
  "$(awk -v a="$t_pack" -v b="$t_bare" 'BEGIN { print a / b }')" "$rounds" "$ratio"
printf '%-34s %10.3f %14.2f\n' "one byte per request" "$t_ref" \
  "$(awk -v a="$t_ref" -v b="$t_bare" 'BEGIN { print a / b }')"
printf '%-34s %10.3f %14.2f\n' "hexdump" "$t_hex" \
  "$(awk -v a="$t_hex" -v b="$t_bare" 'BEGIN { print a / b }')"
printf 'bytepack is %.1f times faster than hexdump and %.1f times faster than one byte per request\n' \
  "$(awk -v a="$t_hex" -v b="$t_pack" 'BEGIN { print a / b }')" \
  "$(awk -v a="$t_ref" -v b="$t_pack" 'BEGIN { print a / b }')"
