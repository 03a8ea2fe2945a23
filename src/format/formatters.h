// The formatters one by one: the portable one, which runs everywhere, and
// each vector formatter this build holds, with the check of the CPU it
// needs. choice.cpp takes the fastest; the tests hold each to the
// reference listing.
#ifndef BYTEPACK_FORMAT_FORMATTERS_H
#define BYTEPACK_FORMAT_FORMATTERS_H

#include <cstddef>

#include "format/word_format.h"

// A line, with its four digits left open, and where they start: every
// formatter builds its stores from this.
constexpr char LINE_TEMPLATE[] = "0x\0\0\0\0,\r\n";
constexpr int DIGITS_AT = 2;
static_assert(sizeof LINE_TEMPLATE - 1 == LINE_SIZE, "the template is one line");

// Formats all `words` as format_words does, eight words to nine 8-byte
// stores and the rest line by line.
char *format_portable(const unsigned char *src, std::size_t words, char *dst);

// The vector formatters, by the CPU the build is for; none where it is
// built with BYTEPACK_PORTABLE_ONLY. Each formats the whole groups of 16
// words (32 input bytes, 144 output bytes) among `words` and returns how
// many words it did; the portable formatter does the rest.
#if !defined(BYTEPACK_PORTABLE_ONLY) && (defined(__x86_64__) || defined(__i386__))
#define BYTEPACK_SSSE3_FORMATTER
std::size_t format_groups_ssse3(const unsigned char *src, std::size_t words, char *dst);
// True when this CPU runs SSSE3.
bool cpu_runs_ssse3();
#endif
#if !defined(BYTEPACK_PORTABLE_ONLY) && defined(__aarch64__)
// Every aarch64 CPU runs NEON.
#define BYTEPACK_NEON_FORMATTER
std::size_t format_groups_neon(const unsigned char *src, std::size_t words, char *dst);
#endif

#endif
