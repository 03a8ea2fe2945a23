// The formatters one by one: the portable one, which runs everywhere, and
// each vector formatter this build holds, with the check of the CPU it
// needs; and the shape of a line in each form, from which every one of
// them builds its stores. choice.cpp takes the fastest; the tests hold
// each to the reference listing.
#ifndef BYTEPACK_FORMAT_FORMATTERS_H
#define BYTEPACK_FORMAT_FORMATTERS_H

#include <cstddef>
#include <type_traits>

#include "format/word_format.h"

// The eight forms, numbered for the formatters' templates.
constexpr int FORMS = 8;

constexpr int form_number(line_form form)
{
	return (form.big_endian ? 1 : 0) | (form.lf ? 2 : 0) | (form.bare ? 4 : 0);
}

// Calls `build` with the form's number as a constant of its type,
// std::integral_constant<int, N>: each formatter is built for each form,
// and this is where a run's form picks one.
template <class Build>
decltype(auto) in_form(line_form form, Build &&build)
{
	switch (form_number(form)) {
	case 0:
		return build(std::integral_constant<int, 0>());
	case 1:
		return build(std::integral_constant<int, 1>());
	case 2:
		return build(std::integral_constant<int, 2>());
	case 3:
		return build(std::integral_constant<int, 3>());
	case 4:
		return build(std::integral_constant<int, 4>());
	case 5:
		return build(std::integral_constant<int, 5>());
	case 6:
		return build(std::integral_constant<int, 6>());
	default:
		return build(std::integral_constant<int, 7>());
	}
}

// The line of form `Form`: its length, where its four digits start, and
// its fixed characters, zero where the digits go.
template <int Form>
struct line_shape {
	static constexpr bool big_endian = (Form & 1) != 0;
	static constexpr bool lf = (Form & 2) != 0;
	static constexpr bool bare = (Form & 4) != 0;
	static constexpr int size = (bare ? 4 : 7) + (lf ? 1 : 2);
	static constexpr int digits_at = bare ? 0 : 2;

	static constexpr char at(int col)
	{
		if (col >= digits_at && col < digits_at + 4)
			return '\0';
		if (!bare && col == 0)
			return '0';
		if (!bare && col == 1)
			return 'x';
		if (!bare && col == 6)
			return ',';
		return col == size - 1 ? '\n' : '\r';
	}

	// Which byte of the pair a digit (0-3, most significant first) shows:
	// the high half's byte first.
	static constexpr int byte_of_digit(int digit)
	{
		return (digit < 2) == big_endian ? 0 : 1;
	}
};

// Formats all `words` as format_words does, eight words at a time in
// 8-byte stores and the rest line by line.
char *format_portable(const unsigned char *src, std::size_t words, char *dst, line_form form);

// The vector formatters, by the CPU the build is for; none where it is
// built with BYTEPACK_PORTABLE_ONLY. Each formats the whole groups of 16
// words (32 input bytes) among `words` and returns how many words it did;
// the portable formatter does the rest.
#if !defined(BYTEPACK_PORTABLE_ONLY) && (defined(__x86_64__) || defined(__i386__))
#define BYTEPACK_SSSE3_FORMATTER
std::size_t format_groups_ssse3(const unsigned char *src, std::size_t words, char *dst, line_form form);
// True when this CPU runs SSSE3.
bool cpu_runs_ssse3();
// Two groups at a time, one in each lane of a 256-bit register: whole
// pairs of groups only.
#define BYTEPACK_AVX2_FORMATTER
std::size_t format_groups_avx2(const unsigned char *src, std::size_t words, char *dst, line_form form);
// True when this CPU, and the system, run AVX2.
bool cpu_runs_avx2();
#endif
#if !defined(BYTEPACK_PORTABLE_ONLY) && defined(__aarch64__)
// Every aarch64 CPU runs NEON.
#define BYTEPACK_NEON_FORMATTER
std::size_t format_groups_neon(const unsigned char *src, std::size_t words, char *dst, line_form form);
#endif

#endif
