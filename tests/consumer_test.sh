#!/usr/bin/env bash
# Projects that use the CMake package as installed: each case installs this
# build into a prefix of its own, then configures and builds a consumer
# project in a fresh folder whose paths are over 120 bytes long and hold
# blanks, and checks the listings and the programs built from them.
#   consumer_test.sh BUILD_DIR SOURCE_DIR VERSION CASE [GENERATOR]
# CASE: listing, options, failure, refusal, targets, asm, asm-cross, cross,
# version, example, make-example, meson-example, package-source, or
# source-fetch or
# source-subdir (bytepack from its source; GENERATOR: native, aarch64,
# aarch64-c, debug-make, debug-ninja or install). Exit status 77: skipped.
set -euo pipefail
build_tree=$1
source_tree=$2
version=$3
case=$4
generator=${5:-Unix Makefiles}

# The checks use GNU od's --endian, GNU stat's -c and GNU sed's \r, which
# macOS and the BSDs lack.
if ! od -An -tx2 --endian=little /dev/null > /dev/null 2>&1 || ! stat -c %i / > /dev/null 2>&1 ||
	[ "$(echo x | sed 's/x/\r/')" != $'\r' ]; then
	echo "skipped: needs GNU od (--endian), stat (-c) and sed (\\r)"
	exit 77
fi

# How the pending files' names end, from the rules the program and the
# package share.
suffix=$(sed -n 's/^set(BYTEPACK_PENDING_SUFFIX "\(.*\)")$/\1/p' "$source_tree/cmake/bytepack-rules.cmake")
[ -n "$suffix" ] || { echo "no pending suffix in cmake/bytepack-rules.cmake" >&2; exit 1; }

