// Every formatter this build holds and this CPU runs, each as a whole
// formatter of any number of words (a vector one with the portable one
// doing the words past its last group), as the program's choice runs it:
// for the tests, the fuzzer and the benchmark, which hold each to the
// reference listing or time it.
#ifndef BYTEPACK_TESTS_FORMATTER_LIST_H
#define BYTEPACK_TESTS_FORMATTER_LIST_H

#include <cstddef>
#include <vector>

#include "format/formatters.h"

struct formatter_under_test {
	const char *name; // short and lowercase, for test and benchmark names
	char *(*format)(const unsigned char *src, std::size_t words, char *dst);
};

// Fastest first; the portable formatter is always there, last.
inline std::vector<formatter_under_test> usable_formatters()
{
	std::vector<formatter_under_test> list;
#ifdef BYTEPACK_SSSE3_FORMATTER
	if (cpu_runs_ssse3())
		list.push_back({"ssse3", [](const unsigned char *src, std::size_t words, char *dst) {
					const std::size_t done = format_groups_ssse3(src, words, dst);
					return format_portable(src + 2 * done, words - done, dst + done * LINE_SIZE);
				}});
#endif
#ifdef BYTEPACK_NEON_FORMATTER
	list.push_back({"neon", [](const unsigned char *src, std::size_t words, char *dst) {
				const std::size_t done = format_groups_neon(src, words, dst);
				return format_portable(src + 2 * done, words - done, dst + done * LINE_SIZE);
			}});
#endif
	list.push_back({"portable", format_portable});
	return list;
}

#endif
