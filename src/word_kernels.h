// The word formatters one by one, for the formatters' own files and for
// the tests, benchmarks and fuzzers that hold each to the reference; the
// listing writer needs only word_format.h.
#ifndef BYTEPACK_WORD_KERNELS_H
#define BYTEPACK_WORD_KERNELS_H

#include <cstddef>

#include "word_format.h"

// A line, with its four digits left open, and where they start: every
// formatter builds its stores from this.
constexpr char LINE_TEMPLATE[] = "0x\0\0\0\0,\r\n";
constexpr int DIGITS_AT = 2;
static_assert(sizeof LINE_TEMPLATE - 1 == LINE_SIZE, "the template is one line");

// The vector kernels this build holds, by the CPU it is built for; none
// where it is built with BYTEPACK_PORTABLE_ONLY. Each formats the whole
// groups among `words` and returns how many words it did.
#if !defined(BYTEPACK_PORTABLE_ONLY) && (defined(__x86_64__) || defined(__i386__))
#define BYTEPACK_SSSE3_KERNEL
std::size_t format_groups_ssse3(const unsigned char *src, std::size_t words, char *dst);
#endif
#if !defined(BYTEPACK_PORTABLE_ONLY) && defined(__aarch64__)
#define BYTEPACK_NEON_KERNEL
std::size_t format_groups_neon(const unsigned char *src, std::size_t words, char *dst);
#endif

// The formatters. The portable one runs everywhere; a vector kernel
// formats whole groups of words and leaves the rest to it.
enum word_kernel {
	WORD_KERNEL_PORTABLE,
	WORD_KERNEL_SSSE3, // x86: 16 words, 144 bytes, at a time
	WORD_KERNEL_NEON   // aarch64: likewise
};

// format_words with the formatter `kernel`, which must be one of
// usable_word_kernels().
char *format_words_with(word_kernel kernel, const unsigned char *src, std::size_t words, char *dst);

// The formatters this build holds and this CPU runs, fastest first; the
// portable one is always there, last.
struct word_kernel_list {
	word_kernel kernel[2]; // at most one vector kernel per CPU, and the portable one
	std::size_t count;
};
word_kernel_list usable_word_kernels();

// A short lowercase name, for test and benchmark output.
const char *word_kernel_name(word_kernel kernel);

#endif
