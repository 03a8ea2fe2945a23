#!/bin/sh
# Builds examples/c-array exactly as the README shows it, with the program
# under test, and checks that the array holds the input's words, as od(1)
# reads them (little-endian 16-bit words; an odd last byte padded with a
# zero high half).
#   c_array_example_test.sh SOURCE_DIR BYTEPACK
set -eu
src=$1
bytepack=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An odd size, so the last word is a byte alone; the bytes 0D 0A and 1A
# are among them.
head -c 4095 /dev/urandom > "$work/firmware.bin"
printf '\r\n\032' >> "$work/firmware.bin"
cmake -S "$src/examples/c-array" -B "$work/build" -DBYTEPACK="$bytepack" \
  -DFIRMWARE="$work/firmware.bin" > "$work/configure.log"
cmake --build "$work/build" > "$work/build.log"
"$work/build/show_words" > "$work/words"
od -An -v -tx2 --endian=little "$work/firmware.bin" | tr -s ' ' '\n' | sed '/^$/d' > "$work/expected"
if ! cmp -s "$work/words" "$work/expected"; then
  echo "the array does not hold the input's words" >&2
  diff "$work/words" "$work/expected" | head >&2
  exit 1
fi
echo "$(wc -l < "$work/words") words, as od reads them"