scratch=$(mktemp -d)
# KEEP=1 leaves the folder for a look after a failure.
[ -n "${KEEP:-}" ] || trap 'rm -rf "$scratch"' EXIT
deep="$scratch/a consumer project, several folders down/each of them with blanks in its name/as a CI job's folder has"
prefix="$deep/installed bytepack"
src="$deep/the source folder"
bin="$deep/the build folder, away from the source"
log="$scratch/log"
((${#src} > 120 && ${#bin} > 120)) || { echo "the test's paths are too short" >&2; exit 1; }
# Staged under DESTDIR, as a packager installs: the build tree's list of
# what it installed, for its uninstall target, stays the user's own.
DESTDIR="$deep" cmake --install "$build_tree" --prefix "/installed bytepack" > "$log"

fail() {
	echo "FAILED: $*" >&2
	if [ -s "$log" ]; then
		echo "--- the last command's output:" >&2
		tail -n 60 "$log" >&2
	fi
	exit 1
}

# The input's 16-bit words, as od(1) reads them: little-endian (or, with
# a second argument, big), an odd last byte as if a zero byte followed it.
words() {
	od -An -v -tx2 --endian="${2:-little}" "$1" | tr -s ' ' '\n' | sed '/^$/d'
}

# Checks that the listing is the input's words (big-endian with a third
# argument) as 0xhhhh, lines ended by CR LF.
check_listing() {
	[ -f "$2" ] || fail "no listing at $2"
	cmp -s "$2" <(words "$1" ${3:+big} | sed 's/.*/0x&,\r/') || fail "$2 is not the listing of $1"
}

# What a program of tests/table_consumer prints for the table of INPUT
# (big-endian with ORDER big, filled to DEPTH words): the bound, then the
# words, an odd last byte as if a zero byte followed it.
table_output() {
	local size words total
	size=$(stat -c %s "$1")
	words=$((size / 2 + size % 2))
	total=$((${3:-0} > words ? ${3:-0} : words))
	echo "$total"
	{ cat "$1"; [ $((size % 2)) = 0 ] || printf '\0'; } | od -An -v -tx2 --endian="${2:-little}" |
		tr -s ' ' '\n' | sed '/^$/d'
	for ((i = words; i < total; i++)); do echo 0000; done
}

# Checks that a built program prints the input's words.
check_program() {
	cmp -s <("$bin/$1") <(words "$2") || fail "$1 does not hold the words of $2"
}

# An odd number of random bytes, with CR LF and Ctrl+Z among them.
random_input() {
	head -c "$2" /dev/urandom > "$1"
	printf '\r\n\032' >> "$1"
}

configure_only() {
	cmake -S "$src" -B "$bin" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" "$@" > "$log" 2>&1
}

configure() {
	configure_only "$@" || fail "configuring the consumer"
	# The package found is the one installed for this test.
	grep -qxF "bytepack_DIR:PATH=$prefix/share/cmake/bytepack" "$bin/CMakeCache.txt" ||
		fail "the consumer found another bytepack: $(grep bytepack_DIR "$bin/CMakeCache.txt")"
}

build() {
	cmake --build "$bin" > "$log" 2>&1
}

# True when the last command's output says TEXT, however CMake wrapped it.
log_says() {
	# Read whole first: grep -q leaving early would end tr by SIGPIPE, which
	# pipefail takes for a failure.
	local said
	said=$(tr -s ' \n' '  ' < "$log")
	grep -qF -- "$(printf '%s' "$1" | tr -s ' \n' '  ')" <<< "$said"
}

# Identity and modification time: a listing made again is a new file.
stamp() {
	stat -c '%i %y' "$1"
}

# Sets the file's time past the listing's, whatever the clock's step.
make_newer() {
	until [[ $1 -nt $2 ]]; do touch "$1"; done
}

# The example's program, built in a consumer of the test's own.
consumer_source() {
	mkdir -p "$src"
	cp "$source_tree/examples/c-array/show_words.c" "$src/"
}

# Intel HEX and a VHDL package made by an FPGA build's custom targets,
# which compile nothing, by the keywords IHEX and VHDL <name> of the rules
# the program shares: each the program's own bytes for the same options,
# made again when the input changes; IHEX with MIF, and a VHDL name the
# program refuses (a reserved word in any case, no identifier), stop
# configuring in the program's words.
fpga_memories() {
	if ! grep -q BYTEPACK_FLAG_KEYWORDS "$prefix/share/cmake/bytepack/bytepack-functions.cmake"; then
		echo "skipped: this package's bytepack_add_listing() takes the keywords of a list of its own," \
			"not those of bytepack-rules.cmake, where IHEX and VHDL are"
		exit 77
	fi
	mkdir -p "$src"
	random_input "$src/rom image.bin" 3001
	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES NONE)
		find_package(bytepack $version REQUIRED)
		add_custom_target(quartus_rom ALL)
		bytepack_add_listing(quartus_rom "rom image.bin" memories/rom.hex IHEX BIG_ENDIAN LF DEPTH 70000)
		add_custom_target(simulation ALL)
		bytepack_add_listing(simulation "rom image.bin" "vhdl/boot rom_pkg.vhd" VHDL Boot_ROM)
	EOF
	hex="$bin/memories/rom.hex"
	vhdl="$bin/vhdl/boot rom_pkg.vhd"
	configure
	for round in first second; do
		build || fail "the $round build of the custom targets"
		cmp -s "$hex" <("$prefix/bin/bytepack-listing" --ihex --big-endian --lf --depth 70000 "$src/rom image.bin" -) ||
			fail "rom.hex is not the program's Intel HEX of the input ($round build)"
		grep -qx ':020000040001F9' "$hex" || fail "rom.hex has no address record past 64 Ki words"
		[ "$(tail -n 1 "$hex")" = ':00000001FF' ] || fail "rom.hex does not end with its end-of-file record"
		cmp -s "$vhdl" <("$prefix/bin/bytepack-listing" --vhdl Boot_ROM "$src/rom image.bin" -) ||
			fail "the VHDL package is not the program's for the input ($round build)"
		grep -qx $'package Boot_ROM_pkg is\r' "$vhdl" || fail "the VHDL package is not Boot_ROM_pkg"
		random_input "$src/rom image.bin" 99
		make_newer "$src/rom image.bin" "$hex"
		make_newer "$src/rom image.bin" "$vhdl"
	done
	if command -v ghdl > /dev/null; then
		mkdir -p "$scratch/ghdl"
		(cd "$scratch/ghdl" && ghdl -a --std=93c "$vhdl") > "$log" 2>&1 || fail "GHDL does not take the package"
	fi

	while IFS='|' read -r given said <&3; do
		cat > "$src/CMakeLists.txt" <<-EOF
			cmake_minimum_required(VERSION 3.20)
			project(consumer LANGUAGES NONE)
			find_package(bytepack $version REQUIRED)
			add_custom_target(rom ALL)
			bytepack_add_listing(rom "rom image.bin" rom.out $given)
		EOF
		rm -rf "$bin"
		if configure_only; then fail "configured: $given"; fi
		log_says "bytepack_add_listing: $said" || fail "configuring with $given did not say: $said"
	done 3<<-'EOF'
		IHEX MIF|MIF and IHEX cannot be given together
		VHDL rom COE|COE and VHDL cannot be given together
		VHDL signal|VHDL "signal": it is a reserved word of VHDL
		VHDL End|VHDL "End": it is a reserved word of VHDL
		VHDL rom_|VHDL "rom_": it must be a VHDL name: an ASCII letter, then letters, digits and underscores, never two together nor one last
	EOF
	# The program says the same, of its options.
	"$prefix/bin/bytepack-listing" --vhdl End "$src/rom image.bin" "$scratch/rom.out" 2> "$log" && fail "the program took VHDL's end"
	log_says "bytepack-listing: --vhdl 'End': it is a reserved word of VHDL" || fail "the program did not say why"
}

case $case in
listing)
	# Three programs: a listing named relative to the source and binary
	# folders; the same listing named absolute, from another folder, for a
	# second program; a listing of an input that the build makes (as
	# objcopy would), with the same name, in a folder the build must create. (The other folder's name has no blank:
	# GCC writes an object's path with a blank unescaped into its list of
	# headers, which Ninja then misreads, and so misses every header of it.)
	consumer_source
	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES C)
		find_package(bytepack $version REQUIRED)
		add_executable(show_words show_words.c)
		bytepack_add_listing(show_words "firmware image.bin" firmware.txt)
		add_custom_command(OUTPUT "odd image.bin"
		  COMMAND \${CMAKE_COMMAND} -E copy "\${CMAKE_CURRENT_SOURCE_DIR}/odd image.bin" "odd image.bin"
		  DEPENDS "\${CMAKE_CURRENT_SOURCE_DIR}/odd image.bin" VERBATIM)
		add_executable(show_odd show_words.c)
		bytepack_add_listing(show_odd "\${CMAKE_CURRENT_BINARY_DIR}/odd image.bin" "odd words/firmware.txt")
		add_subdirectory(second_program)
	EOF
	mkdir "$src/second_program"
	cat > "$src/second_program/CMakeLists.txt" <<-'EOF'
		add_executable(show_words_too ../show_words.c)
		set_target_properties(show_words_too PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
		bytepack_add_listing(show_words_too "${PROJECT_SOURCE_DIR}/firmware image.bin"
		  "${PROJECT_BINARY_DIR}/firmware.txt")
	EOF
	random_input "$src/firmware image.bin" 4095
	random_input "$src/odd image.bin" 10
	listing="$bin/firmware.txt"
	odd="$bin/odd words/firmware.txt"
	configure
	build || fail "the first build"
	check_listing "$src/firmware image.bin" "$listing"
	check_listing "$src/odd image.bin" "$odd"
	check_program show_words "$src/firmware image.bin"
	check_program show_words_too "$src/firmware image.bin"
	check_program show_odd "$src/odd image.bin"
	[ "$(ls -A "$bin/odd words")" = firmware.txt ] || fail "more than the listing in its folder: $(ls -A "$bin/odd words")"

	# Nothing changed: no listing is made again, also after the project is
	# configured again.
	before=$(stamp "$listing")
	before_odd=$(stamp "$odd")
	build || fail "the second build"
	[ "$(stamp "$listing")" = "$before" ] || fail "a build with nothing changed made the listing again"
	touch "$src/CMakeLists.txt"
	build || fail "the build after CMakeLists.txt changed"
	grep -q 'Configuring done' "$log" || fail "the project was not configured again"
	[ "$(stamp "$listing")" = "$before" ] || fail "configuring again made the listing again"
	[ "$(stamp "$odd")" = "$before_odd" ] || fail "configuring again made the other listing again"

	# A changed input: its listing is made again, and both its programs
	# built again; the other listing stays.
	random_input "$src/firmware image.bin" 299
	make_newer "$src/firmware image.bin" "$listing"
	build || fail "the build after the input changed"
	check_listing "$src/firmware image.bin" "$listing"
	check_program show_words "$src/firmware image.bin"
	check_program show_words_too "$src/firmware image.bin"
	[ "$(stamp "$odd")" = "$before_odd" ] || fail "a change of one input made the other listing again"

	# A changed program: every listing is made again.
	before=$(stamp "$listing")
	make_newer "$prefix/bin/bytepack-listing" "$listing"
	make_newer "$prefix/bin/bytepack-listing" "$odd"
	build || fail "the build after the program changed"
	[ "$(stamp "$listing")" != "$before" ] || fail "a new program did not make the listing again"
	[ "$(stamp "$odd")" != "$before_odd" ] || fail "a new program did not make the other listing again"
	check_listing "$src/firmware image.bin" "$listing"
	check_listing "$src/odd image.bin" "$odd"
	;;

options)
	# Word tables: a declared big-endian table included at file scope, and
	# bare words with LF line ends, from one blob; a changed option makes
	# its listing again (the Makefile generators too, which look at no
	# command line) and leaves the other; an odd blob with EVEN fails the
	# build with the program's line; an unknown keyword stops configuring,
	# naming it, and so does one output given other options by a second
	# call.
	mkdir -p "$src"
	cat > "$src/show_table.c" <<-'EOF'
		#include <stdio.h>
		#include "table.h"
		int main(void)
		{
			size_t i;
			for (i = 0; i < sizeof table / sizeof table[0]; ++i)
				printf("%04x\n", table[i]);
			return 0;
		}
	EOF
	declare_options() {
		cat > "$src/CMakeLists.txt" <<-EOF
			cmake_minimum_required(VERSION 3.20)
			project(consumer LANGUAGES C)
			find_package(bytepack $version REQUIRED)
			add_executable(show_table show_table.c)
			bytepack_add_listing(show_table "firmware image.bin" table.h $1 DECLARE
			  "__attribute__((section(\".rodata.table\"), aligned(4))) static const uint16_t table[]")
			bytepack_add_listing(show_table "firmware image.bin" "bare words.txt" BARE LF $2)
		EOF
	}
	declare_options BIG_ENDIAN ""
	random_input "$src/firmware image.bin" 4095
	configure
	build || fail "the first build"
	cmp -s <("$bin/show_table") <(words "$src/firmware image.bin" big) ||
		fail "show_table does not hold the big-endian words of the blob"
	cmp -s "$bin/bare words.txt" <(words "$src/firmware image.bin") || fail "bare words.txt is not the bare words"
	before=$(stamp "$bin/table.h")
	before_bare=$(stamp "$bin/bare words.txt")
	build || fail "the second build"
	[ "$(stamp "$bin/table.h")" = "$before" ] || fail "a build with nothing changed made the table again"

	declare_options "" ""
	build || fail "the build after an option changed"
	[ "$(stamp "$bin/table.h")" != "$before" ] || fail "a changed option did not make the table again"
	cmp -s <("$bin/show_table") <(words "$src/firmware image.bin") ||
		fail "show_table does not hold the little-endian words of the blob"
	[ "$(stamp "$bin/bare words.txt")" = "$before_bare" ] || fail "a changed option of one listing made the other again"

	random_input "$src/firmware image.bin" 4094
	declare_options "" EVEN
	if build; then fail "an odd blob with EVEN built"; fi
	log_says "bytepack-listing: cannot list input '$src/firmware image.bin': its length is odd (4097 bytes)" ||
		fail "the build log does not say why the odd blob failed"

	# The table as one string literal: the same words.
	random_input "$src/firmware image.bin" 4094
	declare_options "STRING" ""
	configure
	build || fail "the build of the string form"
	grep -q '^u"\\x' "$bin/table.h" || fail "table.h holds no string literal"
	cmp -s <("$bin/show_table") <(words "$src/firmware image.bin") ||
		fail "show_table does not hold the words of the blob as a string literal"

	# The FPGA memories, filled to a depth; the build makes them again
	# when the depth changes.
	memories() {
		cat > "$src/CMakeLists.txt" <<-EOF
			cmake_minimum_required(VERSION 3.20)
			project(consumer LANGUAGES C)
			find_package(bytepack $version REQUIRED)
			add_executable(show_table show_table.c)
			bytepack_add_listing(show_table "firmware image.bin" table.h DECLARE "static const uint16_t table[]")
			bytepack_add_listing(show_table "firmware image.bin" rom.mif MIF BIG_ENDIAN DEPTH $1)
			bytepack_add_listing(show_table "firmware image.bin" rom.coe COE LF DEPTH $1)
		EOF
	}
	memories 4096
	configure
	build || fail "the build of the memory files"
	grep -q $'^DEPTH=4096;\r$' "$bin/rom.mif" || fail "rom.mif is no memory of 4096 words"
	grep -q $'^\t\\[801..fff\\] : 0000;\r$' "$bin/rom.mif" || fail "rom.mif does not fill its depth"
	[ "$(head -n 1 "$bin/rom.coe")" = "memory_initialization_radix=16;" ] || fail "rom.coe has no radix first"
	[ "$(grep -c '^[0-9a-f]\{4\}[,;]$' "$bin/rom.coe")" = 4096 ] || fail "rom.coe does not hold 4096 words"
	[ "$(tail -n 1 "$bin/rom.coe")" = "0000;" ] || fail "rom.coe does not end its words with ';'"
	before=$(stamp "$bin/rom.mif")
	memories 0x2000
	build || fail "the build after the depth changed"
	[ "$(stamp "$bin/rom.mif")" != "$before" ] || fail "a changed depth did not make the MIF again"
	grep -q $'^DEPTH=8192;\r$' "$bin/rom.mif" || fail "rom.mif is no memory of 8192 words"

	declare_options "WIDE" ""
	if configure_only; then fail "an unknown keyword was taken"; fi
	log_says "unknown keyword WIDE" || fail "configuring did not name the unknown keyword"

	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES C)
		find_package(bytepack $version REQUIRED)
		add_executable(show_table show_table.c)
		bytepack_add_listing(show_table "firmware image.bin" table.h STRING)
	EOF
	if configure_only; then fail "STRING without DECLARE was configured"; fi
	log_says "STRING needs DECLARE" || fail "configuring did not say that STRING needs DECLARE"

	# The keywords' refusals, each in the program's words, and the program's
	# own line for the same call (its options after the names, so that one
	# can come last): the arguments left to right (an unknown keyword, a
	# value keyword last or given twice, a value it cannot take, an empty one
	# among them), then two forms, then what a keyword needs. Each row: the
	# keywords, what configuring says after "bytepack_add_listing: ", the
	# program's options as the shell reads them, and its line after
	# "bytepack-listing: ". A depth the program might take is run under a
	# file-size limit.
	max=1024819115206086200
	faults=0
	while IFS='|' read -r keywords said options told <&3; do
		cat > "$src/CMakeLists.txt" <<-EOF
			cmake_minimum_required(VERSION 3.20)
			project(consumer LANGUAGES C)
			find_package(bytepack $version REQUIRED)
			add_executable(show_table show_table.c)
			bytepack_add_listing(show_table "firmware image.bin" rom.txt $keywords)
		EOF
		if configure_only; then
			echo "FAILED: $keywords was configured" >&2
			faults=$((faults + 1))
		elif ! log_says "bytepack_add_listing: ${said//@max@/$max}"; then
			echo "FAILED: configuring with $keywords did not say: ${said//@max@/$max}" >&2
			tail -n 8 "$log" >&2
			faults=$((faults + 1))
		fi
		eval "set -- $options"
		status=0
		(ulimit -f 64; exec "$prefix/bin/bytepack-listing" "$src/firmware image.bin" "$scratch/t.txt" "$@") \
			2> "$log" || status=$?
		if [ "$status" != 2 ] || [ "$(head -n 1 "$log")" != "bytepack-listing: ${told//@max@/$max}" ]; then
			echo "FAILED: the program with $options (status $status) did not say: ${told//@max@/$max}" >&2
			head -n 1 "$log" >&2
			faults=$((faults + 1))
		fi
	done 3<<-'EOF'
		WIDE|unknown keyword WIDE; it takes|--wide|unknown option '--wide'
		MIF DEPTH|DEPTH needs a number of words|--mif --depth|option '--depth' needs a number of words
		DECLARE|DECLARE needs a declaration|--declare|option '--declare' needs a declaration
		COE DEPTH 4 DEPTH 5|DEPTH given twice|--coe --depth 4 --depth 5|option '--depth' given twice
		DECLARE "a[]" LF DECLARE "b[]"|DECLARE given twice|--declare 'a[]' --lf --declare 'b[]'|option '--declare' given twice
		MIF MIF LF LF COE|MIF and COE cannot be given together|--mif --mif --lf --lf --coe|--mif and --coe cannot be given together
		MIF DEPTH "${UNSET_ROM_WORDS}"|DEPTH "": it must be a number of words from 1 to @max@|--mif --depth ''|--depth '': it must be a number of words from 1 to @max@
		DECLARE "${UNSET_DECL}"|DECLARE "": it must not be empty|--declare ''|--declare '': it must not be empty
		COE DEPTH 0|DEPTH "0": it must be a number of words from 1 to @max@|--coe --depth 0|--depth '0': it must be a number of words from 1 to @max@
		MIF DEPTH 64k|DEPTH "64k": it must be a number of words from 1 to @max@|--mif --depth 64k|--depth '64k': it must be a number of words from 1 to @max@
		MIF DEPTH -1|DEPTH "-1": it must be a number of words from 1 to @max@|--mif --depth -1|--depth '-1': it must be a number of words from 1 to @max@
		MIF DEPTH 1e3|DEPTH "1e3": it must be a number of words from 1 to @max@|--mif --depth 1e3|--depth '1e3': it must be a number of words from 1 to @max@
		MIF DEPTH 0x|DEPTH "0x": it must be a number of words from 1 to @max@|--mif --depth 0x|--depth '0x': it must be a number of words from 1 to @max@
		MIF DEPTH 0x00|DEPTH "0x00": it must be a number of words from 1 to @max@|--mif --depth 0x00|--depth '0x00': it must be a number of words from 1 to @max@
		MIF DEPTH " 40"|DEPTH " 40": it must be a number of words from 1 to @max@|--mif --depth ' 40'|--depth ' 40': it must be a number of words from 1 to @max@
		MIF DEPTH 1024819115206086201|DEPTH "1024819115206086201": it must be a number of words from 1 to @max@|--mif --depth 1024819115206086201|--depth '1024819115206086201': it must be a number of words from 1 to @max@
		MIF DEPTH 0001024819115206086201|DEPTH "0001024819115206086201": it must be a number of words from 1 to @max@|--mif --depth 0001024819115206086201|--depth '0001024819115206086201': it must be a number of words from 1 to @max@
		MIF DEPTH 9999999999999999999|DEPTH "9999999999999999999": it must be a number of words from 1 to @max@|--mif --depth 9999999999999999999|--depth '9999999999999999999': it must be a number of words from 1 to @max@
		MIF DEPTH 18446744073709551656|DEPTH "18446744073709551656": it must be a number of words from 1 to @max@|--mif --depth 18446744073709551656|--depth '18446744073709551656': it must be a number of words from 1 to @max@
		MIF DEPTH 0xE38E38E38E38E39|DEPTH "0xE38E38E38E38E39": it must be a number of words from 1 to @max@|--mif --depth 0xE38E38E38E38E39|--depth '0xE38E38E38E38E39': it must be a number of words from 1 to @max@
		MIF DEPTH 0x8000000000000028|DEPTH "0x8000000000000028": it must be a number of words from 1 to @max@|--mif --depth 0x8000000000000028|--depth '0x8000000000000028': it must be a number of words from 1 to @max@
		MIF DEPTH 0x10000000000000028|DEPTH "0x10000000000000028": it must be a number of words from 1 to @max@|--mif --depth 0x10000000000000028|--depth '0x10000000000000028': it must be a number of words from 1 to @max@
		MIF DEPTH MIF|DEPTH "MIF": it must be a number of words from 1 to @max@|--mif --depth --mif|--depth '--mif': it must be a number of words from 1 to @max@
		BARE MIF|BARE and MIF cannot be given together|--bare --mif|--bare and --mif cannot be given together
		DECLARE "t[]" BARE|BARE and DECLARE cannot be given together|--declare 't[]' --bare|--bare and --declare cannot be given together
		COE DECLARE "t[]" BARE MIF|BARE and DECLARE cannot be given together|--coe --declare 't[]' --bare --mif|--bare and --declare cannot be given together
		STRING|STRING needs DECLARE <decl>|--string|option '--string' needs --declare DECL
		STRING BARE MIF|BARE and MIF cannot be given together|--string --bare --mif|--bare and --mif cannot be given together
		STRING MIF COE DEPTH|DEPTH needs a number of words|--string --mif --coe --depth|option '--depth' needs a number of words
		STRING DEPTH 4 DEPTH 4|DEPTH given twice|--string --depth 4 --depth 4|option '--depth' given twice
		STRING DEPTH 0 WIDE|DEPTH "0": it must be a number of words from 1 to @max@|--string --depth 0 --wide|--depth '0': it must be a number of words from 1 to @max@
		STRING WIDE DEPTH 0|unknown keyword WIDE; it takes|--string --wide --depth 0|unknown option '--wide'
		DECLARE [==[t[] // x]==] DEPTH 0|DECLARE "t[] // x": it must hold no comment ('//' or '/*')|--declare 't[] // x' --depth 0|--declare 't[] // x': it must hold no comment ('//' or '/*')
		ASM 2x|ASM "2x": it must be a C identifier: a letter or '_', then letters, digits or '_'|--asm 2x|--asm '2x': it must be a C identifier: a letter or '_', then letters, digits or '_'
		ASM "${UNSET_NAME}"|ASM "": it must be a C identifier: a letter or '_', then letters, digits or '_'|--asm ''|--asm '': it must be a C identifier: a letter or '_', then letters, digits or '_'
		ASM class|ASM "class": it must be no keyword of C or C++|--asm class|--asm 'class': it must be no keyword of C or C++
		ASM t BARE|BARE and ASM cannot be given together|--asm t --bare|--bare and --asm cannot be given together
		ASM t VHDL t|VHDL and ASM cannot be given together|--asm t --vhdl t|--vhdl and --asm cannot be given together
		HEADER t.h|HEADER needs ASM <name> or DECLARE <decl>|--header t.h|option '--header' needs --asm NAME or --declare DECL
		ASM t HEADER -|HEADER "-": it must name a file, not standard output|--asm t --header -|--header '-': it must name a file, not standard output
		ASM t HEADER|HEADER needs a file name|--asm t --header|option '--header' needs a file name
		DECLARE "static const uint16_t t[]" HEADER t.h|DECLARE "static const uint16_t t[]": with HEADER it must not be static, since the header declares it to other files|--declare 'static const uint16_t t[]' --header t.h|--declare 'static const uint16_t t[]': with --header it must not be static, since the header declares it to other files
		HEADER t.h DECLARE "const uint16_t t[64]"|DECLARE "const uint16_t t[64]": with HEADER its bound must be [] after its name, which the header fills with the number of the words|--header t.h --declare 'const uint16_t t[64]'|--declare 'const uint16_t t[64]': with --header its bound must be [] after its name, which the header fills with the number of the words
		HEADER t.h DECLARE "const uint16_t (t)[]"|DECLARE "const uint16_t (t)[]": with HEADER its bound must be [] after its name, which the header fills with the number of the words|--header t.h --declare 'const uint16_t (t)[]'|--declare 'const uint16_t (t)[]': with --header its bound must be [] after its name, which the header fills with the number of the words
	EOF
	((faults == 0)) || fail "$faults of the refusals above were not as the program's"

	# Depths at the edges that both take: written otherwise (leading zeros,
	# hexadecimal of more than 16 digits, 0X), and the most, which is only
	# configured here (its memory file would be 9 EB).
	random_input "$src/firmware image.bin" 40
	for depth in 0x0000000000000000000000028 0X28 000000000000000000000000040; do
		memories "$depth"
		configure
		build || fail "the build with DEPTH $depth"
		grep -q $'^DEPTH=40;\r$' "$bin/rom.mif" || fail "DEPTH $depth made no memory of 40 words"
	done
	for depth in $max 0xe38e38e38e38e38 0x00000000000000000e38e38e38e38e38; do
		memories "$depth"
		configure_only || fail "DEPTH $depth, the most, was refused"
	done

	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES C)
		find_package(bytepack $version REQUIRED)
		add_executable(a show_table.c)
		add_executable(b show_table.c)
		bytepack_add_listing(a "firmware image.bin" table.h LF)
		bytepack_add_listing(b "firmware image.bin" table.h BIG_ENDIAN)
	EOF
	if configure_only; then fail "one output with two sets of options was configured"; fi
	log_says "bytepack_add_listing: $bin/table.h is made with other options already" ||
		fail "configuring did not say that table.h is made with other options"

	# A project whose one table is declared by $1.
	declared_project() {
		cat > "$src/CMakeLists.txt" <<-EOF
			cmake_minimum_required(VERSION 3.20)
			project(consumer LANGUAGES C)
			find_package(bytepack $version REQUIRED)
			add_executable(show_table show_table.c)
			bytepack_add_listing(show_table "firmware image.bin" table.h DECLARE [==[$1]==])
		EOF
	}
	# A declaration the program would refuse stops configuring, in the
	# program's own words, by the rules both read.
	refused=(
		"$(printf 'static const uint16_t\vtable[]')|it must be text, without control characters"
		"const uint16_t table[] // the boot table|it must hold no comment ('//' or '/*')"
		"#pragma once|it must be no preprocessor line ('#' first)"
		"const uint16_t table[] \\|it must hold no '\\'"
		"\\const uint16_t table[]|it must hold no '\\'"
		"$(printf 'const uint16_t t\xc3\xa9[]')|it must be ASCII text"
		"$(printf 'const uint16_t t\x80[]')|it must be ASCII text"
		"$(printf '\xff')|it must be ASCII text"
		"__attribute__((section(\".t))) const uint16_t table[]|it must close every string it opens"
		"const uint16_t table[sizeof '\"]|it must close every character literal it opens"
		"??=define X|it must hold no trigraph (two '?' in a row)"
		"%:define table_words 3|it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')"
	)
	for row in "${refused[@]}"; do
		decl=${row%|*}
		words=${row##*|}
		declared_project "$decl"
		if configure_only; then fail "the declaration '$decl' was configured"; fi
		log_says "$words" || fail "configuring did not refuse '$decl' with: $words"
		if "$prefix/bin/bytepack-listing" --declare "$decl" "$src/firmware image.bin" "$scratch/t.h" 2> "$log"; then
			fail "the program took the declaration '$decl'"
		fi
		log_says "$words" || fail "the program refused '$decl' otherwise: $(cat "$log")"
	done
	# And a declaration it takes is configured.
	for decl in "const uint16_t table[sizeof '\"']" "__attribute__((section(\".t<%%>\"))) const uint16_t table[]"; do
		declared_project "$decl"
		configure_only || fail "the declaration '$decl' was refused"
	done

	# The CMake function's verdict on each of these, one a line, is the
	# program's, word for word: every rule, the order of any two, and the
	# literals' edge cases. The function is asked directly, in one
	# configuring, each declaration handed over as its bytes' numbers.
	mirror="$scratch/mirror"
	mkdir -p "$mirror"
	declarations=()
	while IFS= read -r decl; do
		declarations+=("$decl")
		printf 'row %s\n' "$(printf '%s' "$decl" | od -An -v -tu1 | tr -s ' \n' '  ')"
	done > "$mirror/rows" <<'EOF'
static const uint16_t logo[]
const uint16_t t[sizeof '"']
__attribute__((section(".t"))) const uint16_t t[sizeof '"']
__attribute__((section("it's"))) const uint16_t t[]
__attribute__((section(" #t"))) const uint16_t t[]
__attribute__((section(".t<%%>%:<::>"))) const uint16_t t[]
const uint16_t t[sizeof '<%']
const uint16_t t[1'000]
const uint16_t t[0x1'0'0]
const uint16_t t[sizeof u8'a' + sizeof L'b']
__attribute__((section(R"(.raw)"))) extern const char16_t t[]
__attribute__((section(u8R"x(.r)x"))) extern const char16_t t[]
__attribute__((section(R"abcdefghijklmnop(.r)abcdefghijklmnop"))) extern const char16_t t[]
const std::array<::uint16_t, 4> t
[[gnu::aligned(4)]] const uint16_t t[]
const uint16_t t$[sizeof(char) ? 2 : 4]

 	 
 #define t
#define x <%
const uint16_t t[] // x
{ %:
??/ \
__attribute__((section(".a" ".b))) const uint16_t t[]
const uint16_t t[sizeof '"]
const uint16_t t[] '
const uint16_t t[1'a']
const uint16_t t['"'] "
"??
<% '
__attribute__((section(R"(")"))) extern const char16_t t[]
__attribute__((section(R"(a)b"))) extern const char16_t t[]
__attribute__((section(R".r"))) extern const char16_t t[]
__attribute__((section(R"a b(.r)a b"))) extern const char16_t t[]
__attribute__((section(R"abcdefghijklmnopq(.r)abcdefghijklmnopq"))) extern const char16_t t[]
$R"(x"
??=define X
__attribute__((section(".t??/"))) const uint16_t t[]
static void f(void) ??< ??> const uint16_t t[]
<% ??
%:define t_words 3
 	%:define t_words 3
const uint16_t t%:%:able[]
__attribute__((constructor)) static void f(void) <% if (__builtin_puts("injected")) <% %> %> const uint16_t t[]
const uint16_t t<::>
const uint16_t t<:4:>
const uint16_t t<:::>
const uint16_t t<::
const uint16_t t<:: x
__attribute__((section(".t")))%:
const uint16_t t['x'] <%
[[x::y(1'0 "')]] __attribute__((constructor)) static void f(void) <% if (__builtin_puts("injected")) <% %> %> [[x::y('" 2'0)]] const uint16_t t[]
__attribute__((aligned(1'6), section(".t<%"))) const uint16_t t[]
const uint16_t t[1e+'0 <% ']
EOF
	cat > "$mirror/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(mirror LANGUAGES NONE)
		find_package(bytepack $version REQUIRED)
		file(STRINGS rows rows)
		file(WRITE "\${CMAKE_BINARY_DIR}/verdicts" "")
		foreach(row IN LISTS rows)
		  string(REGEX MATCHALL "[0-9]+" codes "\${row}")
		  set(declaration "")
		  if(codes)
		    string(ASCII \${codes} declaration)
		  endif()
		  _bytepack_declaration_fault(fault "\${declaration}")
		  file(APPEND "\${CMAKE_BINARY_DIR}/verdicts" "\${fault}\n")
		endforeach()
	EOF
	cmake -S "$mirror" -B "$mirror/build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" > "$log" 2>&1 ||
		fail "configuring the declarations' table"
	mapfile -t verdicts < "$mirror/build/verdicts"
	((${#verdicts[@]} == ${#declarations[@]})) ||
		fail "${#verdicts[@]} verdicts of CMake's for ${#declarations[@]} declarations"
	for i in "${!declarations[@]}"; do
		decl=${declarations[i]}
		verdict=${verdicts[i]}
		if "$prefix/bin/bytepack-listing" --declare "$decl" "$src/firmware image.bin" "$scratch/t.h" 2> "$log"; then
			[ -z "$verdict" ] || fail "the program took '$decl', which CMake refuses: $verdict"
		else
			[ -n "$verdict" ] || fail "the program refused '$decl', which CMake takes: $(head -n 1 "$log")"
			[[ $(head -n 1 "$log") == *"': $verdict" ]] ||
				fail "the program refused '$decl' otherwise than CMake ($verdict): $(head -n 1 "$log")"
		fi
	done
	;;

failure)
	# Every failed conversion fails the build with a message that names the
	# input, the output and the reason, and leaves the listing of the last
	# good build exactly as it was; older than the input, it makes the next
	# build try again.
	consumer_source
	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES C)
		find_package(bytepack $version REQUIRED)
		add_executable(show_words show_words.c)
		bytepack_add_listing(show_words firmware.bin "listing folder/firmware.txt")
	EOF
	input="$src/firmware.bin"
	listing="$bin/listing folder/firmware.txt"
	random_input "$input" 999
	configure
	build || fail "the build of a good input"
	check_listing "$input" "$listing"
	cp "$listing" "$scratch/good listing"

	# Fails with its message, and leaves the last good listing as it was.
	# (The rule stays as it is: the Makefile generators remove the outputs
	# of a rule that configuring again changes.)
	expect_failure() {
		local why=$1
		shift
		if build; then fail "the build succeeded with $why"; fi
		cmp -s "$listing" "$scratch/good listing" || fail "the listing changed with $why"
		local text
		for text in "$@"; do
			grep -qF -- "$text" "$log" || fail "the build log with $why does not say: $text"
		done
	}

	# A folder: twice, since the next build must try again; the folder is
	# left as it was.
	rm "$input"
	mkdir "$input"
	echo kept > "$input/inside.bin"
	for attempt in first second; do
		expect_failure "a folder as the input ($attempt build)" \
			"bytepack-listing: cannot open input '$input': Is a directory"
	done
	[ "$(ls -A "$input")" = inside.bin ] && [ "$(cat "$input/inside.bin")" = kept ] ||
		fail "the folder named as the input was changed"
	rm -r "$input"

	# A missing input: the build tool stops at the missing file.
	expect_failure "a missing input" "$input"

	# The program's own failure, a read error, through a link.
	ln -s /proc/self/mem "$input"
	expect_failure "an input that cannot be read" \
		"bytepack-listing: cannot read input '$input': Input/output error"
	rm "$input"

	# A program killed midway leaves part of a listing in its pending file
	# beside the output: the output stays as it was, and the next build
	# removes that stale pending file.
	random_input "$input" 999
	program="$prefix/bin/bytepack-listing"
	mv "$program" "$scratch/bytepack-listing"
	cat > "$program" <<-EOF
		#!/bin/sh
		printf '0x1234,\r\n0x56' > "\$(dirname "\$3")/.\$(basename "\$3")$suffix"
		kill -KILL \$\$
	EOF
	chmod +x "$program"
	expect_failure "a program killed midway" "listing folder/firmware.txt"

	# With bytepack-listing and a good input again, the listing is made,
	# and nothing else is left in its folder.
	mv "$scratch/bytepack-listing" "$program"
	make_newer "$program" "$listing"
	build || fail "the build after the failures"
	check_listing "$input" "$listing"
	check_program show_words "$input"
	[ "$(ls -A "$bin/listing folder")" = firmware.txt ] ||
		fail "more than the listing in its folder: $(ls -A "$bin/listing folder")"
	;;

refusal)
	# The input named as the output never loses a byte: by the same path
	# it is refused when the project is configured; through a link (to the
	# source folder, from the build folder) bytepack-listing refuses it
	# whenever the rule runs (with Make that is once the program is newer
	# than the input, which the rule then takes for its listing). And the
	# Makefile generators take no '$' or '%' in a path, which make would
	# expand; Ninja takes them.
	consumer_source
	input="$src/firmware.bin"
	random_input "$input" 999
	cp "$input" "$scratch/firmware.bin"
	# The project lists $1 into $2 for show_words, and into $3 as well
	# when it is given.
	project() {
		cat > "$src/CMakeLists.txt" <<-EOF
			cmake_minimum_required(VERSION 3.20)
			project(consumer LANGUAGES C)
			find_package(bytepack $version REQUIRED)
			add_executable(show_words show_words.c)
			bytepack_add_listing(show_words $1 $2)
		EOF
		[ -z "${3:-}" ] || echo "bytepack_add_listing(show_words $1 $3)" >> "$src/CMakeLists.txt"
		rm -rf "$bin"
	}
	project firmware.bin '"${CMAKE_CURRENT_SOURCE_DIR}/firmware.bin"'
	if configure_only; then fail "the input as the output by its own path was configured"; fi
	log_says "bytepack_add_listing: $input is both the input and the output" ||
		fail "configuring did not say why"
	cmp -s "$input" "$scratch/firmware.bin" || fail "the input changed"

	project firmware.bin '"${CMAKE_CURRENT_BINARY_DIR}/sources/firmware.bin"'
	mkdir -p "$bin"
	ln -s "$src" "$bin/sources"
	configure
	build || true
	cmp -s "$input" "$scratch/firmware.bin" || fail "the first build changed the input through a link"
	make_newer "$prefix/bin/bytepack-listing" "$input"
	if build; then fail "the input named through a link was listed onto itself"; fi
	grep -qF "bytepack-listing: cannot write output '$bin/sources/firmware.bin': it is or may be the input" "$log" ||
		fail "the build did not say why"
	cmp -s "$input" "$scratch/firmware.bin" || fail "the input changed through a link"

	odd="$src/price \$1 at 50%.bin"
	cp "$input" "$odd"
	project '"price $1 at 50%.bin"' firmware.txt
	if [ "$generator" = Ninja ]; then
		configure
		build || fail "a path with \$ and % with Ninja"
		check_listing "$odd" "$bin/firmware.txt"
	else
		if configure_only; then fail "a path with \$ and % was configured for make"; fi
		log_says "cannot take '\$' or '%' in a path, as in $odd" || fail "configuring did not say why"
	fi

	# CMake takes no ';' in a path (it would split it in two), nor a '#' in
	# an output's: refused when the project is configured, naming the path.
	for names in '"fir;mware.bin" firmware.txt' 'firmware.bin "fir;mware.txt"' 'firmware.bin "fir#mware.txt"'; do
		eval "set -- $names"
		project "\"$1\"" "\"$2\""
		if configure_only; then fail "a path with ';' or '#' was configured: $names"; fi
		case $names in
		*'#'*) log_says "cannot take '#' in an output's path, as in $bin/$2" || fail "configuring did not say why: $names" ;;
		*'"fir;mware.bin"'*) log_says "cannot take ';' in a path, as in $src/$1" || fail "configuring did not say why: $names" ;;
		*) log_says "cannot take ';' in a path, as in $bin/$2" || fail "configuring did not say why: $names" ;;
		esac
	done
	# A '#' in an input's path is carried.
	cp "$input" "$src/fir#mware.bin"
	project '"fir#mware.bin"' firmware.txt
	configure
	build || fail "a '#' in the input's path"
	check_listing "$src/fir#mware.bin" "$bin/firmware.txt"

	# Output names of any length a folder entry takes: the listing's target
	# is named from a part of it, and each generator builds it.
	for length in 236 255; do
		long=$(printf 'o%.0s' $(seq "$length"))
		project firmware.bin firmware.txt "$long"
		configure
		build || fail "an output name of $length bytes"
		check_listing "$input" "$bin/$long"
	done

	# clean removes what a killed run left beside a listing, by the
	# program's own name for it, the long names' shortened one too: on
	# either side of where the name is shortened (240 and 241 bytes).
	for length in 13 240 241 242 255; do
		output=$(printf 'o%.0s' $(seq "$length"))
		project firmware.bin firmware.txt "$output"
		configure
		build || fail "the build of a good input"
		rm -f "$scratch/in.pipe"
		mkfifo "$scratch/in.pipe"
		# Held open here, the input never ends: the run waits for more
		# once it has written the first block's lines.
		exec 3<> "$scratch/in.pipe"
		"$prefix/bin/bytepack-listing" "$scratch/in.pipe" "$bin/$output" &
		listing=$!
		head -c 300000 /dev/urandom >&3
		for _ in $(seq 600); do
			left=$(ls -A "$bin" | grep -F -- "$suffix" || true)
			[ -z "$left" ] || break
			sleep 0.1
		done
		kill -KILL $listing
		wait $listing || true
		exec 3>&-
		[ -n "$left" ] && [ -s "$bin/$left" ] || fail "the killed run left no file beside $output"
		cmake --build "$bin" --target clean > "$log" 2>&1 || fail "clean"
		[ ! -e "$bin/$left" ] || fail "clean left a killed run's file, $left"
		[ ! -e "$bin/$output" ] || fail "clean left the listing"
	done
	;;

targets)
	# Every kind of target: a custom target of an FPGA build, which compiles
	# nothing, makes its memory file when it is built (here by ALL) and again
	# when the input changes, and one that is not built by ALL makes its
	# memory before the custom target that depends on it runs; an INTERFACE
	# library makes its listing when it is built, an executable that links
	# it finds the listing on its include path and waits for it, and the
	# library can be exported, without the build tree's folder. A
	# kind that cannot take a listing stops configuring, naming the target
	# and what works.
	mkdir -p "$src"
	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES C)
		find_package(bytepack $version REQUIRED)
		add_custom_target(rom ALL)
		bytepack_add_listing(rom "rom image.bin" "memories/rom.mif" MIF BIG_ENDIAN DEPTH 4096)
		add_custom_target(boot_memory)
		bytepack_add_listing(boot_memory "rom image.bin" boot.coe COE LF)
		add_custom_target(bitstream ALL
		  COMMAND \${CMAKE_COMMAND} -E copy boot.coe "bitstream's copy.coe" VERBATIM)
		add_dependencies(bitstream boot_memory)
		add_subdirectory(table)
		add_executable(show_words show_words.c)
		target_link_libraries(show_words PRIVATE rom_words)
		add_library(unused_words INTERFACE)
		bytepack_add_listing(unused_words "rom image.bin" "unused/firmware.txt")
		install(TARGETS unused_words EXPORT words)
		install(EXPORT words DESTINATION lib/cmake/words)
	EOF
	# The INTERFACE library in a folder of its own, its listing given from
	# there too.
	mkdir -p "$src/table"
	cat > "$src/table/CMakeLists.txt" <<-'EOF'
		add_library(rom_words INTERFACE)
		bytepack_add_listing(rom_words "${PROJECT_SOURCE_DIR}/rom image.bin" firmware.txt BIG_ENDIAN)
	EOF
	cp "$source_tree/examples/c-array/show_words.c" "$src/"
	random_input "$src/rom image.bin" 3001
	mif="$bin/memories/rom.mif"
	configure
	# The executable alone, from nothing: it waits for the listing.
	cmake --build "$bin" --target show_words > "$log" 2>&1 || fail "building show_words alone"
	cmp -s <("$bin/show_words") <(words "$src/rom image.bin" big) || fail "show_words does not hold the words"
	[ ! -e "$mif" ] || fail "building show_words made the FPGA's memory too"
	# The INTERFACE library's own build makes its listing.
	cmake --build "$bin" --target unused_words > "$log" 2>&1 || fail "building the INTERFACE library"
	check_listing "$src/rom image.bin" "$bin/unused/firmware.txt"
	rm "$bin/unused/firmware.txt"
	build || fail "the build of ALL"
	grep -q $'^DEPTH=4096;\r$' "$mif" || fail "rom.mif is no memory of 4096 words"
	grep -q $'^\t\\[5de..fff\\] : 0000;\r$' "$mif" || fail "rom.mif does not fill its depth"
	[ "$(grep -c '^[0-9a-f]\{4\}[,;]$' "$bin/boot.coe")" = 1502 ] || fail "boot.coe does not hold the input's words"
	cmp -s "$bin/boot.coe" "$bin/bitstream's copy.coe" || fail "the bitstream ran before its memory was made"
	check_listing "$src/rom image.bin" "$bin/unused/firmware.txt"

	before=$(stamp "$mif")
	build || fail "the second build"
	[ "$(stamp "$mif")" = "$before" ] || fail "a build with nothing changed made the memory again"
	random_input "$src/rom image.bin" 99
	make_newer "$src/rom image.bin" "$mif"
	build || fail "the build after the input changed"
	grep -q $'^\t\\[033..fff\\] : 0000;\r$' "$mif" || fail "the memory was not made again from the new input"
	[ "$(grep -c '^[0-9a-f]\{4\}[,;]$' "$bin/boot.coe")" = 51 ] || fail "boot.coe was not made again"
	cmp -s "$bin/boot.coe" "$bin/bitstream's copy.coe" || fail "the bitstream did not take the new memory"
	cmp -s <("$bin/show_words") <(words "$src/rom image.bin" big) || fail "show_words was not built again"

	# The kinds no listing can be given to, each refused by its name.
	while IFS='|' read -r made said <&3; do
		made=${made//; /$'\n'}
		cat > "$src/CMakeLists.txt" <<-EOF
			cmake_minimum_required(VERSION 3.20)
			project(consumer LANGUAGES C)
			find_package(bytepack $version REQUIRED)
			add_library(rom_words INTERFACE)
			$made
		EOF
		if configure_only; then fail "configured: $made"; fi
		log_says "bytepack_add_listing: $said" || fail "configuring with $made did not say: $said"
	done 3<<-'EOF'
		add_library(vendor_rom STATIC IMPORTED) ; bytepack_add_listing(vendor_rom "rom image.bin" rom.txt)|vendor_rom is an IMPORTED target, which this project does not build: give the listing to
		add_library(consumer::rom_words ALIAS rom_words) ; bytepack_add_listing(consumer::rom_words "rom image.bin" rom.txt)|consumer::rom_words is an ALIAS of rom_words: name rom_words itself
		bytepack_add_listing(rom_word "rom image.bin" rom.txt)|there is no target rom_word: define it first
	EOF
	;;

asm)
	# Tables assembled from their sources (ASM, HEADER) into programs of C
	# and C++ files: an executable's, in both byte orders, another filled
	# to a depth in a folder of its own, an INTERFACE library's, whose
	# user assembles it, and a custom target's, which makes its files
	# alone. Each program prints the header's bound from one file and
	# every word from another. No path of this machine stands in a source.
	# The input changed with its length kept, which no depfile can tell
	# (an .incbin is in none), then with another length: each table is
	# made and assembled again. A project that assembles nothing, and a
	# source not named .S, stop configuring, each with its line. (Blanks,
	# but no apostrophe, in the project's paths: with both, Ninja misreads
	# GCC's list of an object's headers and builds every object again.)
	deep="$scratch/a project with blanks/its folders too"
	src="$deep/the source folder"
	bin="$deep/the build folder"
	mkdir -p "$src/deep folder"
	cp "$source_tree/tests/table_consumer/"*.c "$src/"
	mv "$src/bound.c" "$src/bound.cpp"
	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES C CXX ASM)
		find_package(bytepack $version REQUIRED)
		add_executable(show_table main.c words.c bound.cpp)
		bytepack_add_listing(show_table "firmware image.bin" "tables/table.S" ASM table HEADER "headers/table.h")
		add_executable(show_big main.c words.c bound.cpp)
		bytepack_add_listing(show_big "firmware image.bin" big/table.S ASM table BIG_ENDIAN HEADER big/table.h LF)
		add_subdirectory("deep folder")
		add_library(tables INTERFACE)
		bytepack_add_listing(tables "firmware image.bin" iface/table.S ASM table HEADER iface/table.h)
		add_executable(show_iface main.c words.c bound.cpp)
		target_link_libraries(show_iface PRIVATE tables)
		add_custom_target(sources ALL)
		bytepack_add_listing(sources "firmware image.bin" made/table.S ASM table HEADER made/table.h)
	EOF
	cat > "$src/deep folder/CMakeLists.txt" <<-'EOF'
		add_executable(show_deep ../main.c ../words.c ../bound.cpp)
		set_target_properties(show_deep PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
		bytepack_add_listing(show_deep "${PROJECT_SOURCE_DIR}/firmware image.bin" table.S ASM table DEPTH 4096
		  HEADER table.h)
	EOF
	input="$src/firmware image.bin"
	check_tables() {
		cmp -s <("$bin/show_table") <(table_output "$input") || fail "show_table does not hold the words of $1"
		cmp -s <("$bin/show_big") <(table_output "$input" big) || fail "show_big does not hold the big-endian words of $1"
		cmp -s <("$bin/show_deep") <(table_output "$input" little 4096) ||
			fail "show_deep does not hold the words of $1 and zeros"
		cmp -s <("$bin/show_iface") <(table_output "$input") || fail "show_iface does not hold the words of $1"
	}
	random_input "$input" 4094
	configure
	build || fail "the first build"
	check_tables "the first input"
	for made in tables/table.S tables/table.S.swapped headers/table.h made/table.S made/table.S.swapped made/table.h; do
		[ -f "$bin/$made" ] || fail "no $made"
	done
	for source in tables/table.S big/table.S "deep folder/table.S" iface/table.S made/table.S; do
		! grep -qF -e "$src" -e "$bin" -e "$scratch" "$bin/$source" || fail "$source names a path of this machine"
	done
	before=$(stamp "$bin/tables/table.S")
	before_program=$(stamp "$bin/show_table")
	build || fail "the second build"
	[ "$(stamp "$bin/tables/table.S")" = "$before" ] || fail "a build with nothing changed made the source again"
	[ "$(stamp "$bin/show_table")" = "$before_program" ] || fail "a build with nothing changed built show_table again"

	# The same length, other bytes.
	random_input "$input" 4094
	make_newer "$input" "$bin/tables/table.S"
	build || fail "the build after the input changed"
	check_tables "the input changed, its length kept"
	random_input "$input" 77
	make_newer "$input" "$bin/tables/table.S"
	build || fail "the build after the input's length changed"
	check_tables "the input of another length"

	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES C)
		find_package(bytepack $version REQUIRED)
		add_executable(show_table main.c words.c)
		bytepack_add_listing(show_table "firmware image.bin" table.S ASM table HEADER table.h)
	EOF
	rm -rf "$bin"
	if configure_only; then fail "ASM was configured for a project that assembles nothing"; fi
	log_says "bytepack_add_listing: ASM makes an assembler source for show_table, and this project assembles none: enable the assembler of GCC or Clang with project(<name> C ASM), or enable_language(ASM), before this call" ||
		fail "configuring did not say that ASM needs project(... ASM)"
	sed -i 's/LANGUAGES C)/LANGUAGES C ASM)/; s/table\.S ASM/table.s ASM/' "$src/CMakeLists.txt"
	rm -rf "$bin"
	if configure_only; then fail "a source named .s was configured"; fi
	log_says "bytepack_add_listing: ASM's output $bin/table.s must end in .S, which GCC and Clang preprocess, as the source needs" ||
		fail "configuring did not say that the source must end in .S"
	;;

asm-cross)
	# Tables assembled for s390x, a big-endian CPU, by the project's own
	# toolchain file, in both byte orders, the program run under qemu: the
	# target's order picks the input's bytes or the swapped words, which
	# the listing's program for the build host made.
	for tool in s390x-linux-gnu-gcc qemu-s390x; do
		command -v $tool > /dev/null || { echo "no $tool: skipped"; exit 77; }
	done
	mkdir -p "$src"
	cp "$source_tree/tests/table_consumer/"*.c "$src/"
	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES C ASM)
		find_package(bytepack $version REQUIRED NO_CMAKE_FIND_ROOT_PATH)
		add_executable(show_table main.c words.c bound.c)
		bytepack_add_listing(show_table "firmware image.bin" table.S ASM table HEADER table.h)
		add_executable(show_big main.c words.c bound.c)
		bytepack_add_listing(show_big "firmware image.bin" big/table.S ASM table BIG_ENDIAN HEADER big/table.h)
	EOF
	input="$src/firmware image.bin"
	random_input "$input" 3000
	configure -DCMAKE_TOOLCHAIN_FILE="$source_tree/cmake/toolchains/s390x-linux-gnu.cmake"
	build || fail "the cross build for s390x"
	[ "$(od -An -tx1 -j18 -N2 "$bin/show_table" | tr -d ' ')" = 0016 ] || fail "show_table is no s390x program"
	for order in little big; do
		program=show_table
		[ $order = big ] && program=show_big
		cmp -s <(qemu-s390x -L /usr/s390x-linux-gnu "$bin/$program") <(table_output "$input" $order) ||
			fail "$program under qemu-s390x does not hold the $order-endian words"
	done
	;;

cross)
	# A cross build for a 32-bit target, with a toolchain file that looks
	# for packages only in the target's root: the consumer names the
	# package as a build host's tool, and the listing is made by the host's
	# bytepack.
	crossed=0
	for compiler in i686-linux-gnu-gcc i686-w64-mingw32-gcc; do
		command -v "$compiler" > /dev/null || continue
		triple=${compiler%-gcc}
		system=Linux
		[ "$triple" = i686-w64-mingw32 ] && system=Windows
		cat > "$scratch/$triple.cmake" <<-EOF
			set(CMAKE_SYSTEM_NAME $system)
			set(CMAKE_SYSTEM_PROCESSOR i686)
			set(CMAKE_C_COMPILER $compiler)
			set(CMAKE_FIND_ROOT_PATH /usr/$triple)
			set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
			set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
			set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
			set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
		EOF
		rm -rf "$src" "$bin"
		consumer_source
		cat > "$src/CMakeLists.txt" <<-EOF
			cmake_minimum_required(VERSION 3.20)
			project(consumer LANGUAGES C)
			find_package(bytepack $version REQUIRED NO_CMAKE_FIND_ROOT_PATH)
			add_executable(show_words show_words.c)
			bytepack_add_listing(show_words firmware.bin firmware.txt)
		EOF
		random_input "$src/firmware.bin" 2001
		configure -DCMAKE_TOOLCHAIN_FILE="$scratch/$triple.cmake"
		build || fail "the cross build with $compiler"
		check_listing "$src/firmware.bin" "$bin/firmware.txt"
		# The program is the target's: a 32-bit ELF file or a PE file.
		if [ "$system" = Linux ]; then
			[ "$(od -An -c -N5 "$bin/show_words" | tr -d ' ')" = '177ELF001' ] ||
				fail "show_words is no 32-bit ELF program"
		else
			[ "$(head -c2 "$bin/show_words.exe")" = MZ ] || fail "show_words.exe is no Windows program"
		fi
		crossed=$((crossed + 1))
		echo "cross build with $compiler: the listing made by the host's bytepack"
	done
	((crossed > 0)) || { echo "no 32-bit cross compiler: skipped"; exit 77; }
	;;

version)
	# Same major version, at most the installed one; a pointer size other
	# than the host's is no reason to refuse a program that runs on the
	# build host.
	IFS=. read -r major minor patch <<< "$version"
	mkdir -p "$src"
	cat > "$src/CMakeLists.txt" <<-'EOF'
		cmake_minimum_required(VERSION 3.20)
		project(consumer LANGUAGES NONE)
		find_package(bytepack ${REQUEST} QUIET)
		set(program none)
		if(TARGET bytepack::bytepack)
		  get_target_property(program bytepack::bytepack IMPORTED_LOCATION)
		  set(program "${bytepack_VERSION} ${program}")
		endif()
		set(function none)
		if(COMMAND bytepack_add_listing)
		  set(function bytepack_add_listing)
		endif()
		message(STATUS "found: ${bytepack_FOUND} ${program} ${function}")
	EOF
	found="found: 1 $version $prefix/bin/bytepack bytepack_add_listing"
	not_found="found: 0 none none"
	while read -r request pointer expected; do
		rm -rf "$bin"
		configure_only -DREQUEST="$request" -DCMAKE_SIZEOF_VOID_P="$pointer" ||
			fail "configuring the consumer"
		want=$found
		[ "$expected" = no ] && want=$not_found
		grep -qxF -- "-- $want" "$log" ||
			fail "find_package(bytepack $request), $pointer-byte pointers: wanted '$want', got '$(grep -- '-- found:' "$log")'"
	done <<-EOF
		$major.$minor 8 yes
		$major.$minor 4 yes
		$major 8 yes
		$major.$minor.$patch 8 yes
		$major.0 8 yes
		$major.$((minor + 1)) 8 no
		$major.$minor.$((patch + 1)) 8 no
		$((major + 1)) 8 no
		$((major - 1)).9 8 no
	EOF
	;;

example)
	# The example as it is in the source tree: with its own input, then
	# with another.
	mkdir -p "$src"
	cp -R "$source_tree/examples/c-array/." "$src/"
	configure
	build || fail "building the example"
	check_program show_words "$src/firmware.bin"
	random_input "$src/firmware.bin" 4095
	make_newer "$src/firmware.bin" "$bin/firmware.txt"
	build || fail "building the example with another input"
	check_program show_words "$src/firmware.bin"
	;;

make-example | meson-example)
	# The examples for other build systems, copied whole to a folder whose
	# path is long and holds blanks, with the installed bytepack-listing
	# first on the PATH: each builds its program, which checks its arrays'
	# words against the blobs; a second build has nothing to do.
	tool=${case%-example}
	command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
	mkdir -p "$src"
	cp -R "$source_tree/examples/$tool/." "$src/"
	export PATH="$prefix/bin:$PATH"
	cd "$src"
	made=listings
	if [ "$tool" = make ]; then
		make > "$log" 2>&1 && make check >> "$log" 2>&1 || fail "the Make example"
		make > "$log" 2>&1 && grep -q 'is up to date' "$log" || fail "a second make did more"
	else
		made=build/words.p
		{ meson setup build && meson compile -C build && meson test -C build; } > "$log" 2>&1 ||
			fail "the Meson example"
		build/words boot.bin radio.bin > "$log" 2>&1 || fail "the Meson example's words"
		meson compile -C build > "$log" 2>&1 && grep -q 'no work to do' "$log" ||
			fail "a second meson compile did more"
	fi
	check_listing boot.bin $made/boot.txt
	if [ "$tool" = make ]; then
		check_listing radio.bin listings/radio.txt big
	else
		# A whole declaration, its lines ended by CR LF.
		cmp -s build/radio.h <({
			printf '#include <stdint.h>\r\n#if defined(__GNUC__)\r\n__attribute__((__unused__))\r\n#endif\r\n'
			printf 'static const uint16_t radio[] = {\r\n'
			words radio.bin | sed 's/.*/0x&,\r/'
			printf '};\r\n'
		}) || fail "build/radio.h is not the declaration of radio.bin"
	fi
	;;

source-fetch | source-subdir)
	# bytepack taken from its source, with no bytepack installed anywhere
	# the build could find it: by FetchContent of a tarball of the tree or
	# by add_subdirectory of it, natively or (GENERATOR is then
	# "aarch64") cross-built for aarch64 with the project's own toolchain
	# file, the program run under qemu. The listing is exact, and made by
	# a program for the build host; nothing of bytepack but its programs
	# is built; nothing of it is installed; a build with nothing changed
	# does nothing, and a changed blob makes its listing and its program
	# again, and nothing else.
	how=${case#source-}
	cross=$generator
	# Blanks, but no apostrophe: with both in a source's path (as in the
	# other cases' folders), Ninja misreads GCC's list of its headers, and
	# would build bytepack's programs again every time.
	deep="$scratch/a project with blanks/its folders too"
	src="$deep/the source folder"
	bin="$deep/the build folder"
	generator="Unix Makefiles"
	command -v ninja > /dev/null && generator=Ninja
	run=()
	toolchain=()
	settings=()
	installs=false
	if [[ $cross == debug-* ]]; then
		# The build type of a firmware project under development, with
		# GCC, whose vector intrinsics take only immediates at -O0.
		command -v g++ > /dev/null || { echo "no g++: skipped"; exit 77; }
		settings=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++)
		if [ "$cross" = debug-ninja ]; then
			command -v ninja > /dev/null || { echo "no ninja (Debian: ninja-build): skipped"; exit 77; }
			generator=Ninja
		else
			generator="Unix Makefiles"
		fi
	elif [ "$cross" = install ]; then
		# The install rules asked for: the project's install installs
		# bytepack too, and its package finds the programs installed.
		settings=(-DBYTEPACK_INSTALL=ON)
		installs=true
	elif [ "$cross" = aarch64 ]; then
		for tool in aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ qemu-aarch64; do
			command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
		done
		run=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
		toolchain=(-DCMAKE_TOOLCHAIN_FILE="$source_tree/cmake/toolchains/aarch64-linux-gnu.cmake")
	elif [ "$cross" = aarch64-c ]; then
		# A firmware project's own toolchain file: a C compiler, and a
		# C++ compiler that is not there; make, in parallel.
		for tool in aarch64-linux-gnu-gcc qemu-aarch64; do
			command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
		done
		run=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
		mkdir -p "$scratch/toolchain"
		cat > "$scratch/toolchain/aarch64-c.cmake" <<-EOF
			set(CMAKE_SYSTEM_NAME Linux)
			set(CMAKE_SYSTEM_PROCESSOR aarch64)
			set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
			set(CMAKE_CXX_COMPILER "$scratch/toolchain/no-such-g++")
			set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
			set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
			set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
			set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
		EOF
		toolchain=(-DCMAKE_TOOLCHAIN_FILE="$scratch/toolchain/aarch64-c.cmake")
		generator="Unix Makefiles"
		build() {
			cmake --build "$bin" -j 4 > "$log" 2>&1 || return 1
			! grep -q 'jobserver unavailable' "$log" || fail "make ran without its job server: $(cat "$log")"
		}
	fi
	# The tree as a user gets it, without this build's folders.
	tree="$deep/bytepack source"
	mkdir -p "$tree"
	tar -C "$source_tree" --exclude=./.git --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$tree" -xf -
	tar -C "$tree" -czf "$scratch/bytepack.tar.gz" .
	consumer_source
	if [ "$how" = fetch ]; then
		# The release tarball as the project makes it (package_source).
		cpack --config "$build_tree/CPackSourceConfig.cmake" -B "$scratch/release" > "$log" 2>&1 ||
			fail "making the release tarball"
		tarball="$scratch/release/bytepack-$version.tar.gz"
		[ "$(tar -tzf "$tarball" | grep -vc "^bytepack-$version/")" = 0 ] ||
			fail "the release tarball holds more than its one folder"
		! tar -tzf "$tarball" | grep -qE "^bytepack-$version/(build|build-[^/]*|\.git)/" ||
			fail "the release tarball holds a build or the repository"
		# From a clone, the files git tracks and nothing else, whatever the
		# working tree holds (a listing of the quick start's, say).
		if command -v git > /dev/null && git -C "$source_tree" rev-parse --git-dir > /dev/null 2>&1; then
			cmp -s <(tar -tzf "$tarball" | sed -n "s|^bytepack-$version/||p" | grep -v '/$' | LC_ALL=C sort) \
				<(git -C "$source_tree" ls-files | LC_ALL=C sort) ||
				fail "the release tarball holds other files than git tracks"
		fi
		take="include(FetchContent)
