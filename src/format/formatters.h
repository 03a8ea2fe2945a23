// The formatters one by one: the portable one, which runs everywhere, and
// each vector formatter this build holds, with the check of the CPU it
// needs; and the shape of a line in each form, from which every one of
// them builds its stores. choice.cpp takes the fastest; the tests hold
// each to the reference listing.
#ifndef BYTEPACK_FORMAT_FORMATTERS_H
#define BYTEPACK_FORMAT_FORMATTERS_H

#include <cstddef>
#include <type_traits>
#include <utility>

#include "format/word_format.h"

// The forms, numbered for the formatters' templates: the byte order, the
// line end and the kind of word, WORD_SHAPES's row.
constexpr int FORMS = 4 * WORD_KINDS;

constexpr int form_number(line_form form)
{
	return (form.big_endian ? 1 : 0) | (form.lf ? 2 : 0) | form.kind << 2;
}

constexpr line_form form_of_number(int n)
{
	return {static_cast<word_kind>(n >> 2), (n & 1) != 0, (n & 2) != 0};
}

// Calls `build` with the form's number as a constant of its type,
// std::integral_constant<int, N>: each formatter is built for each form,
// and this is where a run's form picks one. Every number of a line_form
// is below FORMS: the last is taken where no other is, as a switch's
// default.
template <class Build, int... N>
decltype(auto) in_numbered_form(int n, Build &&build, std::integer_sequence<int, N...>)
{
	decltype(build(std::integral_constant<int, FORMS - 1>())) done{};
	if (!((n == N && (done = build(std::integral_constant<int, N>()), true)) || ...))
		done = build(std::integral_constant<int, FORMS - 1>());
	return done;
}

template <class Build>
decltype(auto) in_form(line_form form, Build &&build)
{
	return in_numbered_form(form_number(form), build, std::make_integer_sequence<int, FORMS - 1>());
}

// The line of form `Form`, from its row of WORD_SHAPES: its length, where
// its four digits start, and its fixed characters, zero where the digits
// go. In a framed form the "line" is one word, and ROW_WORDS of them stand
// in one line of their own, framed by `row_prefix` characters before and
// `row_suffix` after.
template <int Form>
struct line_shape {
	static constexpr line_form form = form_of_number(Form);
	static constexpr bool big_endian = form.big_endian;
	static constexpr int size = static_cast<int>(line_size(form));
	static constexpr int digits_at = static_cast<int>(::digits_at(form));
	static constexpr int row_prefix = static_cast<int>(text_size(WORD_SHAPES[form.kind].row_before));
	static constexpr int row_suffix =
		row_prefix ? static_cast<int>(row_framing(form)) - row_prefix : 0;

	static constexpr char at(int col)
	{
		const word_shape &s = WORD_SHAPES[form.kind];
		const int after = digits_at + 4;
		if (col < digits_at)
			return s.before[col];
		if (col < after)
			return '\0';
		if (col < after + static_cast<int>(text_size(s.after)))
			return s.after[col - after];
		return line_end(form)[col - after - static_cast<int>(text_size(s.after))];
	}

	// The framing of a line of a framed form.
	static constexpr char prefix_at(int i)
	{
		return WORD_SHAPES[form.kind].row_before[i];
	}
	static constexpr char suffix_at(int i)
	{
		const char *after = WORD_SHAPES[form.kind].row_after;
		const int n = static_cast<int>(text_size(after));
		return i < n ? after[i] : line_end(form)[i - n];
	}

	// The hexadecimal digit of `value` (0-15), in the kind's case.
	static constexpr char hex_digit(int value)
	{
		const char ten = WORD_SHAPES[form.kind].upper ? 'A' : 'a';
		return static_cast<char>(value < 10 ? '0' + value : ten + value - 10);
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
