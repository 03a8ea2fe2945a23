#!/usr/bin/env bash
# bytepack-listing's assembler tables (--asm NAME --header FILE) as GCC and
# Clang build them: a consumer of three files, in C and in C++, one of
# which prints every word, another the header's bound, checked against
# the input's words as od(1) reads them.
#   asm_test.sh LISTING_PROGRAM CASE [WINE_PREFIX]
# CASE native: the tables of 0, 1, 2, 5, 4096 and 4097 bytes, in both byte
# orders, with and without --depth, built with gcc, clang, g++ and clang++
# (-Wall -Wextra -Wpedantic -Werror, C11 and C++11, the default PIE; the
# source with -Wundef too), the header compiled on its own too, and a C
# program that takes the C++ file's words.
# CASE windows: the same consumer for i686 and x86-64 Windows (mingw-w64),
# its programs run under Wine (in WINE_PREFIX where given).
# CASE aarch64: the same for 64-bit Arm Linux, run under qemu-aarch64.
# CASE arm: an arm-none-eabi program linked with nosys.specs whose image
# holds the table's bytes at its symbol, in a section no write reaches.
# CASE sections: the objects of each object format: ELF's section
# .rodata.NAME, read-only, the symbol's type, size and alignment, a stack
# that is no code's; COFF's .rdata and i686's _NAME; Mach-O's
# __TEXT,__const and _NAME; the bytes in each.
# CASE refused: no byte order told (the #error), a source that was not
# preprocessed, an input whose length changed since the source was made,
# a target of the other byte order without the swapped words: each stops
# the assembly with its line.
# CASE paths: an input whose name holds blanks, quotes, a backslash, '?',
# '$' and a byte past ASCII, named as given and taken from the folder the
# program ran in or through -I; the swapped words found beside the source
# from any folder.
# CASE make, ninja: the README's Make rules, and the same build for Ninja,
# each with a compiler's list of what each object was made from (-MD):
# the input changed with its length kept, which no such list names (an
# .incbin is in none), is made and assembled again, and a build with
# nothing changed does nothing.
# Exit status 77: skipped.
set -euo pipefail
listing=$1
case=$2
wine_prefix=${3:-}
consumer=$(cd "$(dirname "$0")/table_consumer" && pwd)
. "$(dirname "$0")/script_support.sh"

od -An -tx2 --endian=little /dev/null > /dev/null 2>&1 || skip "needs GNU od (--endian)"

# The consumer (tests/table_consumer): words.c prints every word, bound.c
# tells the header's bound, main.c prints that bound, then the words; each
# compiles as C and as C++, and takes the count in #if and static_assert.
cp "$consumer/"*.c .

# What the consumer prints for INPUT made with OPTIONS (--big-endian,
# --depth N): the bound, then the words, an odd last byte as if a zero
# byte followed it, the depth's zero words, one zero word for none.
expected() {
	local input=$1 order=little depth=0 words
	shift
	while (($#)); do
		case $1 in
		--big-endian) order=big ;;
		--depth) depth=$2; shift ;;
		esac
		shift
	done
	{ cat "$input"; [ $(($(stat -c %s "$input") % 2)) = 0 ] || printf '\0'; } > padded.bin
	words=$(($(stat -c %s padded.bin) / 2))
	local total=$((depth > words ? depth : words))
	((total > 0)) || total=1
	echo "$total"
	od -An -v -tx2 --endian=$order padded.bin | tr -s ' ' '\n' | sed '/^$/d'
	for ((i = words; i < total; i++)); do echo 0000; done
}

# The memory image of the table of INPUT made with OPTIONS on a target
# of ORDER (little, big): its words in that byte order.
image() {
	local order=$1
	shift
	expected "$@" | tail -n +2 | while read -r w; do
		if [ "$order" = little ]; then printf "\\x${w:2:2}\\x${w:0:2}"; else printf "\\x${w:0:2}\\x${w:2:2}"; fi
	done
}

# Blobs of 0, 1, 2, 5, 4096 and 4097 bytes, the odd ones with a lone last
# byte.
head -c 0 /dev/null > empty.bin
printf '\x7f' > one.bin
printf '\x34\x12' > pair.bin
printf '\x01\x02\x80\xff\x0d' > five.bin
head -c 4096 /dev/urandom > even.bin
head -c 4097 /dev/urandom > odd.bin
blobs=(empty one pair five even odd)

# make_table BLOB OPTIONS...: table.S, table.S.swapped and table.h here.
make_table() {
	local blob=$1
	shift
	rm -f table.S table.S.swapped table.h
	"$listing" --asm table --header table.h "$@" -- "$blob.bin" table.S > log 2>&1 || fail "listing $blob.bin $*"
}

