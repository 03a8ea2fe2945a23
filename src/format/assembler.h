// The assembler form (--asm NAME): a source in GNU assembler syntax, to be
// preprocessed (a .S file), that GCC and Clang assemble for ELF, COFF and
// Mach-O targets. It defines NAME, the table, in a read-only section:
// where the target lays a word out in the input's byte order, its bytes
// are the input's own, taken by .incbin, as fast as an assembler takes
// bytes at all; elsewhere they are those of the file beside the source
// whose pairs are swapped, which the run writes. What NAME may be.
#ifndef BYTEPACK_FORMAT_ASSEMBLER_H
#define BYTEPACK_FORMAT_ASSEMBLER_H

#include <cstddef>
#include <string>

#include "format/word_format.h"

// Why `name` cannot name the table, in a few words; null when it can: a C
// identifier that no keyword of C or C++ is (cmake/bytepack-rules.cmake).
const char *asm_name_fault(const std::string &name);

// The `words` words of the pairs at `src` (a lone last byte's with the
// zero byte after it) in the byte order their input is not in: each
// pair's two bytes swapped, into `dst`; returns the end.
char *swapped_words(const unsigned char *src, std::size_t words, char *dst);

// What a source tells of its table: the symbol, the input as the source
// names it (as the run was given it), its bytes and their digest, the
// byte order of its pairs, and the words of the table (with --depth's
// zero words, and one zero word for an empty input).
struct asm_table {
	std::string name;
	std::string input;
	unsigned long long bytes = 0;
	std::string digest;
	bool big_endian = false;
	unsigned long long words = 0;
};

// The source: a check that it was preprocessed; the target's byte order
// and symbol prefix, from the compiler, an #error where either is not
// told or is none it knows; the section; NAME, global, of ELF's object
// type, aligned to 4 bytes; the input's bytes, or the swapped file's
// (found by the source's own path, __FILE__, and the suffix), a lone
// last byte then a zero byte; a check that what .incbin took has the
// input's length; the zero words; on ELF the size and a stack that is no
// code's. Each line ends as `form` says.
std::string asm_source(const asm_table &table, line_form form);

#endif
