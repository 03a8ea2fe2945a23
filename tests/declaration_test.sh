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
# CASE string: each table as one string literal (--string) compiles on its
# own as C11 and C17 (uint16_t and char16_t elements) and as C++11 and
# C++17 (char16_t) with -Wall -Wextra -Wpedantic -Werror under every
# compiler here, long literals included; as C it holds exactly the input's
# words, as C++ its words and the literal's zero; its object's data is the
# brace form's on this machine and on every cross compiler's target here
# (aarch64, s390x).
# CASE placed: the reference's declarations that align a table and put it
# in a section of its own, compiled, their symbols then so aligned, so
# placed and of the words' size in the object; a section's name with "[]"
# in it stays as it is written in the string form.
# CASE refused: declarations the program refuses, each written into the
# file as it would have stood, and what the compilers then make of it: a
# preprocessor line, a function run before main, a string form's table
# one element longer than its words.
# CASE header: each table with its header (--header), of every size, with
# and without --depth, in both forms, its file compiled as C and as C++,
# and a consumer (tests/table_consumer) in C and in C++ that prints its
# bound from another file and every word, under GCC and Clang: every pair
# of the table's language and the consumer's links, and the header
# compiles on its own with -Wall -Wextra -Wpedantic -Werror in C11 and
# C++11.
# Exit status 77: skipped.
set -euo pipefail
listing=$1
case=$2
consumer=$(cd "$(dirname "$0")/table_consumer" && pwd)
. "$(dirname "$0")/script_support.sh"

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
	# The last one's bound holds a quote in a character literal: 8192
	# words in C, 2048 in C++, where a character literal is a char.
	declarations=("static const uint16_t logo[]" "const uint16_t table[]" "static const uint_least16_t words[]"
		"__attribute__((section(\".rodata.fw\"), aligned(4))) static const uint16_t fw[]"
		"const uint16_t quoted[sizeof '\"' * 2048]")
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

string)
	compilers=()
	for c in gcc clang g++ clang++; do
		command -v "$c" > /dev/null && compilers+=("$c")
	done
	((${#compilers[@]})) || { echo "skipped: no C or C++ compiler"; exit 77; }
	# Past the 4095 bytes of C's and the 65536 of C++'s least literal.
	head -c 140001 /dev/urandom > long.bin
	for blob in empty one pair five random long; do
		for ends in "" --lf; do
			for decl in "const uint16_t table[]" "static const char16_t table[]" "const uint_least16_t table[]"; do
				"$listing" $ends --declare "$decl" --string -- $blob.bin table.h > log 2>&1 ||
					fail "listing $blob.bin as a string"
				for c in "${compilers[@]}"; do
					case $c in
					*++) standards=(c++11 c++17) lang=c++ ;;
					*) standards=(c11 c17) lang=c ;;
					esac
					# uint16_t takes no u"" literal in C++.
					[ $lang = c++ ] && [[ $decl != *char16_t* ]] && continue
					for std in "${standards[@]}"; do
						"$c" -x $lang -std=$std -Wall -Wextra -Wpedantic -Werror -c table.h -o table.o > log 2>&1 ||
							fail "$c -std=$std: $blob.bin ${ends:-(CR LF)} as $decl, a string"
					done
				done
			done
		done
		# The data of each object: the brace form's, and in C++ the
		# literal's zero after it.
		"$listing" --declare "const uint16_t table[]" -- $blob.bin braces.h > log 2>&1 || fail "listing $blob.bin"
		"$listing" --declare "const uint16_t table[]" --string -- $blob.bin string.h > log 2>&1 || fail "listing $blob.bin"
		"$listing" --declare "extern const char16_t table[]" --string -- $blob.bin cxx.h > log 2>&1 ||
			fail "listing $blob.bin"
		for target in "" aarch64-linux-gnu- s390x-linux-gnu-; do
			command -v ${target}gcc > /dev/null && command -v ${target}objcopy > /dev/null || continue
			${target}gcc -x c -std=c11 -c braces.h -o braces.o > log 2>&1 || fail "${target}gcc: $blob.bin"
			${target}gcc -x c -std=c11 -c string.h -o string.o > log 2>&1 || fail "${target}gcc: $blob.bin, a string"
			section_bytes ${target}objcopy braces.o braces.data
			section_bytes ${target}objcopy string.o string.data
			cmp -s braces.data string.data || fail "${target:-native }gcc: the string form of $blob.bin holds other data"
			if command -v ${target}g++ > /dev/null; then
				${target}g++ -x c++ -std=c++11 -c cxx.h -o cxx.o > log 2>&1 || fail "${target}g++: $blob.bin"
				section_bytes ${target}objcopy cxx.o cxx.data
				cmp -s cxx.data <(cat braces.data; [ $blob = empty ] || printf '\0\0') ||
					fail "${target:-native }g++: the string form of $blob.bin holds other data than its words and a zero"
			fi
		done
	done
	;;

placed)
	command -v gcc > /dev/null && command -v readelf > /dev/null || { echo "skipped: needs gcc and readelf"; exit 77; }
	# A table's section, alignment and size in bytes, from the object's
	# symbols and sections: "SECTION ALIGNMENT SIZE".
	placement() {
		local index size
		read -r index size < <(readelf -sW "$1" | awk '$8 == "table" { print $7, $3 }')
		[ -n "$index" ] || fail "no symbol table in $1"
		readelf -SW "$1" | sed 's/^ *\[ *\([0-9]*\)\]/\1/' | awk -v i="$index" -v size="$size" '$1 == i { print $2, $NF, size }'
	}
	printf '\x34\x12\x78\x56' > four.bin
	# The two words, and in C++ the string form's zero after them; the
	# string form's C bound goes into the declarator alone, where a
	# section's name holds "[]" too.
	while IFS='|' read -r lang decl section alignment; do
		for form in "" --string; do
			"$listing" --declare "$decl" $form -- four.bin table.h > log 2>&1 || fail "listing as $decl"
			compiler=gcc
			[ "$lang" = c++ ] && compiler=g++
			command -v $compiler > /dev/null || continue
			$compiler -x "$lang" -Wall -Wextra -Wpedantic -Werror -c table.h -o table.o > log 2>&1 ||
				fail "$compiler: $decl ${form:-(braces)}"
			size=4
			[ "$lang" = c++ ] && [ -n "$form" ] && size=6
			[ "$(placement table.o)" = "$section $alignment $size" ] ||
				fail "$decl ${form:-(braces)}: placed $(placement table.o), not $section $alignment $size"
		done
	done <<-'EOF'
		c|_Alignas(4) const uint16_t table[]|.rodata|4
		c++|alignas(4) extern const char16_t table[]|.rodata|4
		c|__attribute__((aligned(4))) const uint16_t table[]|.rodata|4
		c|__attribute__((section(".rodata.tables"))) const uint16_t table[]|.rodata.tables|2
		c|__attribute__((section(".rodata.tables"), aligned(16))) const uint16_t table[]|.rodata.tables|16
		c|__attribute__((used)) static const uint16_t table[]|.rodata|2
		c|__attribute__((section(".rodata.tab[]"))) const uint16_t table[]|.rodata.tab[]|2
	EOF
	;;

