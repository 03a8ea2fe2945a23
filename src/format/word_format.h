// The formatters as the writer uses them: byte pairs into the listing's
// lines "0xhhhh,\r\n". The formatters one by one are in formatters.h.
#ifndef BYTEPACK_FORMAT_WORD_FORMAT_H
#define BYTEPACK_FORMAT_WORD_FORMAT_H

#include <cstddef>

// Every listing line is this long: "0x", four digits, ',', CR, LF.
constexpr std::size_t LINE_SIZE = 9;

// Formats `words` pairs from `src` (first byte of a pair low) into `dst`,
// which must hold words * LINE_SIZE bytes; returns the end of what was
// written. Runs the fastest formatter this build holds and this CPU runs.
char *format_words(const unsigned char *src, std::size_t words, char *dst);

// The line of a last byte without a partner: its high half is zero.
char *format_lone_byte(unsigned char byte, char *dst);

#endif
