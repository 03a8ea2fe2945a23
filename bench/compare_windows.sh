#!/usr/bin/env bash
# The 32-bit Windows program under Wine against its limit, a 32-bit
# WriteFile loop writing as many bytes of ready listing text, run side by
# side in paired rounds of alternating order on files in /dev/shm.
#   bench/compare_windows.sh [INPUT_MiB [ROUNDS]]
# Needs build-bench/ (or BUILD=dir) configured with -DBYTEPACK_BENCH=ON
# where the mingw-w64 cross compiler and Wine are installed.
# Installs nothing.
set -euo pipefail
size_mib=${1:-128}
rounds=${2:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-bench}
exe=$build/windows/bytepack.exe
loop=$build/windows/bench/write_loop.exe

. "$here/bench/common.sh"

need_tools wine wineserver awk /usr/bin/time
need_programs "$exe" "$loop"
stop_if_missing

make_scratch bytepack-bench
export WINEPREFIX=$dir/wine-prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$dir"' EXIT
cd "$dir"
# A new prefix goes on setting itself up in the background for a while:
# wait until all of that has ended, then keep a server running, so that no
# run pays for starting one.
wine cmd /c exit >/dev/null 2>&1 || true
wineserver -w
wineserver -p >/dev/null 2>&1 &

head -c "$((size_mib << 20))" /dev/urandom > in.bin
bytes=$(stat -c %s in.bin)
printf 'in.bin\nout.txt\n' > names
pack="wine $exe < names > /dev/null"
limit="wine $loop $bytes out.txt"
eval "$pack"
[ "$(stat -c %s out.txt)" = "$(( (bytes + 1) / 2 * 9 ))" ] || { echo "wrong listing size" >&2; exit 1; }

# One timed run of a command: its elapsed and its CPU seconds (user +
# system, of Wine's process and its children). On a shared virtual machine
# the elapsed time also holds the moments the machine was not given a CPU
# at all; the CPU time does not.
time_one() {
  rm -f out.txt
  /usr/bin/time -f '%e %U %S' -o t.txt sh -c "$1"
  awk '{ print $1, $2 + $3 }' t.txt
}
: > pairs
for ((i = 0; i < rounds; i++)); do
  if ((i % 2)); then l=$(time_one "$limit"); p=$(time_one "$pack")
  else p=$(time_one "$pack"); l=$(time_one "$limit"); fi
  echo "$l $p" >> pairs
done
echo "input: $size_mib MiB of random bytes; listing: $(( (bytes + 1) / 2 * 9 )) bytes; files in $base; under $(wine --version)"
printf '%-28s %12s %12s\n' command "elapsed s" "CPU s"
printf '%-28s %12.3f %12.3f\n' "WriteFile loop (the limit)" "$(awk '{ print $1 }' pairs | median)" \
  "$(awk '{ print $2 }' pairs | median)"
printf '%-28s %12.3f %12.3f\n' "bytepack.exe" "$(awk '{ print $3 }' pairs | median)" \
  "$(awk '{ print $4 }' pairs | median)"
printf 'median of %d paired ratios: elapsed %.3f, CPU %.3f\n' "$rounds" \
  "$(awk '{ print $3 / $1 }' pairs | median)" "$(awk '{ print $4 / $2 }' pairs | median)"
