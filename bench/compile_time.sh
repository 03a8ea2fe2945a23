#!/usr/bin/env bash
# What a table costs to compile: the time and the peak memory of one
# compile (-O2 -c) of each form of one random input's table, side by side,
# with each C and C++ compiler here: bytepack-listing's brace form (words
# between braces), its string form (--string: one string literal), xxd -i
# (bytes between braces) where xxd is installed, the floor, the bytes as
# they are (.incbin in an asm statement), and the assembler form (--asm):
# its source with the words in the input's order, which takes the input's
# bytes, and with --big-endian, whose words on this little-endian machine
# are the swapped ones beside it, beside its own floor, a three-line .S
# whose .incbin takes the input. Each compiled object's data is checked
# to be the input's words (the string form's in C++ with the literal's
# zero after them, the big-endian source's the input's pairs swapped).
#   bench/compile_time.sh [MiB ...]      (4 and 40 unless given)
# Needs GNU time (/usr/bin/time), a build in build/ (or BUILD=dir), and
# gcc, clang, g++ and clang++ where each is to be timed. Installs nothing.
set -euo pipefail
sizes=("$@")
((${#sizes[@]})) || sizes=(4 40)
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}

. "$here/bench/common.sh"

need_tools /usr/bin/time objcopy
need_programs "cmake --preset default && cmake --build --preset default" "$build/bytepack-listing"
stop_if_missing

make_scratch bytepack-compile
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# One compile: "seconds peak-MB", or "- -" where it failed.
compile() {
  local compiler=$1 lang=$2 file=$3
  if /usr/bin/time -f '%e %M' -o time.txt "$compiler" -x "$lang" -O2 -w -c "$file" -o table.o 2> log; then
    awk '{ printf "%.2f %.0f\n", $1, $2 / 1024 }' time.txt
  else
    echo "- -"
  fi
}

# The object's data, to compare with the input's.
data_of() {
  objcopy -O binary --only-section=.rodata --only-section=.data --only-section=.rodata.table table.o data.bin \
    2> /dev/null || : > data.bin
}

printf '%-5s %-40s %-8s %9s %9s\n' MiB form compiler seconds "peak MB"
for mib in "${sizes[@]}"; do
  head -c "$((mib << 20))" /dev/urandom > in.bin
  # C++ keeps a const table of no external linkage out of the object.
  "$build/bytepack-listing" --lf --declare "const uint16_t table[]" -- in.bin braces.h
  "$build/bytepack-listing" --lf --declare "extern const uint16_t table[]" -- in.bin braces_cxx.h
  "$build/bytepack-listing" --lf --declare "const uint16_t table[]" --string -- in.bin string.h
  "$build/bytepack-listing" --lf --declare "extern const char16_t table[]" --string -- in.bin string_cxx.h
  printf '__asm__(".section .rodata\\n.globl table\\ntable:\\n.incbin \\"%s\\"\\n.previous");\n' "$dir/in.bin" > incbin.c
  rows=("braces.h|c|gcc clang|the brace form, C (uint16_t)"
    "braces_cxx.h|c++|g++ clang++|the brace form, C++ (uint16_t)"
    "string.h|c|gcc clang|the string form, C (uint16_t)"
    "string_cxx.h|c++|g++ clang++|the string form, C++ (char16_t)")
  if command -v xxd > /dev/null; then
    xxd -i in.bin > xxd.c
    rows+=("xxd.c|c|gcc clang|xxd -i, C (bytes)")
  fi
  rows+=("incbin.c|c|gcc clang|.incbin, C (the bytes as they are)")
  "$build/bytepack-listing" --asm table -- in.bin table.S
  "$build/bytepack-listing" --asm table --big-endian -- in.bin table_be.S
  printf '\t.section .rodata.table, "a"\n\t.globl table\ntable: .incbin "in.bin"\n' > floor.S
  rows+=("table.S|assembler-with-cpp|gcc clang|--asm, .S (the input's bytes)"
    "table_be.S|assembler-with-cpp|gcc clang|--asm --big-endian, .S (swapped words)"
    "floor.S|assembler-with-cpp|gcc clang|a three-line .S with .incbin (the floor)")
  for row in "${rows[@]}"; do
    IFS='|' read -r file lang compilers what <<< "$row"
    for compiler in $compilers; do
      command -v "$compiler" > /dev/null || continue
      read -r seconds peak < <(compile "$compiler" "$lang" "$file")
      if [ "$seconds" != - ] && [ "$file" != xxd.c ]; then
        data_of
        expected=in.bin
        [ "$file" != string_cxx.h ] || { cat in.bin; printf '\0\0'; } > expected.bin
        [ "$file" != table_be.S ] || cp table_be.S.swapped expected.bin
        [ "$file" != string_cxx.h ] && [ "$file" != table_be.S ] || expected=expected.bin
        cmp -s data.bin "$expected" || { echo "$compiler: the object of $file holds other data" >&2; exit 1; }
      fi
      printf '%-5s %-40s %-8s %9s %9s\n' "$mib" "$what" "$compiler" "$seconds" "$peak"
    done
  done
done
