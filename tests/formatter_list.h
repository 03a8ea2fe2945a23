// Every formatter this build holds and this CPU runs, each as a whole
// formatter of any number of words (a vector one with the portable one
// doing the words past its last group), as the program's choice runs it:
// for the tests, the fuzzer and the benchmark, which hold each to the
// reference listing or time it.
#ifndef BYTEPACK_TESTS_FORMATTER_LIST_H
#define BYTEPACK_TESTS_FORMATTER_LIST_H

#include <cstddef>
#include <ostream>
#include <string>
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

// As the tests' names show them.
inline std::ostream &operator<<(std::ostream &os, const formatter_under_test &f)
{
	return os << f.name;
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

// Every form a line takes, each named for the options that ask for it
// ("big_endian_lf_coe"; the listing's own kind unnamed, "default" alone),
// with the reference's own words for it.
struct form_under_test {
	std::string name;
	line_form form;
	reference_form reference;
};

inline std::ostream &operator<<(std::ostream &os, const form_under_test &f)
{
	return os << f.name;
}

inline std::vector<form_under_test> every_form()
{
	std::vector<form_under_test> forms;
	for (int n = 0; n < FORMS; ++n) {
		form_under_test f{"", form_of_number(n), {}};
		f.reference.big_endian = f.form.big_endian;
		f.reference.lf = f.form.lf;
		f.reference.bare = f.form.kind == WORD_BARE;
		f.reference.string = f.form.kind == WORD_STRING;
		f.reference.coe = f.form.kind == WORD_COE;
		f.reference.mif = f.form.kind == WORD_MIF;
		f.reference.ihex = f.form.kind == WORD_IHEX;
		f.reference.vhdl = f.form.kind == WORD_VHDL;
		const std::string kind = f.form.kind == WORD_LISTING ? "" : WORD_SHAPES[f.form.kind].name;
		f.name = std::string(f.form.big_endian ? "big_endian_" : "") + (f.form.lf ? "lf_" : "") + kind;
		if (f.name.empty())
			f.name = "default";
		else if (f.name.back() == '_')
			f.name.pop_back();
		forms.push_back(f);
	}
	return forms;
}

#endif
