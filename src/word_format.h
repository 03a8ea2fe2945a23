// Word formatters: turn byte pairs into listing lines "0xhhhh,\r\n".
#ifndef BYTEPACK_WORD_FORMAT_H
#define BYTEPACK_WORD_FORMAT_H

#include <cstddef>

// Every listing line is this long: "0x", four digits, ',', CR, LF.
constexpr std::size_t LINE_SIZE = 9;

// Formats `words` pairs from `src` (first byte of a pair low) into `dst`,
// which must hold words * LINE_SIZE bytes; returns the end of what was
// written. The scalar version is the reference for every other one.
char *format_words_scalar(const unsigned char *src, std::size_t words, char *dst);

// Vectorised, 16 words at a time; runs only where format_words_ssse3_usable()
// is true. On builds without it, it forwards to the scalar one.
char *format_words_ssse3(const unsigned char *src, std::size_t words, char *dst);
bool format_words_ssse3_usable();

// The same, 32 words at a time, where format_words_avx2_usable() is true;
// likewise forwards to the scalar one on builds without it.
char *format_words_avx2(const unsigned char *src, std::size_t words, char *dst);
bool format_words_avx2_usable();

// The fastest version this CPU runs.
char *format_words(const unsigned char *src, std::size_t words, char *dst);

// The line of a last byte without a partner: its high half is zero.
char *format_lone_byte(unsigned char byte, char *dst);

#endif
