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

// The twenty forms, numbered for the formatters' templates: the byte
// order, the line end, and the kind of word: the listing's, bare, the
// string form's, a coefficient file's, a MIF row's.
constexpr int FORMS = 20;

constexpr int kind_number(line_form form)
{
	return form.mif ? 4 : form.coe ? 3 : form.string ? 2 : form.bare ? 1 : 0;
}

constexpr int form_number(line_form form)
{
	return (form.big_endian ? 1 : 0) | (form.lf ? 2 : 0) | kind_number(form) << 2;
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
	case 7:
		return build(std::integral_constant<int, 7>());
	case 8:
		return build(std::integral_constant<int, 8>());
	case 9:
		return build(std::integral_constant<int, 9>());
	case 10:
		return build(std::integral_constant<int, 10>());
	case 11:
		return build(std::integral_constant<int, 11>());
	case 12:
		return build(std::integral_constant<int, 12>());
	case 13:
		return build(std::integral_constant<int, 13>());
	case 14:
		return build(std::integral_constant<int, 14>());
	case 15:
		return build(std::integral_constant<int, 15>());
	case 16:
		return build(std::integral_constant<int, 16>());
	case 17:
		return build(std::integral_constant<int, 17>());
	case 18:
		return build(std::integral_constant<int, 18>());
	default:
		return build(std::integral_constant<int, 19>());
	}
}

// The line of form `Form`: its length, where its four digits start, and
// its fixed characters, zero where the digits go. In the string form the
// "line" is one word, "\xhhhh", and ROW_WORDS of them stand in one line
// of their own, framed by u" before and " and the line end after.
template <int Form>
struct line_shape {
	static constexpr bool big_endian = (Form & 1) != 0;
	static constexpr bool lf = (Form & 2) != 0;
	static constexpr bool bare = Form >> 2 == 1;
	static constexpr bool string = Form >> 2 == 2;
	static constexpr bool coe = Form >> 2 == 3;
	static constexpr bool mif = Form >> 2 == 4;
	static constexpr int size = string ? 6 : mif ? 5 : (bare ? 4 : coe ? 5 : 7) + (lf ? 1 : 2);
	static constexpr int digits_at = bare || coe || mif ? 0 : 2;
	static constexpr int row_prefix = string ? 2 : 0;
	static constexpr int row_suffix = string ? (lf ? 2 : 3) : 0;

	static constexpr char at(int col)
	{
		if (col >= digits_at && col < digits_at + 4)
			return '\0';
		if (string)
			return col == 0 ? '\\' : 'x';
		if (mif)
			return ' ';
		if (coe && col == 4)
			return ',';
		if (bare || coe)
			return col == size - 1 ? '\n' : '\r';
		if (col == 0)
			return '0';
		if (col == 1)
			return 'x';
		if (col == 6)
			return ',';
		return col == size - 1 ? '\n' : '\r';
	}

	// The framing of a line of the string form.
	static constexpr char prefix_at(int i)
	{
		return i == 0 ? 'u' : '"';
	}
	static constexpr char suffix_at(int i)
	{
		return i == 0 ? '"' : i == row_suffix - 1 ? '\n' : '\r';
	}

	// Which byte of the pair a digit (0-3, most significant first) shows:
	// the high half's byte first.
	static constexpr int byte_of_digit(int digit)
	{
		return (digit < 2) == big_endian ? 0 : 1;
	}
};

// Formats all `words` as format_words does, eight words at a time in
// 8-byte stores and the rest line by line; in the string form `src`
// starts a line.
char *format_portable(const unsigned char *src, std::size_t words, char *dst, line_form form);

// The vector formatters, by the CPU the build is for; none where it is
// built with BYTEPACK_PORTABLE_ONLY. Each formats the whole groups of 16
// words (32 input bytes) among `words` and returns how many words it did;
// the portable formatter does the rest. A group is one whole line of the
// string form, which the group's stores frame.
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
