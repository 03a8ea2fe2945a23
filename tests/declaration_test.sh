#!/usr/bin/env bash
# bytepack-listing's declared tables as compilers take them.
#   declaration_test.sh LISTING_PROGRAM CASE
# CASE compiles: each declared table, of every size, with either line end,
# compiles on its own as C and as C++ with -Wall -Wextra -Werror (and
# -pedantic) under every C and C++ compiler here, and a table with external
# linkage holds the input's bytes in the object, on this machine's byte
# order (little-endian here, the default).
# CASE big-endian: a table made with --big-endian and compiled for s390x, a
# big-endian CPU, holds the input's bytes in its object; without the
# option it does not.
# Exit status 77: skipped.
set -euo pipefail
listing=$1
case=$2
scratch=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

fail() {
	echo "FAILED: $*" >&2
	[ ! -s log ] || { echo "--- the last command's output:" >&2; tail -n 30 log >&2; }
	exit 1
}

# Blobs of 0, 1, 2, 5 and 4096 bytes; the odd ones with the lone last
# byte that a zero byte is taken to follow.
head -c 0 /dev/null > empty.bin
printf '\x7f' > one.bin
printf '\x34\x12' > pair.bin
printf '\x01\x02\x80\xff\x0d' > five.bin
head -c 4096 /dev/urandom > random.bin

# The section of an object that holds a table of external linkage, as
# bytes: the table alone, since nothing else of the file is data.
section_bytes() {
	"$1" -O binary --only-section=.rodata "$2" "$3" 2> log || fail "$1 of $2"
}

case $case in
compiles)
	compilers=()
	for c in cc gcc clang c++ g++ clang++; do
		command -v "$c" > /dev/null && compilers+=("$c")
	done
	((${#compilers[@]})) || { echo "skipped: no C or C++ compiler"; exit 77; }
	declarations=("static const uint16_t logo[]" "const uint16_t table[]" "static const uint_least16_t words[]"
		"__attribute__((section(\".rodata.fw\"), aligned(4))) static const uint16_t fw[]")
	for blob in empty one pair five random; do
		for ends in "" --lf; do
			for decl in "${declarations[@]}"; do
				"$listing" $ends --declare "$decl" -- $blob.bin table.h > log 2>&1 || fail "listing $blob.bin"
				for c in "${compilers[@]}"; do
					case $c in
					*++) standards=(c++11 c++17) lang=c++ ;;
					*) standards=(c99 c11) lang=c ;;
					esac
					for std in "${standards[@]}"; do
						"$c" -x $lang -std=$std -Wall -Wextra -Werror -pedantic -c table.h -o table.o > log 2>&1 ||
							fail "$c -std=$std: $blob.bin ${ends:-(CR LF)} as $decl"
					done
				done
			done
		done
		# The object's data is the input, where the words are even.
		[ $blob = one ] || [ $blob = five ] || {
			"$listing" --declare "const uint16_t table[]" -- $blob.bin table.h > log 2>&1 || fail "listing $blob.bin"
			cc -x c -std=c99 -c table.h -o table.o > log 2>&1 || fail "cc: $blob.bin"
			section_bytes objcopy table.o data.bin
			if [ $blob = empty ]; then
				cmp -s data.bin <(printf '\0\0') || fail "the empty table is not one zero word"
			else
				cmp -s data.bin $blob.bin || fail "the object of $blob.bin does not hold its bytes"
			fi
		}
	done
	;;

big-endian)
	for tool in s390x-linux-gnu-gcc s390x-linux-gnu-objcopy; do
		command -v $tool > /dev/null || { echo "skipped: needs $tool (Debian: gcc-s390x-linux-gnu)"; exit 77; }
	done
	for blob in pair random; do
		for order in --big-endian ""; do
			"$listing" $order --declare "const uint16_t table[]" -- $blob.bin table.h > log 2>&1 ||
				fail "listing $blob.bin"
			s390x-linux-gnu-gcc -x c -std=c99 -Wall -Wextra -Werror -c table.h -o table.o > log 2>&1 ||
				fail "s390x-linux-gnu-gcc: $blob.bin ${order:-little-endian}"
			section_bytes s390x-linux-gnu-objcopy table.o data.bin
			if [ -n "$order" ]; then
				cmp -s data.bin $blob.bin || fail "the big-endian object of $blob.bin does not hold its bytes"
			else
				! cmp -s data.bin $blob.bin || fail "the little-endian words of $blob.bin came out as its bytes"
			fi
		done
	done
	;;

*)
	echo "unknown case: $case" >&2
	exit 2
	;;
esac
echo "$case: passed"
