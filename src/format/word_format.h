// The formatters as the writer uses them: byte pairs into the listing's
// lines, "0xhhhh," and CR LF by default. The formatters one by one are in
// formatters.h.
#ifndef BYTEPACK_FORMAT_WORD_FORMAT_H
#define BYTEPACK_FORMAT_WORD_FORMAT_H

#include <cstddef>

// How each word is written on its line.
struct line_form {
	bool big_endian = false; // the first byte of a pair is the word's high half
	bool lf = false;         // LF alone ends a line, not CR LF
	bool bare = false;       // the four digits alone: no "0x", no ","
};

// A line's length in the form: "0x", four digits, ',' and CR LF make 9;
// LF alone 8; bare 6, or 5 with LF alone.
constexpr std::size_t line_size(line_form form)
{
	return (form.bare ? 4 : 7) + (form.lf ? 1 : 2);
}

// The longest line of any form, the default one.
constexpr std::size_t LINE_SIZE = 9;

// Formats `words` pairs from `src` into `dst`, which must hold words *
// line_size(form) bytes; returns the end of what was written. Runs the
// fastest formatter this build holds and this CPU runs.
char *format_words(const unsigned char *src, std::size_t words, char *dst, line_form form = {});

// The line of a last byte without a partner, as if a zero byte followed
// it: the word's low half in the default byte order, its high half in
// the big-endian one.
char *format_lone_byte(unsigned char byte, char *dst, line_form form = {});

#endif
