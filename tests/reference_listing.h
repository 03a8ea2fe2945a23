// The listing of a byte string, made independently of the program with
// snprintf: the yardstick of the tests and the fuzzers.
#ifndef BYTEPACK_TESTS_REFERENCE_LISTING_H
#define BYTEPACK_TESTS_REFERENCE_LISTING_H

#include <string>
#include <vector>

// How the reference writes its words, as bytepack-listing's options ask.
struct reference_form {
	bool big_endian = false; // --big-endian: the first byte of a pair high
	bool lf = false;         // --lf: LF alone ends a line
	bool bare = false;       // --bare: "%.4x" alone
	bool string = false;     // --string: "\\x%.4x", 16 a line between u" and "
	bool coe = false;        // --coe's words: "%.4x," a line
	bool mif = false;        // --mif's words: "%.4x " each, no line end
	bool ihex = false;       // --ihex's records: "%.4X", 16 a line between ":20000000" and "00"
	bool vhdl = false;       // --vhdl's words: "x\"%.4x\",", 16 a line after two tabs
	bool even = false;       // --even: a lone last byte is left out
};

// Every pair of bytes as one line, a lone last byte as if a zero byte
// followed it (unless `form.even`); in the string, Intel HEX and VHDL
// forms, each 16 words as one line, the last of those that remain, which
// Intel HEX's record writer and the VHDL rows' then finish.
std::string reference_listing(const std::string &bytes, const reference_form &form = {});

// The words of a byte string, each pair's first byte low (or high with
// `big_endian`), a lone last byte as if a zero byte followed it, then zero
// words to `depth`: what a memory holds, for the parsers of the tests.
std::vector<unsigned> reference_words(const std::string &bytes, bool big_endian, unsigned long long depth = 0);

#endif