refused)
	command -v gcc > /dev/null && command -v g++ > /dev/null && command -v readelf > /dev/null ||
		{ echo "skipped: needs gcc, g++ and readelf"; exit 77; }
	printf '\x34\x12\x78\x56\xbc\x9a' > three.bin
	printf '#include "table.h"\nint main(void) { return 0; }\n' > main.c
	cp main.c main.cpp
	# The file the program would write for DECL, were it taken: a stand-in's
	# with the declaration in its place.
	would_write() {
		local text
		"$listing" --lf --declare "const uint16_t stand_in[4]" $2 -- three.bin stand_in.h > log 2>&1 ||
			fail "listing as the stand-in"
		text=$(< stand_in.h)
		printf '%s\n' "${text//"const uint16_t stand_in[4]"/"$1"}" > table.h
	}
	# Each row: the form, what the compiler makes of it, the words that
	# refuse it, the declaration. "defines": the line defines t_words, as
	# -std=c11 reads it; "runs": a program that includes it prints
	# "injected" before main, built by the compiler with those flags;
	# "four": C's table holds four elements for three words.
	while IFS='|' read -r form harm flags words decl; do
		"$listing" --declare "$decl" $form -- three.bin out.h > log 2>&1 && fail "the program took $decl"
		grep -qF -- "': $words" log || fail "the program refused $decl otherwise: $(head -n 1 log)"
		[ ! -e out.h ] || fail "the refused $decl left out.h"
		would_write "$decl" "$form"
		case $harm in
		defines)
			# Whole, then read: grep -q leaving early would end gcc by SIGPIPE,
			# which pipefail takes for a failure.
			gcc -std=c11 -E -dM table.h > defines.txt 2> log || fail "gcc -E: $decl"
			grep -q '^#define t_words 3' defines.txt || fail "$decl: no preprocessor line after all"
			;;
		runs)
			compiler=gcc source=main.c
			[[ $flags == *c++* ]] && compiler=g++ source=main.cpp
			$compiler $flags -I. $source -o main > log 2>&1 || fail "$compiler $flags: $decl"
			[ "$(./main)" = injected ] || fail "$compiler $flags: $decl runs nothing before main"
			;;
		four)
			gcc -x c -std=c11 -Wall -Wextra -Wpedantic -Werror -c table.h -o table.o > log 2>&1 || fail "gcc: $decl"
			[ "$(readelf -sW table.o | awk '$8 == "t" { print $3 }')" = 8 ] ||
				fail "$decl: the table is not four elements"
			;;
		esac
	done <<-'EOF'
		|defines||it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')|%:define t_words 3
		|defines||it must hold no trigraph (two '?' in a row)|??=define t_words 3
		|runs|-std=c11 -Wall -Wextra -Wpedantic -Werror|it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')|__attribute__((constructor)) static void f(void) <% if (__builtin_puts("injected")) <% %> %> const uint16_t t[]
		|runs|-x c++ -std=c++17 -Wall -Wextra -Wpedantic -Werror|it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')|__attribute__((constructor)) static void f(void) <% if (__builtin_puts("injected")) <% %> %> const uint16_t t[]
		|runs|-std=c11|it must hold no trigraph (two '?' in a row)|__attribute__((constructor)) static void f(void) ??< if (__builtin_puts("injected")) ??< ??> ??> const uint16_t t[]
		|runs|-x c++ -std=c++11|it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')|[[x::y(1'0 "')]] __attribute__((constructor)) static void f(void) <% if (__builtin_puts("injected")) <% %> %> [[x::y('" 2'0)]] const uint16_t t[]
		--string|four||it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')|const uint16_t t<::>
	EOF
	;;

