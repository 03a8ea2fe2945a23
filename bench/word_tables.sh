#!/usr/bin/env bash
# bytepack-listing with each of its word tables' options and their
# combinations, each against the limit of its own line width: the
# program's own reads and writes with nothing to format (read_write), each
# block writing as many bytes as its listing has in that form (9, 8, 6 or
# 5 bytes a line; the string form's 6 a word and its lines' framing). All in the same alternating rounds, the default form
# first, on the same input.
#   bench/word_tables.sh [INPUT_MiB [ROUNDS]]
# Needs a build with -DBYTEPACK_BENCH=ON in build-bench/ (or BUILD=dir).
# Installs nothing.
set -euo pipefail
size_mib=${1:-256}
rounds=${2:-11}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build-bench}

. "$here/bench/common.sh"

need_tools awk
need_programs "cmake -S . -B build-bench -DBYTEPACK_BENCH=ON && cmake --build build-bench" \
  "$build/bytepack-listing" "$build/bench/read_write"
stop_if_missing

make_scratch bytepack-tables
trap 'rm -rf "$dir"' EXIT
cd "$dir"
head -c "$((size_mib << 20))" /dev/urandom > in.bin

# Each form: its options, and the length of its lines.
forms=("" "--big-endian" "--lf" "--big-endian --lf" "--bare" "--big-endian --bare" "--lf --bare"
  "--big-endian --lf --bare" "--declare table[]" "--big-endian --lf --declare table[]"
  "--even --big-endian" "--declare table[] --string" "--big-endian --lf --declare table[] --string")
line_of() {
  if [[ " $1 " == *" --string "* ]]; then
    [[ " $1 " == *" --lf "* ]] && echo string-lf || echo string
    return
  fi
  local line=9
  [[ " $1 " == *" --bare "* ]] && line=$((line - 3))
  [[ " $1 " == *" --lf "* ]] && line=$((line - 1))
  echo $line
}

# For each form, its limit, then the program.
cmds=()
names=()
for f in "${forms[@]}"; do
  name=${f/--declare table\[\]/--declare DECL}
  names+=("${name:-(none)}")
  opts=${f/--declare table\[\]/--declare \'const uint16_t table[]\'}
  cmds+=("$build/bench/read_write in.bin out.txt $(line_of "$f")" "$build/bytepack-listing $opts in.bin out.txt")
done

# Each listing is checked once: its size is the form's.
bytes=$(stat -c %s in.bin)
for i in "${!forms[@]}"; do
  eval "${cmds[$((2 * i + 1))]}"
  [[ "${forms[$i]}" != *--declare* ]] || continue
  want=$(((bytes + 1) / 2 * $(line_of "${forms[$i]}")))
  got=$(stat -c %s out.txt)
  [ "$got" = "$want" ] || { echo "the listing with '${forms[$i]}' has $got bytes, not $want" >&2; exit 1; }
done

alternating_rounds "$rounds" "${cmds[@]}" > rounds
echo "input: $size_mib MiB of random bytes; files in $base; $rounds alternating rounds"
echo "medians of elapsed seconds and of the ratios round by round; and the best round of each"
printf '%-44s %9s %8s %8s %10s %8s %8s %10s\n' options line "limit s" "median s" "× limit" "best" "best" "× limit"
for i in "${!forms[@]}"; do
  limit=$((4 * i + 1))
  program=$((limit + 2))
  best_limit=$(min_of rounds $limit)
  best_program=$(min_of rounds $program)
  printf '%-44s %9s %8.3f %8.3f %10.3f %8.3f %8.3f %10.3f\n' "${names[$i]}" "$(line_of "${forms[$i]}")" \
    "$(median_of rounds $limit)" "$(median_of rounds $program)" "$(median_of rounds $program $limit)" \
    "$best_limit" "$best_program" "$(awk -v a="$best_program" -v b="$best_limit" 'BEGIN { print a / b }')"
done
