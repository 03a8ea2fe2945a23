// The word formatters that this build holds, and the choice among them.
// The scalar one is the reference for every other.
#ifndef BYTEPACK_WORD_FORMAT_KERNELS_H
#define BYTEPACK_WORD_FORMAT_KERNELS_H

#include <cstddef>

#include "word_format.h"

enum word_formatter {
	WORD_FORMAT_SCALAR,
	WORD_FORMAT_SSSE3 // 16 words, 144 bytes, at a time
};

// Each has the contract of format_words.
char *format_words_scalar(const unsigned char *src, std::size_t words, char *dst);
#ifdef BYTEPACK_X86_KERNELS
char *format_words_ssse3(const unsigned char *src, std::size_t words, char *dst);
#endif

// True when this build holds `f` and this CPU and system run it.
bool word_formatter_usable(word_formatter f);

// For tests and benchmarks only: makes format_words run `f` from now on.
// False, and nothing changed, when `f` is not usable here.
bool select_word_formatter(word_formatter f);

#endif