header)
	families=()
	for family in gcc:g++ clang:clang++; do
		command -v "${family%:*}" > /dev/null && command -v "${family#*:}" > /dev/null && families+=("$family")
	done
	((${#families[@]})) || { echo "skipped: needs gcc and g++, or clang and clang++"; exit 77; }
	cp "$consumer/"*.c .
	head -c 4097 /dev/urandom > odd.bin
	# What the consumer prints: the bound, then the words.
	expected() {
		local words=$(($(stat -c %s "$1") / 2 + $(stat -c %s "$1") % 2))
		local total=$((${2:-0} > words ? ${2:-0} : words))
		((total > 0)) || total=1
		echo "$total"
		{ cat "$1"; [ $(($(stat -c %s "$1") % 2)) = 0 ] || printf '\0'; } | od -An -v -tx2 --endian=little |
			tr -s ' ' '\n' | sed '/^$/d'
		for ((i = words; i < total; i++)); do echo 0000; done
	}
	# Each row: the form's options, the declaration, the languages its file
	# compiles as (uint16_t takes no u"" literal in C++).
	while IFS='|' read -r form decl languages; do
		for blob in empty five odd; do
			for depth in "" 3000; do
				what="$blob.bin ${form:-(braces)} ${depth:+--depth $depth} as $decl"
				"$listing" --declare "$decl" $form ${depth:+--depth $depth} --header table.h -- $blob.bin table_file.h \
					> log 2>&1 || fail "listing $what"
				expected $blob.bin $depth > expected.txt
				for family in "${families[@]}"; do
					for lang in $languages; do
						c=${family%:*} std=c11
						[ $lang = c++ ] && c=${family#*:} std=c++11
						"$c" -x $lang -std=$std -Wall -Wextra -Wpedantic -Werror -c table_file.h -o table.o \
							> log 2>&1 || fail "$c: the table's file of $what"
						for consumer_lang in c c++; do
							cc=${family%:*} cstd=c11
							[ $consumer_lang = c++ ] && cc=${family#*:} cstd=c++11
							for f in words bound main; do
								"$cc" -x $consumer_lang -std=$cstd -Wall -Wextra -Wpedantic -Werror -c $f.c -o $f.o \
									> log 2>&1 || fail "$cc: $f.c with the header of $what"
							done
							"${family#*:}" words.o bound.o main.o table.o -o consumer > log 2>&1 ||
								fail "${family#*:}: the table as $lang, the consumer as $consumer_lang: $what"
							./consumer > out.txt
							cmp -s out.txt expected.txt ||
								fail "the table as $lang, the consumer as $consumer_lang printed other words: $what"
						done
					done
				done
			done
		done
		for family in "${families[@]}"; do
			"${family%:*}" -x c -std=c11 -Wall -Wextra -Wpedantic -Werror -fsyntax-only table.h > log 2>&1 ||
				fail "${family%:*}: the header of $decl on its own"
			"${family#*:}" -x c++ -std=c++11 -Wall -Wextra -Wpedantic -Werror -fsyntax-only table.h > log 2>&1 ||
				fail "${family#*:}: the header of $decl on its own"
		done
	done <<-'EOF'
		|const uint16_t table[]|c c++
		|__attribute__((section(".rodata.table"), aligned(4))) const uint16_t table[]|c c++
		--string|const uint16_t table[]|c
		--string|const char16_t table[]|c c++
		--string|extern const char16_t table []|c++
	EOF
	;;

*)
	echo "unknown case: $case" >&2
	exit 2
	;;
esac
echo "$case: passed"
