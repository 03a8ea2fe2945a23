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
#include "reference_listing.h"

struct formatter_under_test {
	const char *name; // short and lowercase, for test and benchmark names
	char *(*format)(const unsigned char *src, std::size_t words, char *dst, line_form form);
};

// A vector formatter's groups, then the portable formatter for the words
// past its last group, as the program's choice runs them.
template <std::size_t (*groups)(const unsigned char *, std::size_t, char *, line_form)>
char *with_portable_tail(const unsigned char *src, std::size_t words, char *dst, line_form form)
{
	const std::size_t done = groups(src, words, dst, form);
	return format_portable(src + 2 * done, words - done, dst + listing_size(done, form), form);
}

// Fastest first; the portable formatter is always there, last.
inline std::vector<formatter_under_test> usable_formatters()
{
	std::vector<formatter_under_test> list;
#ifdef BYTEPACK_AVX2_FORMATTER
	if (cpu_runs_avx2())
		list.push_back({"avx2", with_portable_tail<format_groups_avx2>});
#endif
#ifdef BYTEPACK_SSSE3_FORMATTER
	if (cpu_runs_ssse3())
		list.push_back({"ssse3", with_portable_tail<format_groups_ssse3>});
#endif
#ifdef BYTEPACK_NEON_FORMATTER
	list.push_back({"neon", with_portable_tail<format_groups_neon>});
#endif
	list.push_back({"portable", format_portable});
	return list;
}

// The twenty forms a line takes, each named for the options that ask for
// it, with the reference's own words for it.
struct form_under_test {
	const char *name;
	line_form form;
	reference_form reference;
};

inline std::vector<form_under_test> every_form()
{
	std::vector<form_under_test> forms;
	static const char *const names[] = {"default", "big_endian", "lf", "big_endian_lf",
					    "bare", "big_endian_bare", "lf_bare", "big_endian_lf_bare",
					    "string", "big_endian_string", "lf_string", "big_endian_lf_string",
					    "coe", "big_endian_coe", "lf_coe", "big_endian_lf_coe",
					    "mif", "big_endian_mif", "lf_mif", "big_endian_lf_mif"};
	static_assert(sizeof names / sizeof names[0] == FORMS, "a name for each form");
	for (int n = 0; n < FORMS; ++n) {
		form_under_test f{names[n], {}, {}};
		f.form.big_endian = f.reference.big_endian = (n & 1) != 0;
		f.form.lf = f.reference.lf = (n & 2) != 0;
		f.form.bare = f.reference.bare = n >> 2 == 1;
		f.form.string = f.reference.string = n >> 2 == 2;
		f.form.coe = f.reference.coe = n >> 2 == 3;
		f.form.mif = f.reference.mif = n >> 2 == 4;
		forms.push_back(f);
	}
	return forms;
}

#endif
