// The forms of a table: each the file around its words, one row of
// FRAMES. A form's row says which option asks for it, its kind of word,
// how its words fill a memory past the input's, what it needs before its
// words and what it refuses; frame.cpp writes its head, its rows and its
// tail. The call, the run and the writer read a form from here alone.
#ifndef BYTEPACK_FORMAT_FRAME_H
#define BYTEPACK_FORMAT_FRAME_H

#include <cstddef>
#include <string>

#include "format/word_format.h"

enum table_form {
	TABLE_LISTING,     // the words alone, one a line: the dialogue's listing
	TABLE_BARE,        // --bare: the four digits alone, as $readmemh reads them
	TABLE_DECLARATION, // --declare: a C and C++ declaration, its words in braces
	TABLE_STRING,      // --declare --string: its words one string literal
	TABLE_MIF,         // --mif: an Intel Memory Initialization File
	TABLE_COE,         // --coe: a Xilinx coefficient file
	TABLE_IHEX,        // --ihex: Intel HEX of a 16-bit memory, its addresses counting words
	TABLE_VHDL,        // --vhdl NAME: a VHDL package of the constant NAME, the words
	TABLE_ASM,         // --asm NAME: an assembler source of the table NAME, its words the input's own bytes
	TABLE_FORMS
};

// What the head tells of the table's words, which must then be known
// before they are read: nothing; their number; their number where the
// declaration leaves its bound open; the input itself, which the table
// names, and so its length whatever the depth.
enum head_count {
	COUNT_NONE,
	COUNT_WORDS,
	COUNT_OPEN_BOUND,
	COUNT_INPUT
};

// How the zero words past the input's fill the memory to --depth: each
// written as a word, or all named by one row of the tail.
enum depth_fill {
	FILL_WORDS,
	FILL_RANGE
};

struct frame {
	const char *option; // the option that asks for it, "" for none
	const char *with;   // the option that, given with that one, asks for this form instead
	word_kind words;
	head_count count;
	const char *length_from; // where a head that counts can learn the number
	bool addressed;          // rows of ROW_WORDS words, each after its first word's address
	depth_fill fill;
	bool holds_a_word; // an empty table is refused (a memory of none)
	char last_mark;    // the last word's last character, where it is not the others' (0: the same)
	unsigned long long most_words; // the most its addresses or indexes reach (0: any number)
	// Its words go, the bytes of each pair swapped, into the file beside
	// OUTPUT named OUTPUT and rules::SWAPPED_SUFFIX, and OUTPUT is its
	// source, made once they are read, which names the input and that
	// file and carries the input's length and digest.
	bool words_beside = false;
};

constexpr frame FRAMES[TABLE_FORMS] = {
	{"", "", WORD_LISTING, COUNT_NONE, "", false, FILL_WORDS, false, 0, 0},
	{"--bare", "", WORD_BARE, COUNT_NONE, "", false, FILL_WORDS, false, 0, 0},
	{"--declare", "", WORD_LISTING, COUNT_NONE, "", false, FILL_WORDS, false, 0, 0},
	{"--declare", "--string", WORD_STRING, COUNT_OPEN_BOUND, "a regular file, a bound in the declaration, or --depth",
	 false, FILL_WORDS, false, 0, 0},
	{"--mif", "", WORD_MIF, COUNT_WORDS, "a regular file, or --depth", true, FILL_RANGE, true, 0, 0},
	{"--coe", "", WORD_COE, COUNT_NONE, "", false, FILL_WORDS, true, ';', 0},
	// 32 bits of address, each a word; VHDL's integers reach 2^31 - 1.
	{"--ihex", "", WORD_IHEX, COUNT_NONE, "", true, FILL_WORDS, true, 0, 1ull << 32},
	{"--vhdl", "", WORD_VHDL, COUNT_WORDS, "a regular file, or --depth", false, FILL_WORDS, true, 0, 1ull << 31},
	{"--asm", "", WORD_LISTING, COUNT_INPUT, "a regular file, which its source names", false, FILL_RANGE, false, 0, 0,
	 true},
};

// A table as the options ask for it: its form; each word's byte order and
// line end; whether an input of odd length is refused (else its lone last
// byte is a word, as if a zero byte followed it); the words of the memory
// it fills (0: the input's); the declaration of the forms that have one,
// and the name of those that name the table themselves; the file of the
// header that declares it to other files ("" for none).
struct table {
	table_form form = TABLE_LISTING;
	bool big_endian = false;
	bool lf = false;
	bool even = false;
	unsigned long long depth = 0;
	std::string declaration;
	std::string name;
	std::string header;
};

// How each of its words is written.
constexpr line_form line_of(const table &t)
{
	return {FRAMES[t.form].words, t.big_endian, t.lf};
}

// "1 word", "40000 words": a number of words in a message or a comment.
std::string words_text(unsigned long long n);

// The option that names the form in a message: "--mif", "--string".
const char *form_option(table_form form);

// True where the head tells the number of the words and no --depth gives
// it: the input's length must be known before its words are read.
bool needs_length(const table &t);

// The number of the table's words that its head tells: the depth, or
// those of the input's `bytes` (as its length told them before they were
// read); 0 where the head tells none.
unsigned long long told_words(const table &t, unsigned long long bytes);

// Why the words of an input of `bytes` bytes make no such table, where
// they do not: its length is odd (and refused), its words are more than
// the depth, the memory (the depth, or the input's words) is more than
// the form's addresses reach, or it has none for a memory that must hold
// one.
enum table_refusal {
	REFUSAL_NONE,
	REFUSAL_ODD,
	REFUSAL_OVER_DEPTH,
	REFUSAL_PAST_ADDRESSES,
	REFUSAL_EMPTY
};
table_refusal refusal_of(const table &t, unsigned long long bytes);

// The lines before the words, the head's number `words` (told_words).
std::string frame_head(const table &t, unsigned long long words);

// `n` words from `src`, the table's words from `first` on, into `dst`, as
// the form writes them; no more than LINE_SIZE bytes a word. Returns the
// end.
char *frame_rows(const table &t, unsigned long long words, const unsigned char *src, std::size_t n,
		 unsigned long long first, char *dst);

// The lines after the words, `listed` of them the input's: an empty
// table's own, the range of the zero words past them, the end.
std::string frame_tail(const table &t, unsigned long long words, unsigned long long listed);

// The words the table holds once `listed` of the input's are read: the
// depth's, else the input's, and one zero word where that is none (C
// takes no array of no elements).
unsigned long long table_words(const table &t, unsigned long long listed);

// The source that a form with its words beside OUTPUT writes as OUTPUT,
// once they are read: it names the input `input` as the run was given
// it, and carries its `bytes` and its digest (digest.h's text).
std::string frame_source(const table &t, const std::string &input, unsigned long long bytes,
			 const std::string &digest);

// The C and C++ header that declares the table of `listed` input words
// to other files (--header), its number of words a constant of #if.
std::string frame_header(const table &t, unsigned long long listed);

#endif