# build CC CXX_OR_C ASSEMBLER RUN...: the consumer built with the
# compiler CC in its language, the source assembled by ASSEMBLER (the C
# driver of the same family), run through RUN; its output in out.txt.
build_and_run() {
	local cc=$1 lang=$2 assembler=$3
	shift 3
	local std=c11
	[ "$lang" = c++ ] && std=c++11
	local f
	for f in words bound main; do
		"$cc" -x "$lang" -std=$std -Wall -Wextra -Wpedantic -Werror -c $f.c -o $f.o > log 2>&1 ||
			fail "$cc -x $lang: $f.c with the header of $table"
	done
	# The warnings a project gives every file, assembler sources too.
	"$assembler" -Wall -Wextra -Wpedantic -Wundef -Werror -c table.S -o table.o > log 2>&1 ||
		fail "$assembler: table.S of $table"
	# A Windows program: .exe, and the compiler's runtime linked in, which
	# Wine would not find.
	local program=consumer link=()
	[[ $cc != *mingw32* ]] || program=consumer.exe link=(-static)
	"$cc" words.o bound.o main.o table.o "${link[@]}" -o $program > log 2>&1 ||
		fail "$cc: linking the consumer of $table"
	"$@" ./$program | tr -d '\r' > out.txt || fail "running the consumer of $table"
}

# Every table, built by each compiler given and run through RUN, prints
# its bound and its words.
every_table() {
	local compilers=$1
	shift
	local blob order depth cc lang assembler
	for blob in "${blobs[@]}"; do
		for order in "" --big-endian; do
			for depth in "" "--depth 3000"; do
				table="$blob.bin ${order:-(little-endian)} ${depth:-(no depth)}"
				make_table $blob $order $depth
				expected $blob.bin $order $depth > expected.txt
				for cc in $compilers; do
					lang=c
					assembler=$cc
					case $cc in
					*clang++) lang=c++ assembler=${cc%++} ;;
					*g++) lang=c++ assembler=${cc%g++}gcc ;;
					esac
					build_and_run "$cc" $lang "$assembler" "$@"
					cmp -s out.txt expected.txt || fail "$cc: the consumer of $table printed other words"
				done
			done
		done
	done
}

