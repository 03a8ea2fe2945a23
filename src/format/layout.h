// The byte layout of the 16-byte vector formatters (SSSE3, NEON), derived
// from the line's shape: how the hex digits of a group of 16 words, held in
// four digit registers, become nine 16-byte output chunks.
#ifndef BYTEPACK_FORMAT_LAYOUT_H
#define BYTEPACK_FORMAT_LAYOUT_H

#include <cstdint>

#include "format/formatters.h"

namespace word_layout {

constexpr int CHUNK = 16;       // bytes of one 128-bit store
constexpr int GROUP_WORDS = 16; // words of one step: 32 input bytes
constexpr int GROUP_BYTES = GROUP_WORDS * static_cast<int>(LINE_SIZE);
constexpr int GROUP_CHUNKS = GROUP_BYTES / CHUNK;
static_assert(GROUP_BYTES % CHUNK == 0, "a group of lines fills whole chunks");
constexpr int DIGIT_REGS = GROUP_WORDS / 4; // 16 digits, 4 words, a register

// An index past every 16-byte table, with its top bit set: both a byte
// shuffle and a table look-up give zero for it.
constexpr int NO_DIGIT = 0xff;

// The 64 hex digits of a group's 32 input bytes stand in input order, each
// byte's high digit first: input byte b at digits 2b, 2b+1. Output byte g
// (counted from a group's start) takes digit digit_of(g), or none.
constexpr int digit_of(int g)
{
	const int line = g / static_cast<int>(LINE_SIZE), col = g % static_cast<int>(LINE_SIZE);
	if (col < DIGITS_AT || col >= DIGITS_AT + 4)
		return NO_DIGIT;
	// A word is printed high byte first: the pair's second byte, then its first.
	const int byte = 2 * line + (col - DIGITS_AT < 2 ? 1 : 0);
	return 2 * byte + (col - DIGITS_AT) % 2;
}

// They fill four registers, 16 digits (8 input bytes, 4 words) each.
constexpr int reg_of(int digit)
{
	return digit / CHUNK;
}

// Chunk c takes its digits from register first_reg(c) and, where its lines
// run on into the next register's words, from the one after it.
constexpr int first_reg(int c)
{
	int r = DIGIT_REGS - 1;
	for (int p = 0; p < CHUNK; ++p)
		if (digit_of(CHUNK * c + p) != NO_DIGIT && reg_of(digit_of(CHUNK * c + p)) < r)
			r = reg_of(digit_of(CHUNK * c + p));
	return r;
}

constexpr bool uses_next_reg(int c)
{
	for (int p = 0; p < CHUNK; ++p)
		if (digit_of(CHUNK * c + p) != NO_DIGIT && reg_of(digit_of(CHUNK * c + p)) != first_reg(c))
			return true;
	return false;
}

struct chunk_bytes {
	std::uint8_t b[CHUNK];
};

// Where in register r chunk c's digits are (NO_DIGIT for those elsewhere).
constexpr chunk_bytes lookup(int c, int r)
{
	chunk_bytes m{};
	for (int p = 0; p < CHUNK; ++p) {
		const int d = digit_of(CHUNK * c + p);
		m.b[p] = static_cast<std::uint8_t>(d != NO_DIGIT && reg_of(d) == r ? d % CHUNK : NO_DIGIT);
	}
	return m;
}

// The chunk's fixed characters, zero where its digits go.
constexpr chunk_bytes fixed_bytes(int c)
{
	chunk_bytes t{};
	for (int p = 0; p < CHUNK; ++p)
		t.b[p] = static_cast<std::uint8_t>(LINE_TEMPLATE[(CHUNK * c + p) % LINE_SIZE]);
	return t;
}

struct chunk_tables {
	chunk_bytes first[GROUP_CHUNKS], second[GROUP_CHUNKS], fixed[GROUP_CHUNKS];
};

constexpr chunk_tables make_tables()
{
	chunk_tables t{};
	for (int c = 0; c < GROUP_CHUNKS; ++c) {
		t.first[c] = lookup(c, first_reg(c));
		t.second[c] = lookup(c, first_reg(c) + 1);
		t.fixed[c] = fixed_bytes(c);
	}
	return t;
}

inline constexpr chunk_tables tables = make_tables();

constexpr bool chunks_span_two_regs()
{
	for (int c = 0; c < GROUP_CHUNKS; ++c)
		for (int p = 0; p < CHUNK; ++p) {
			const int d = digit_of(CHUNK * c + p);
			if (d != NO_DIGIT && reg_of(d) > first_reg(c) + 1)
				return false;
		}
	return true;
}
static_assert(chunks_span_two_regs(), "a chunk's digits lie in at most two registers");

} // namespace word_layout

#endif
