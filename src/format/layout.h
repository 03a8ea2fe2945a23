// The byte layout of the 16-byte vector formatters (SSSE3, NEON), derived
// from a form's line shape: how the hex digits of a group of 16 words,
// held in four digit registers, become the group's 16-byte output chunks,
// each by one shuffle of one register or of two aligned as one.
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

// A group is one line of a framed form: its words' chunks stand after
// the line's framing before them (the string form's u"), and its framing
// after them (" and the line end) after them.
static_assert(GROUP_WORDS == ROW_WORDS, "a group is one whole line of a framed form");
template <int Form>
constexpr int GROUP_STRIDE = line_shape<Form>::row_prefix + GROUP_BYTES<Form> + line_shape<Form>::row_suffix;

// A group's output is what the writer counts for its words.
template <int... Form>
constexpr bool strides_are_listing_sizes(std::integer_sequence<int, Form...>)
{
	return ((GROUP_STRIDE<Form> == static_cast<int>(listing_size(GROUP_WORDS, line_shape<Form>::form))) && ...);
}
static_assert(strides_are_listing_sizes(std::make_integer_sequence<int, FORMS>()),
	      "a group's stores fill exactly the bytes listing_size counts");

// Writes a framed form's framing around a group at `dst`; nothing in the
// other forms.
// Each character a constant of its own, as an immediate in its store:
// read from the shapes' table in a loop, Clang stores it otherwise.
template <int Form, int... I>
inline void put_prefix(char *dst, std::integer_sequence<int, I...>)
{
	((dst[I] = std::integral_constant<char, line_shape<Form>::prefix_at(I)>::value), ...);
}

template <int Form, int... I>
inline void put_suffix(char *dst, std::integer_sequence<int, I...>)
{
	((dst[I] = std::integral_constant<char, line_shape<Form>::suffix_at(I)>::value), ...);
}

template <int Form>
inline void frame_group(char *dst)
{
	using shape = line_shape<Form>;
	if constexpr (shape::row_prefix > 0) {
		put_prefix<Form>(dst, std::make_integer_sequence<int, shape::row_prefix>());
		put_suffix<Form>(dst + shape::row_prefix + GROUP_BYTES<Form>,
				 std::make_integer_sequence<int, shape::row_suffix>());
	}
}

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

// The first digit that chunk c takes: its digits are those of at most a
// few neighbouring words, which lie in the 16 digits from there on.
template <int Form>
constexpr int first_digit(int c)
{
	int first = DIGIT_REGS * CHUNK;
	for (int p = 0; p < CHUNK; ++p)
		if (digit_of<Form>(CHUNK * c + p) < first)
			first = digit_of<Form>(CHUNK * c + p);
	return first;
}

// Chunk c's digits come from register reg(c) alone, or, where they run on
// into the next register, from the 16 digits from first_digit(c) on of
// the two: one byte alignment of the pair, then one shuffle either way.
template <int Form>
constexpr int reg(int c)
{
	return reg_of(first_digit<Form>(c));
}

template <int Form>
constexpr bool spans_two_regs(int c)
{
	const int r = reg<Form>(c);
	for (int p = 0; p < CHUNK; ++p) {
		const int d = digit_of<Form>(CHUNK * c + p);
		if (d != NO_DIGIT && reg_of(d) != r)
			return true;
	}
	return false;
}

// Where the 16 digits the shuffle takes from begin, in register reg(c):
// at its start, or at the chunk's first digit where it spans two.
template <int Form>
constexpr int window(int c)
{
	return spans_two_regs<Form>(c) ? first_digit<Form>(c) % CHUNK : 0;
}

struct chunk_bytes {
	std::uint8_t b[CHUNK];
};

// Where in the window each byte of chunk c finds its digit (NO_DIGIT for
// the line's fixed characters).
template <int Form>
constexpr chunk_bytes shuffle_of(int c)
{
	chunk_bytes m{};
	const int from = CHUNK * reg<Form>(c) + window<Form>(c);
	for (int p = 0; p < CHUNK; ++p) {
		const int d = digit_of<Form>(CHUNK * c + p);
		m.b[p] = static_cast<std::uint8_t>(d == NO_DIGIT ? NO_DIGIT : d - from);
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
	chunk_bytes shuffle[GROUP_CHUNKS<Form>], fixed[GROUP_CHUNKS<Form>];
};

template <int Form>
constexpr chunk_tables<Form> make_tables()
{
	static_assert(GROUP_BYTES<Form> % CHUNK == 0, "a group of lines fills whole chunks");
	chunk_tables<Form> t{};
	for (int c = 0; c < GROUP_CHUNKS<Form>; ++c) {
		t.shuffle[c] = shuffle_of<Form>(c);
		t.fixed[c] = fixed_bytes<Form>(c);
	}
	return t;
}

template <int Form>
inline constexpr chunk_tables<Form> tables = make_tables<Form>();

// Every chunk's digits lie in the 16 its shuffle takes from.
template <int Form>
constexpr bool windows_hold_their_digits()
{
	for (int c = 0; c < GROUP_CHUNKS<Form>; ++c) {
		const int from = CHUNK * reg<Form>(c) + window<Form>(c);
		for (int p = 0; p < CHUNK; ++p) {
			const int d = digit_of<Form>(CHUNK * c + p);
			if (d != NO_DIGIT && (d < from || d >= from + CHUNK))
				return false;
		}
	}
	return true;
}

template <int... Form>
constexpr bool all_windows_hold_their_digits(std::integer_sequence<int, Form...>)
{
	return (windows_hold_their_digits<Form>() && ...);
}
static_assert(all_windows_hold_their_digits(std::make_integer_sequence<int, FORMS>()),
	      "in every form, a chunk's digits lie in 16 consecutive ones");

} // namespace word_layout

#endif