case $case in
native)
	compilers=()
	for c in gcc clang g++ clang++; do
		command -v "$c" > /dev/null && compilers+=("$c")
	done
	((${#compilers[@]})) || skip "no C or C++ compiler"
	every_table "${compilers[*]}"
	# The header on its own, as C11 and C++11.
	make_table odd
	for c in "${compilers[@]}"; do
		for lang in c c++; do
			std=c11
			[ $lang = c++ ] && std=c++11
			"$c" -x $lang -std=$std -Wall -Wextra -Wpedantic -Werror -fsyntax-only table.h > log 2>&1 ||
				fail "$c: the header on its own as $lang"
		done
	done
	# C's main and bound, C++'s words: one table for both languages.
	if command -v gcc > /dev/null && command -v g++ > /dev/null; then
		table="odd.bin, C and C++ together"
		expected odd.bin > expected.txt
		gcc -std=c11 -Wall -Wextra -Wpedantic -Werror -c main.c bound.c > log 2>&1 || fail "gcc: main.c, bound.c"
		g++ -x c++ -std=c++11 -Wall -Wextra -Wpedantic -Werror -c words.c > log 2>&1 || fail "g++: words.c"
		gcc -c table.S -o table.o > log 2>&1 || fail "gcc: table.S"
		g++ main.o bound.o words.o table.o -o consumer > log 2>&1 || fail "linking C and C++"
		./consumer > out.txt
		cmp -s out.txt expected.txt || fail "the C and C++ consumer printed other words"
	fi
	;;

windows)
	command -v wine > /dev/null || skip "needs wine (Debian: wine, wine32:i386, wine64)"
	compilers=()
	for c in i686-w64-mingw32-gcc x86_64-w64-mingw32-gcc i686-w64-mingw32-g++ x86_64-w64-mingw32-g++; do
		command -v "$c" > /dev/null && compilers+=("$c")
	done
	((${#compilers[@]})) || skip "needs mingw-w64 (Debian: gcc-mingw-w64-i686, gcc-mingw-w64-x86-64)"
	# The build's own prefix, made once before the tests that need it: a
	# prefix made afresh for each run takes long and, under a loaded
	# machine, now and then fails a program's first start.
	[ -n "$wine_prefix" ] && [ -d "$wine_prefix" ] ||
		skip "needs the build's own Wine prefix, which a build with the Windows programs makes (the default one)"
	export WINEDEBUG=-all
	export WINEPREFIX=$wine_prefix
	# A blob of each kind is enough under Wine, which takes a second a run.
	blobs=(empty five odd)
	every_table "${compilers[*]}" wine
	;;

aarch64)
	for tool in aarch64-linux-gnu-gcc qemu-aarch64; do
		command -v $tool > /dev/null || skip "needs $tool (Debian: gcc-aarch64-linux-gnu, qemu-user)"
	done
	compilers=aarch64-linux-gnu-gcc
	command -v aarch64-linux-gnu-g++ > /dev/null && compilers+=" aarch64-linux-gnu-g++"
	every_table "$compilers" qemu-aarch64 -L /usr/aarch64-linux-gnu
	;;

arm)
	for tool in arm-none-eabi-gcc arm-none-eabi-nm arm-none-eabi-readelf; do
		command -v $tool > /dev/null || skip "needs $tool (Debian: gcc-arm-none-eabi, libnewlib-arm-none-eabi)"
	done
	[ -f "$(arm-none-eabi-gcc -print-file-name=nosys.specs)" ] || skip "needs nosys.specs (Debian: libnewlib-arm-none-eabi)"
	cat > firmware.c <<'EOF'
#include "table.h"
int main(void)
{
	return table[table_WORDS - 1];
}
EOF
	flags=(-mcpu=cortex-m3 -mthumb -O2)
	for blob in odd even five; do
		for order in "" --big-endian; do
			for depth in "" 3000; do
				table="$blob.bin ${order:-(little-endian)} ${depth:-(no depth)}"
				make_table $blob $order ${depth:+--depth $depth}
				arm-none-eabi-gcc "${flags[@]}" -std=c11 -Wall -Wextra -Wpedantic -Werror --specs=nosys.specs \
					firmware.c table.S -o firmware.elf > log 2>&1 || fail "arm-none-eabi-gcc: $table"
				# The symbol's bytes, where its section puts them in the file.
				read -r address size < <(arm-none-eabi-nm -S firmware.elf | awk '$4 == "table" { print $1, $2 }')
				[ -n "${address:-}" ] || fail "no symbol table in the image of $table"
				index=$(arm-none-eabi-readelf -sW firmware.elf | awk '$8 == "table" { print $7 }')
				read -r section at offset section_flags < <(arm-none-eabi-readelf -SW firmware.elf |
					sed 's/^ *\[ *\([0-9]*\)\]/\1/' | awk -v i="$index" '$1 == i { print $2, $4, $5, $8 }')
				[[ $section_flags != *W* && $section_flags != *X* ]] || fail "$table: in $section, flags $section_flags"
				start=$((0x$offset + 0x$address - 0x$at))
				image little $blob.bin $order ${depth:+--depth $depth} > image.bin
				[ $((0x$size)) = "$(stat -c %s image.bin)" ] || fail "$table: the symbol's size is $((0x$size))"
				cmp -s image.bin <(tail -c +$((start + 1)) firmware.elf | head -c $((0x$size))) ||
					fail "$table: the image holds other bytes at the symbol"
			done
		done
	done
	;;

sections)
	command -v gcc > /dev/null && command -v readelf > /dev/null || skip "needs gcc and readelf"
	for order in "" --big-endian; do
		make_table odd $order
		image little odd.bin $order > little.bin
		for assembler in gcc clang; do
			command -v $assembler > /dev/null || continue
			what="$assembler ${order:-(little-endian)}"
			$assembler -c table.S -o table.o > log 2>&1 || fail "$what: table.S"
			readelf -SW table.o | sed 's/^ *\[ *\([0-9]*\)\]/\1/' > sections.txt
			read -r type flags align < <(awk '$2 == ".rodata.table" { print $3, $8, $NF }' sections.txt)
			[ "${type:-}" = PROGBITS ] && [ "$flags" = A ] || fail "$what: .rodata.table is '${type:-} $flags'"
			((align >= 4)) || fail "$what: .rodata.table aligned to $align"
			# No flags: one field fewer.
			[ "$(awk '$2 == ".note.GNU-stack" { print $3, NF }' sections.txt)" = "PROGBITS 10" ] ||
				fail "$what: no .note.GNU-stack, or one with flags"
			readelf -sW table.o | awk '$8 == "table" { print $3, $4, $5 }' > symbol.txt
			[ "$(cat symbol.txt)" = "4098 OBJECT GLOBAL" ] || fail "$what: the symbol is $(cat symbol.txt)"
			objcopy -O binary --only-section=.rodata.table table.o data.bin
			cmp -s data.bin little.bin || fail "$what: .rodata.table holds other bytes"
		done
	done
	# COFF: .rdata, read-only; the symbol _table for i686, table for x86-64.
	for triple in i686-w64-mingw32 x86_64-w64-mingw32; do
		command -v $triple-gcc > /dev/null || continue
		make_table five --big-endian
		$triple-gcc -c table.S -o table.o > log 2>&1 || fail "$triple-gcc: table.S"
		symbol=table
		[ $triple = i686-w64-mingw32 ] && symbol=_table
		# Each tool's whole output first: grep -q would leave a pipe early.
		symbols=$($triple-nm table.o)
		grep -qx "0* R $symbol" <<< "$symbols" || fail "$triple: no read-only symbol $symbol: $symbols"
		sections=$($triple-objdump -h table.o)
		[[ $(grep -A1 ' \.rdata ' <<< "$sections") == *READONLY* ]] || fail "$triple: .rdata is writable"
		$triple-objcopy -O binary --only-section=.rdata table.o data.bin
		cmp -s <(head -c 6 data.bin) <(image little five.bin --big-endian) || fail "$triple: .rdata holds other bytes"
	done
	# Mach-O: __TEXT,__const, _table, as Clang makes it for macOS.
	if command -v clang > /dev/null && command -v llvm-objdump > /dev/null && command -v llvm-nm > /dev/null; then
		make_table odd
		for target in x86_64-apple-macos10.15 arm64-apple-macos11; do
			clang --target=$target -c table.S -o table.o > log 2>&1 || fail "clang for $target: table.S"
			symbols=$(llvm-nm -m table.o)
			grep -q '(__TEXT,__const) external _table$' <<< "$symbols" ||
				fail "$target: no _table in __TEXT,__const: $symbols"
			read -r size offset < <(llvm-readobj --sections table.o |
				awk '/Name: __const/ { found = 1 } found && /Size:/ { size = $2 } found && /Offset:/ { print size, $2; exit }')
			[ $((size)) = 4098 ] || fail "$target: __TEXT,__const is ${size:-none} bytes"
			cmp -s <(tail -c +$((offset + 1)) table.o | head -c 4098) <(image little odd.bin) ||
				fail "$target: __TEXT,__const holds other bytes"
		done
	fi
	;;

refused)
	command -v gcc > /dev/null || skip "needs gcc"
	assemblers=(gcc)
	command -v clang > /dev/null && assemblers+=(clang)
	make_table five
	for assembler in "${assemblers[@]}"; do
		# A compiler that tells no byte order: no word is laid out.
		if $assembler -U__BYTE_ORDER__ -c table.S -o table.o > log 2>&1; then
			fail "$assembler: a table built with no byte order told"
		fi
		grep -q 'table: the compiler tells no byte order of its target' log || fail "$assembler: no #error"
		# Nor any prefix of its symbols.
		if $assembler -U__USER_LABEL_PREFIX__ -c table.S -o table.o > log 2>&1; then
			fail "$assembler: a table built with no prefix told"
		fi
		grep -q 'or no prefix of its symbols' log || fail "$assembler: no #error without a prefix"
		# Not preprocessed.
		if $assembler -x assembler -c table.S -o table.o > log 2>&1; then
			fail "$assembler: a source that was not preprocessed was assembled"
		fi
		grep -q 'table: this source must be preprocessed' log || fail "$assembler: no line for a .s"
		# The input's length changed since the source was made.
		cp five.bin kept.bin
		printf 'x' >> five.bin
		if $assembler -c table.S -o table.o > log 2>&1; then
			fail "$assembler: a table of an input whose length changed"
		fi
		grep -q 'table: the file .incbin took is not the 5-byte input this source was made from' log ||
			fail "$assembler: no line for a changed input"
		mv kept.bin five.bin
	done
	# A big-endian target without the swapped words beside the source.
	if command -v s390x-linux-gnu-gcc > /dev/null; then
		rm table.S.swapped
		if s390x-linux-gnu-gcc -c table.S -o table.o > log 2>&1; then
			fail "s390x: a table without its swapped words"
		fi
		grep -q 'table.S.swapped' log || fail "s390x: the line does not name the swapped words"
	fi
	;;

paths)
	command -v gcc > /dev/null && command -v objcopy > /dev/null || skip "needs gcc and objcopy"
	odd_folder=$'blobs with "quotes", a \\, a ?, $HOME, \xc3\xa9'
	mkdir -p "$odd_folder" out elsewhere
	cp five.bin "$odd_folder/in ?? 'x'.bin"
	"$listing" --asm table -- "$odd_folder/in ?? 'x'.bin" out/table.S > log 2>&1 || fail "listing a path of every kind"
	image little five.bin > little.bin
	image big five.bin > big.bin
	# From the folder the program ran in: the name as given.
	gcc -c out/table.S -o table.o > log 2>&1 || fail "gcc from the folder the program ran in"
	objcopy -O binary --only-section=.rodata.table table.o data.bin
	cmp -s data.bin little.bin || fail "the table from the folder the program ran in holds other bytes"
	# From another folder, that one given with -I.
	(cd elsewhere && gcc -I.. -c ../out/table.S -o ../table.o) > log 2>&1 || fail "gcc from another folder with -I"
	objcopy -O binary --only-section=.rodata.table table.o data.bin
	cmp -s data.bin little.bin || fail "the table assembled with -I holds other bytes"
	# The swapped words are found beside the source, from any folder.
	if command -v s390x-linux-gnu-gcc > /dev/null; then
		(cd elsewhere && s390x-linux-gnu-gcc -c ../out/table.S -o ../table.o -I..) > log 2>&1 ||
			fail "s390x-linux-gnu-gcc from another folder"
		# The section may be padded past the table to its alignment.
		s390x-linux-gnu-objcopy -O binary --only-section=.rodata.table table.o data.bin
		cmp -s <(head -c "$(stat -c %s big.bin)" data.bin) big.bin || fail "the big-endian table holds other bytes"
	fi
	;;