FetchContent_Declare(bytepack URL \"file://$tarball\")
FetchContent_MakeAvailable(bytepack)"
		bytepack_bin="$bin/_deps/bytepack-build"
	else
		take="add_subdirectory(\"$tree\" bytepack)"
		bytepack_bin="$bin/bytepack"
	fi
	cat > "$src/CMakeLists.txt" <<-EOF
		cmake_minimum_required(VERSION 3.21...3.31)
		project(consumer LANGUAGES C)
		$take
		add_executable(show_words show_words.c)
		bytepack_add_listing(show_words firmware.bin firmware.txt)
	EOF
	random_input "$src/firmware.bin" 3001
	# A bytepack-listing on the PATH that fails: the build must not take it.
	mkdir -p "$scratch/path"
	printf '#!/bin/sh\necho "the PATH'"'"'s bytepack-listing ran" >&2\nexit 99\n' > "$scratch/path/bytepack-listing"
	chmod +x "$scratch/path/bytepack-listing"
	export PATH="$scratch/path:$PATH"
	cmake -S "$src" -B "$bin" -G "$generator" "${toolchain[@]}" "${settings[@]}" > "$log" 2>&1 ||
		fail "configuring the consumer"
	! grep -q 'CMake Warning' "$log" || fail "configuring the consumer warned"
	! grep -q '^bytepack_DIR:' "$bin/CMakeCache.txt" || fail "the consumer looked for an installed bytepack"
	build || fail "the first build"
	check_listing "$src/firmware.bin" "$bin/firmware.txt"
	cmp -s <("${run[@]}" "$bin/show_words") <(words "$src/firmware.bin") ||
		fail "show_words does not hold the words of firmware.bin"
	# Nothing of bytepack but what makes the listing: no test, no
	# benchmark; in a cross build not even the target's programs.
	[ -z "$(find "$bin" -type f \( -name 'e2e_tests' -o -name 'unit_tests' -o -name 'format_bench' -o \
		-name 'libgtest*' -o -path '*/tests/*.o' \))" ] ||
		fail "the consumer's build made bytepack's tests"
	if [[ $cross == aarch64* ]]; then
		[ ! -e "$bytepack_bin/bytepack-listing" ] || fail "the cross build made the target's bytepack-listing"
		host="$bytepack_bin/host-tools/bytepack-listing"
		"$host" --version > /dev/null || fail "the listing's program does not run on the build host"
	fi
	cmake --install "$bin" --prefix "$scratch/installed" > "$log" 2>&1 || fail "the consumer's install"
	if $installs; then
		for f in bin/bytepack bin/bytepack-listing share/man/man1/bytepack-listing.1 \
			share/cmake/bytepack/bytepack-config.cmake share/cmake/bytepack/bytepack-functions.cmake; do
			[ -f "$scratch/installed/$f" ] || fail "the consumer's install put no $f in place"
		done
		"$scratch/installed/bin/bytepack-listing" "$src/firmware.bin" "$scratch/installed.txt" ||
			fail "the installed bytepack-listing"
		check_listing "$src/firmware.bin" "$scratch/installed.txt"
		# The installed package names the installed programs.
		mkdir -p "$scratch/finder"
		cat > "$scratch/finder/CMakeLists.txt" <<-'EOF'
			cmake_minimum_required(VERSION 3.21)
			project(finder NONE)
			find_package(bytepack REQUIRED)
			get_target_property(at bytepack::listing IMPORTED_LOCATION)
			message(STATUS "bytepack::listing is ${at}")
		EOF
		cmake -S "$scratch/finder" -B "$scratch/finder/build" -DCMAKE_PREFIX_PATH="$scratch/installed" \
			> "$log" 2>&1 || fail "finding the installed package"
		log_says "bytepack::listing is $scratch/installed/bin/bytepack-listing" ||
			fail "the installed package names another program"
	else
		cmake --build "$bin" --target help > "$log" 2>&1
		! grep -qwE 'package|uninstall' "$log" || fail "the consumer gained bytepack's package or uninstall target"
		[ -z "$(find "$scratch/installed" -type f 2>/dev/null)" ] || fail "the consumer's install installed bytepack"
	fi

	before=$(stamp "$bin/firmware.txt")
	before_program=$(stamp "$bin/show_words")
	build || fail "the second build"
	[ "$(stamp "$bin/firmware.txt")" = "$before" ] || fail "a build with nothing changed made the listing again"
	[ "$(stamp "$bin/show_words")" = "$before_program" ] || fail "a build with nothing changed built show_words again"

	random_input "$src/firmware.bin" 77
	make_newer "$src/firmware.bin" "$bin/firmware.txt"
	[ -z "${host:-}" ] || before_host=$(stamp "$host")
	build || fail "the build after the blob changed"
	check_listing "$src/firmware.bin" "$bin/firmware.txt"
	cmp -s <("${run[@]}" "$bin/show_words") <(words "$src/firmware.bin") ||
		fail "show_words was not built again with the new words"
	[ -z "${host:-}" ] || [ "$(stamp "$host")" = "$before_host" ] || fail "the host's program was built again"
	;;

package-source)
	# The release tarball made where git cannot tell what it tracks (no git
	# found, or no clone): package_source says so, what it packs and how to
	# get exactly the tracked files, and packs what it says, the quick
	# start's listing too.
	tree="$scratch/bytepack source"
	mkdir -p "$tree"
	tar -C "$source_tree" --exclude=./.git --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$tree" -xf -
	printf '0x1234,\r\n' > "$tree/firmware.txt"
	mkdir "$tree/.git"
	cmake -S "$tree" -B "$tree/build" -DCMAKE_DISABLE_FIND_PACKAGE_Git=ON -DBYTEPACK_TESTS=OFF \
		-DBYTEPACK_WINDOWS=OFF > "$log" 2>&1 || fail "configuring the tree"
	tarball="$tree/build/bytepack-$version.tar.gz"
	for why in "no git was found when this build tree was configured" "$tree is no git clone"; do
		rm -f "$tarball"
		cmake --build "$tree/build" --target package_source > "$log" 2>&1 || fail "package_source ($why)"
		log_says "package_source: $why, so bytepack-$version.tar.gz holds the whole tree but its build folders" ||
			fail "package_source did not say: $why"
		log_says "git archive --prefix=bytepack-$version/ -o bytepack-$version.tar.gz HEAD" ||
			fail "package_source did not say how to pack the tracked files alone"
		tar -tzf "$tarball" > "$scratch/packed"
		grep -qx "bytepack-$version/firmware.txt" "$scratch/packed" || fail "the tarball lacks what it said it holds"
		! grep -q "^bytepack-$version/build/" "$scratch/packed" || fail "the tarball holds the build folder"
		rmdir "$tree/.git" 2> /dev/null || true
	done
	;;

