#!/usr/bin/env bash
# The cost of one small listing, the common case of a build: a 1 KiB
# input listed by bytepack-listing beside cp of the same file, into an
# empty folder and into a folder of 100,000 entries, side by side in one
# run of hyperfine; then the system calls of one such listing and of one
# cp, counted by strace.
#   bench/small_listing.sh [RUNS]
# Needs hyperfine and strace, and a build in build/ (or BUILD=dir); with
# BEFORE=dir, the bytepack-listing of another build, an earlier version
# say, is timed beside it in the same run. Installs nothing.
set -euo pipefail
runs=${1:-3000}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
before=${BEFORE:-}

. "$here/bench/common.sh"

need_tools hyperfine strace awk
need_programs "cmake --preset default && cmake --build --preset default" "$build/bytepack-listing"
[ -z "$before" ] || need_programs "a build of the earlier version" "$before/bytepack-listing"
stop_if_missing

make_scratch bytepack-small
trap 'rm -rf "$dir"' EXIT
cd "$dir"
head -c 1024 /dev/urandom > in.bin
mkdir empty full
# 100,000 entries beside the output, none of them the program's.
(cd full && seq -f 'blob%06g.txt' 100000 | xargs touch)

listing="$build/bytepack-listing"
commands=("$listing in.bin empty/out.txt" "cp in.bin empty/cp.txt"
  "$listing in.bin full/out.txt" "cp in.bin full/cp.txt")
[ -z "$before" ] || commands+=("$before/bytepack-listing in.bin empty/before.txt"
  "$before/bytepack-listing in.bin full/before.txt")
hyperfine -N --warmup 200 --runs "$runs" --export-csv times.csv "${commands[@]}" > /dev/null

# Columns of hyperfine's CSV: command, mean, stddev, median, user,
# system, min, max (seconds).
awk -F, 'NR > 1 { mean[NR - 1] = $2; median[NR - 1] = $4 }
  END {
    split("bytepack-listing, empty folder|cp, empty folder|bytepack-listing, 100,000 entries|cp, 100,000 entries|before, empty folder|before, 100,000 entries", name, "|")
    printf "%-36s %10s %10s\n", "command (1 KiB input)", "mean ms", "median ms"
    for (i = 1; i <= NR - 1; i++) printf "%-36s %10.3f %10.3f\n", name[i], mean[i] * 1000, median[i] * 1000
    printf "bytepack-listing / cp, empty folder: %.3f (means), %.3f (medians)\n", mean[1] / mean[2], median[1] / median[2]
    printf "bytepack-listing, 100,000 entries / empty folder: %.3f (means), %.3f (medians)\n", mean[3] / mean[1], median[3] / median[1]
    if (NR > 5) printf "bytepack-listing / before, empty folder: %.3f (means), %.3f (medians); 100,000 entries: %.3f, %.3f\n", mean[1] / mean[5], median[1] / median[5], mean[3] / mean[6], median[3] / median[6]
  }' times.csv

# The system calls of one listing into an existing output, and of one cp,
# by name: strace -c's table, whose fourth column is the count.
calls_by_name() {
  strace -f -c -o calls.txt "$@" > /dev/null
  awk '$4 ~ /^[0-9]+$/ && $NF != "total" { print $NF, $4 }' calls.txt | sort
}
join -a1 -a2 -e0 -o 0,1.2,2.2 <(calls_by_name "$listing" in.bin empty/out.txt) \
  <(calls_by_name cp in.bin empty/cp.txt) |
  awk '{ printf "%-20s %18d %6d\n", $1, $2, $3; a += $2; b += $3 }
    BEGIN { printf "%-20s %18s %6s\n", "system call", "bytepack-listing", "cp" }
    END { printf "%-20s %18d %6d\n", "total", a, b }'
