// The formatters as the writer uses them: byte pairs into the lines of a
// kind of word, "0xhhhh," and CR LF by default, the lines of a string
// literal, or the words of a memory file's rows and records. Each kind is one row of
// WORD_SHAPES, from which every length and every fixed character of its
// lines is derived; the formatters one by one are in formatters.h.
#ifndef BYTEPACK_FORMAT_WORD_FORMAT_H
#define BYTEPACK_FORMAT_WORD_FORMAT_H

#include <cstddef>

// The kinds of word, in the order of WORD_SHAPES (and of the formatters'
// form numbers, formatters.h).
enum word_kind {
	WORD_LISTING, // "0xhhhh," and the line end: the listing's
	WORD_BARE,    // the four digits and the line end
	WORD_STRING,  // "\xhhhh" in a line of a string literal
	WORD_COE,     // "hhhh," and the line end: a coefficient file's
	WORD_MIF,     // "hhhh " in a MIF row, the row's own framing apart
	WORD_IHEX,    // "HHHH" in an Intel HEX data record of 16 words
	WORD_VHDL,    // x"hhhh", 16 a line of a VHDL aggregate
	WORD_KINDS
};

// How each word is written on its line.
struct line_form {
	word_kind kind = WORD_LISTING;
	bool big_endian = false; // the first byte of a pair is the word's high half
	bool lf = false;         // LF alone ends a line, not CR LF
};

// A kind of word as text: what stands before its four digits and after
// them, and whether the line end follows. Where `row_before` is not
// empty, the words stand ROW_WORDS a line, framed by it before them and
// by `row_after` and the line end after them, a last line of fewer too:
// the formatters write that framing themselves. The digits are lowercase
// but where `upper` asks for A to F in capitals.
struct word_shape {
	const char *name; // as the tests and benchmarks call it
	const char *before, *after;
	bool ends_line;
	const char *row_before, *row_after;
	bool upper;
};

// An Intel HEX line is a whole data record of 16 words, its count 0x20
// bytes, its address 0000 and its checksum 00 until the records' own
// writer (memory_file.h) puts in each line's address, checksum and, in a
// last record of fewer words, their count.
constexpr word_shape WORD_SHAPES[WORD_KINDS] = {
	{"listing", "0x", ",", true, "", "", false},
	{"bare", "", "", true, "", "", false},
	{"string", "\\x", "", false, "u\"", "\"", false},
	{"coe", "", ",", true, "", "", false},
	{"mif", "", " ", false, "", "", false},
	{"ihex", "", "", false, ":20000000", "00", true},
	{"vhdl", "x\"", "\",", false, "\t\t", "", false},
};

// The words of one framed line (the string form's): one group of the
// vector formatters, which frame it whole.
constexpr std::size_t ROW_WORDS = 16;

constexpr std::size_t text_size(const char *text)
{
	std::size_t n = 0;
	while (text[n])
		++n;
	return n;
}

constexpr bool same_text(const char *a, const char *b)
{
	while (*a && *a == *b)
		++a, ++b;
	return *a == *b;
}

// How each line ends in the form, the lines around the words too.
constexpr const char *line_end(line_form form)
{
	return form.lf ? "\n" : "\r\n";
}

// Where a word's four digits start on its line.
constexpr std::size_t digits_at(line_form form)
{
	return text_size(WORD_SHAPES[form.kind].before);
}

// A word's length in the form, its line end included where it has one.
constexpr std::size_t line_size(line_form form)
{
	const word_shape &s = WORD_SHAPES[form.kind];
	return digits_at(form) + 4 + text_size(s.after) + (s.ends_line ? text_size(line_end(form)) : 0);
}

// The framing of each line of ROW_WORDS words, where the kind has one.
constexpr std::size_t row_framing(line_form form)
{
	const word_shape &s = WORD_SHAPES[form.kind];
	return *s.row_before ? text_size(s.row_before) + text_size(s.row_after) + text_size(line_end(form)) : 0;
}

// The bytes of the listing of `words` words, from a line's start.
constexpr std::size_t listing_size(std::size_t words, line_form form)
{
	return words * line_size(form) + (words + ROW_WORDS - 1) / ROW_WORDS * row_framing(form);
}

// The longest word of any form, with its share of its line's framing: a
// block of input's listing takes no more than LINE_SIZE bytes a word.
constexpr std::size_t longest_word()
{
	std::size_t longest = 0;
	for (int kind = 0; kind < WORD_KINDS; ++kind)
		for (const bool lf : {false, true}) {
			const line_form form{static_cast<word_kind>(kind), false, lf};
			const std::size_t size = (listing_size(ROW_WORDS, form) + ROW_WORDS - 1) / ROW_WORDS;
			longest = size > longest ? size : longest;
		}
	return longest;
}

constexpr std::size_t LINE_SIZE = longest_word();

// The words of `bytes` input bytes: a lone last byte is a word of its own,
// as if a zero byte followed it, unless it is left out (`lone_byte`).
constexpr unsigned long long words_of_bytes(unsigned long long bytes, bool lone_byte = true)
{
	return bytes / 2 + (lone_byte ? bytes % 2 : 0);
}

// Formats `words` pairs from `src` into `dst`, which must hold
// listing_size(words, form) bytes; returns the end of what was written.
// In a framed form `src` starts a line, and the last line, of fewer
// words, is closed as a whole one. Runs the fastest formatter this build
// holds and this CPU runs.
char *format_words(const unsigned char *src, std::size_t words, char *dst, line_form form = {});

// The line of a last byte without a partner, as if a zero byte followed
// it: the word's low half in the default byte order, its high half in
// the big-endian one (in a framed form, a line of that word alone).
char *format_lone_byte(unsigned char byte, char *dst, line_form form = {});

#endif
