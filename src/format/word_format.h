// The formatters as the writer uses them: byte pairs into the listing's
// lines, "0xhhhh," and CR LF by default, into the lines of a string
// literal, or into the words of a memory file's rows. The formatters one
// by one are in formatters.h.
#ifndef BYTEPACK_FORMAT_WORD_FORMAT_H
#define BYTEPACK_FORMAT_WORD_FORMAT_H

#include <cstddef>

// How each word is written on its line.
struct line_form {
	bool big_endian = false; // the first byte of a pair is the word's high half
	bool lf = false;         // LF alone ends a line, not CR LF
	bool bare = false;       // the four digits alone: no "0x", no ","
	bool string = false;     // "\xhhhh" in a string literal's line
	bool coe = false;        // "hhhh," and the line end, a coefficient file's
	bool mif = false;        // "hhhh " in a MIF row, the row's own framing apart
	// (At most one of bare, string, coe and mif.)
};

// The words of one line of the string form, between its u" and its ".
constexpr std::size_t ROW_WORDS = 16;

// A word's length in the form: "0x", four digits, ',' and CR LF make 9;
// LF alone 8; bare 6, or 5 with LF alone; a coefficient file's 7 or 6; in
// the string form 6, "\x" and four digits, the line's own framing apart;
// in a MIF row 5, the four digits and a blank.
constexpr std::size_t line_size(line_form form)
{
	if (form.string)
		return 6;
	if (form.mif)
		return 5;
	return (form.bare ? 4 : form.coe ? 5 : 7) + (form.lf ? 1 : 2);
}

// The string form's framing of each line: u" before its words, " and the
// line end after them.
constexpr std::size_t row_framing(line_form form)
{
	return form.string ? 2 + 1 + (form.lf ? 1 : 2) : 0;
}

// The bytes of the listing of `words` words, from a line's start.
constexpr std::size_t listing_size(std::size_t words, line_form form)
{
	return words * line_size(form) + (words + ROW_WORDS - 1) / ROW_WORDS * row_framing(form);
}

// How each line ends in the form, the lines around the words too.
constexpr const char *line_end(line_form form)
{
	return form.lf ? "\n" : "\r\n";
}

// The longest line of any form, the default one.
constexpr std::size_t LINE_SIZE = 9;

// Formats `words` pairs from `src` into `dst`, which must hold
// listing_size(words, form) bytes; returns the end of what was written.
// In the string form `src` starts a line, and the last line, of fewer
// words, is closed as a whole one. Runs the fastest formatter this build
// holds and this CPU runs.
char *format_words(const unsigned char *src, std::size_t words, char *dst, line_form form = {});

// The line of a last byte without a partner, as if a zero byte followed
// it: the word's low half in the default byte order, its high half in
// the big-endian one (in the string form, a line of that word alone).
char *format_lone_byte(unsigned char byte, char *dst, line_form form = {});

#endif
