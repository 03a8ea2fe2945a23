#!/usr/bin/env bash
# The 32-bit Windows program under Wine against its limit, the bare write
# built for Windows, writing as many bytes of ready listing text, run side
# by side in paired rounds of alternating order on files in /dev/shm.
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

. "$here/bench/common.sh"

need_tools wine wineserver awk
need_programs "cmake --preset windows-x86 -DBYTEPACK_BENCH=ON && cmake --build --preset windows-x86" \
  "$exe" "$bare_exe"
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
eval "$pack"
[ "$(stat -c %s out.txt)" = "$(( (bytes + 1) / 2 * 9 ))" ] || { echo "wrong listing size" >&2; exit 1; }

# Columns: elapsed and CPU seconds of the bare write, then bytepack's.
alternating_rounds "$rounds" "$bare" "$pack" > pairs
echo "input: $size_mib MiB of random bytes; listing: $(( (bytes + 1) / 2 * 9 )) bytes; files in $base; under $(wine --version)"
printf '%-28s %12s %12s\n' command "elapsed s" "CPU s"
printf '%-28s %12.3f %12.3f\n' "bare write (the limit)" "$(median_of pairs 1)" "$(median_of pairs 2)"
printf '%-28s %12.3f %12.3f\n' "bytepack.exe" "$(median_of pairs 3)" "$(median_of pairs 4)"
printf 'median of %d paired ratios: elapsed %.3f, CPU %.3f\n' "$rounds" \
  "$(median_of pairs 3 1)" "$(median_of pairs 4 2)"