uninstall)
	# An install into a prefix that is not there yet, from a build tree
	# of its own: its uninstall removes every file and every folder the
	# install made, and nothing that was there before.
	tree="$scratch/build tree"
	cmake -S "$source_tree" -B "$tree" -DBYTEPACK_TESTS=OFF -DBYTEPACK_WINDOWS=OFF > "$log" 2>&1 ||
		fail "configuring a build tree"
	cmake --build "$tree" -j 4 > "$log" 2>&1 || fail "building it"
	mkdir -p "$scratch/prefixes/the user's own"
	fresh="$scratch/prefixes/a fresh one/below it"
	cmake --install "$tree" --prefix "$fresh" > "$log" 2>&1 || fail "the install"
	[ -x "$fresh/bin/bytepack-listing" ] || fail "the install put no bytepack-listing in place"
	cmake --build "$tree" --target uninstall > "$log" 2>&1 || fail "the uninstall"
	[ ! -e "$scratch/prefixes/a fresh one" ] || fail "the uninstall left $(find "$scratch/prefixes/a fresh one")"
	[ -d "$scratch/prefixes/the user's own" ] || fail "the uninstall removed a folder the install did not make"
	;;

fpga)
	fpga_memories
	;;

*)
	echo "unknown case: $case" >&2
	exit 2
	;;
esac
echo "$case: passed"
