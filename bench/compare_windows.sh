#!/usr/bin/env bash
# The 32-bit Windows program under Wine against its two limits, built for
# Windows too: the bare write of as many bytes of ready listing text, and
# the program's own reads and writes with nothing to format; side by side
# in rounds of alternating order on files in /dev/shm.
#   bench/compare_windows.sh [INPUT_MiB [ROUNDS]]
# Needs the windows-x86 build with -DBYTEPACK_BENCH=ON in
# build-windows-x86/ (or WINDOWS_BUILD=dir), and Wine. Installs nothing.
set -euo pipefail
size_mib=${1:-128}
rounds=${2:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD:-$here/build-windows-x86}
exe=$build/bytepack.exe
bare_exe=$build/bench/bare_write.exe
rw_exe=$build/bench/read_write.exe

. "$here/bench/common.sh"

need_tools wine wineserver awk
need_programs "cmake --preset windows-x86 -DBYTEPACK_BENCH=ON && cmake --build --preset windows-x86" \
  "$exe" "$bare_exe" "$rw_exe"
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
bare="wine $bare_exe $bytes out.txt"
rw="wine $rw_exe in.bin out.txt"
eval "$pack"
[ "$(stat -c %s out.txt)" = "$(( (bytes + 1) / 2 * 9 ))" ] || { echo "wrong listing size" >&2; exit 1; }

# Columns: elapsed and CPU seconds of the bare write, the reads and
# writes, then bytepack's.
alternating_rounds "$rounds" "$bare" "$rw" "$pack" > rounds
echo "input: $size_mib MiB of random bytes; listing: $(( (bytes + 1) / 2 * 9 )) bytes; files in $base; under $(wine --version)"
echo "$rounds alternating rounds; medians, and medians of the ratios round by round"
printf '%-24s %10s %8s %16s %14s\n' command "elapsed s" "CPU s" "× reads+writes" "× bare write"
printf '%-24s %10.3f %8.3f\n' "bare write" "$(median_of rounds 1)" "$(median_of rounds 2)" \
  "own reads and writes" "$(median_of rounds 3)" "$(median_of rounds 4)"
printf '%-24s %10.3f %8.3f %16s %14s\n' "bytepack.exe" "$(median_of rounds 5)" "$(median_of rounds 6)" \
  "$(printf '%.3f/%.3f' "$(median_of rounds 5 3)" "$(median_of rounds 6 4)")" \
  "$(printf '%.3f/%.3f' "$(median_of rounds 5 1)" "$(median_of rounds 6 2)")"
echo "(ratios: elapsed/CPU)"