make | ninja)
	command -v $case > /dev/null || skip "needs $case"
	command -v cc > /dev/null || skip "needs cc"
	cp odd.bin table.bin
	if [ $case = make ]; then
		# As the README has them, and the consumer's three files (">" for
		# a recipe's tab, which the here-document would take).
		sed 's/^>/\t/' > Makefile <<-'EOF'
			consumer: main.c words.c bound.c tables/table.o
			>$(CC) -Itables -o $@ main.c words.c bound.c tables/table.o

			tables/%.S tables/%.h: %.bin
			>@mkdir -p $(@D)
			>$(LISTING) --asm $* --header tables/$*.h -- $< tables/$*.S

			tables/%.o: tables/%.S
			>$(CC) -MD -c -o $@ $<

			-include tables/table.d
			.SECONDARY:
		EOF
		run_build() { make LISTING="$listing" > log 2>&1; }
	else
		cat > build.ninja <<-EOF
			rule listing
			  command = $listing --asm table --header tables/table.h -- \$in tables/table.S
			rule assemble
			  command = cc -MD -MF \$out.d -c -o \$out \$in
			  depfile = \$out.d
			  deps = gcc
			rule compile
			  command = cc -Itables -MD -MF \$out.d -c -o \$out \$in
			  depfile = \$out.d
			  deps = gcc
			rule link
			  command = cc -o \$out \$in
			build tables/table.S tables/table.S.swapped tables/table.h: listing table.bin
			build tables/table.o: assemble tables/table.S
			build main.o: compile main.c || tables/table.h
			build words.o: compile words.c || tables/table.h
			build bound.o: compile bound.c || tables/table.h
			build consumer: link main.o words.o bound.o tables/table.o
		EOF
		run_build() { ninja > log 2>&1; }
	fi
	run_build || fail "the first $case build"
	./consumer > out.txt
	cmp -s out.txt <(expected table.bin) || fail "the first $case build's consumer printed other words"
	# What the compiler says the object was made from: the source alone.
	deps=$([ $case = make ] && cat tables/table.d || ninja -t deps tables/table.o)
	[[ $deps != *table.bin* ]] || fail "the object's list names the input: $deps"
	head -c 4097 /dev/urandom > table.bin
	until [[ table.bin -nt tables/table.S ]]; do touch table.bin; done
	run_build || fail "the $case build after the input changed"
	./consumer > out.txt
	cmp -s out.txt <(expected table.bin) || fail "$case: the consumer did not take the input's new words"
	run_build || fail "the $case build with nothing changed"
	if [ $case = make ]; then
		grep -q "is up to date" log || fail "a make with nothing changed did more: $(cat log)"
	else
		grep -q "no work to do" log || fail "a ninja with nothing changed did more: $(cat log)"
	fi
	;;

*)
	echo "unknown case: $case" >&2
	exit 2
	;;
esac
echo "$case: passed"
