// The byte layout of the 16-byte vector formatters (SSSE3, NEON), derived
// from a form's line shape: how the hex digits of a group of 16 words,
// held in four digit registers, become the group's 16-byte output chunks.
#ifndef BYTEPACK_FORMAT_LAYOUT_H
#define BYTEPACK_FORMAT_LAYOUT_H

#include <cstdint>
#include <utility>

#include "format/formatters.h"

namespace word_layout {

constexpr int CHUNK = 16;       // bytes of one 128-bit store
constexpr int GROUP_WORDS = 16; // words of one step: 32 input bytes
constexpr int DIGIT_REGS = GROUP_WORDS / 4; // 16 digits, 4 words, a register

template <int Form>
constexpr int GROUP_BYTES = GROUP_WORDS * line_shape<Form>::size;
template <int Form>
constexpr int GROUP_CHUNKS = GROUP_BYTES<Form> / CHUNK;

// An index past every 16-byte table, with its top bit set: both a byte
// shuffle and a table look-up give zero for it.
constexpr int NO_DIGIT = 0xff;

// The 64 hex digits of a group's 32 input bytes stand in input order, each
// byte's high digit first: input byte b at digits 2b, 2b+1. Output byte g
// (counted from a group's start) takes digit digit_of(g), or none.
template <int Form>
constexpr int digit_of(int g)
{
	using shape = line_shape<Form>;
	const int line = g / shape::size, col = g % shape::size - shape::digits_at;
	if (col < 0 || col >= 4)
		return NO_DIGIT;
	return 2 * (2 * line + shape::byte_of_digit(col)) + col % 2;
}

// They fill four registers, 16 digits (8 input bytes, 4 words) each.
constexpr int reg_of(int digit)
{
	return digit / CHUNK;
}

// Chunk c takes its digits from register first_reg(c) and, where its lines
// run on into the next register's words, from the one after it.
template <int Form>
constexpr int first_reg(int c)
{
	int r = DIGIT_REGS - 1;
	for (int p = 0; p < CHUNK; ++p)
		if (digit_of<Form>(CHUNK * c + p) != NO_DIGIT && reg_of(digit_of<Form>(CHUNK * c + p)) < r)
			r = reg_of(digit_of<Form>(CHUNK * c + p));
	return r;
}

template <int Form>
constexpr bool uses_next_reg(int c)
{
	for (int p = 0; p < CHUNK; ++p)
		if (digit_of<Form>(CHUNK * c + p) != NO_DIGIT && reg_of(digit_of<Form>(CHUNK * c + p)) != first_reg<Form>(c))
			return true;
	return false;
}

struct chunk_bytes {
	std::uint8_t b[CHUNK];
};

// Where in register r chunk c's digits are (NO_DIGIT for those elsewhere).
template <int Form>
constexpr chunk_bytes lookup(int c, int r)
{
	chunk_bytes m{};
	for (int p = 0; p < CHUNK; ++p) {
		const int d = digit_of<Form>(CHUNK * c + p);
		m.b[p] = static_cast<std::uint8_t>(d != NO_DIGIT && reg_of(d) == r ? d % CHUNK : NO_DIGIT);
	}
	return m;
}

// The chunk's fixed characters, zero where its digits go.
template <int Form>
constexpr chunk_bytes fixed_bytes(int c)
{
	using shape = line_shape<Form>;
	chunk_bytes t{};
	for (int p = 0; p < CHUNK; ++p)
		t.b[p] = static_cast<std::uint8_t>(shape::at((CHUNK * c + p) % shape::size));
	return t;
}

template <int Form>
struct chunk_tables {
	chunk_bytes first[GROUP_CHUNKS<Form>], second[GROUP_CHUNKS<Form>], fixed[GROUP_CHUNKS<Form>];
};

template <int Form>
constexpr chunk_tables<Form> make_tables()
{
	static_assert(GROUP_BYTES<Form> % CHUNK == 0, "a group of lines fills whole chunks");
	chunk_tables<Form> t{};
	for (int c = 0; c < GROUP_CHUNKS<Form>; ++c) {
		t.first[c] = lookup<Form>(c, first_reg<Form>(c));
		t.second[c] = lookup<Form>(c, first_reg<Form>(c) + 1);
		t.fixed[c] = fixed_bytes<Form>(c);
	}
	return t;
}

template <int Form>
inline constexpr chunk_tables<Form> tables = make_tables<Form>();

template <int Form>
constexpr bool chunks_span_two_regs()
{
	for (int c = 0; c < GROUP_CHUNKS<Form>; ++c)
		for (int p = 0; p < CHUNK; ++p) {
			const int d = digit_of<Form>(CHUNK * c + p);
			if (d != NO_DIGIT && reg_of(d) > first_reg<Form>(c) + 1)
				return false;
		}
	return true;
}

template <int... Form>
constexpr bool all_span_two_regs(std::integer_sequence<int, Form...>)
{
	return (chunks_span_two_regs<Form>() && ...);
}
static_assert(all_span_two_regs(std::make_integer_sequence<int, FORMS>()),
	      "in every form, a chunk's digits lie in at most two registers");

} // namespace word_layout

#endif
