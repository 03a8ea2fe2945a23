// The byte layout of the vectorised formatters, derived from the line's
// shape: how the hex digits of 4-word digit registers become 16-byte
// output chunks.
#ifndef BYTEPACK_WORD_FORMAT_LAYOUT_H
#define BYTEPACK_WORD_FORMAT_LAYOUT_H

#include <cstdint>

#include "word_format.h"

// Each kernel entry realigns its own stack: 32-bit Windows promises only 4
// bytes where vector registers may be spilled.
#if defined(__i386__)
#define WORD_KERNEL __attribute__((force_align_arg_pointer))
#else
#define WORD_KERNEL
#endif

namespace word_layout {

// A line, with its four digits left open, and where they start.
constexpr char line_template[] = "0x\0\0\0\0,\r\n";
static_assert(sizeof line_template - 1 == LINE_SIZE, "the template is one line");
constexpr int DIGITS_AT = 2;

constexpr int CHUNK = 16;               // bytes of one 128-bit store
constexpr int WORDS_PER_REG = CHUNK / 4; // a digit register: 16 digits, 4 words
constexpr int GROUP_WORDS = 16;         // words of one SSSE3 step: 32 input bytes
constexpr int GROUP_BYTES = GROUP_WORDS * static_cast<int>(LINE_SIZE);
constexpr int GROUP_CHUNKS = GROUP_BYTES / CHUNK;
static_assert(GROUP_BYTES % CHUNK == 0, "a group of lines fills whole chunks");

// Digit register r holds the digits of words 4r..4r+3, in input order, each
// input byte's high digit first: input byte b at digits 2b, 2b+1. Output
// byte g (counted from a group's start) takes byte digit_source(g, r) of
// register r, or 0x80 (zero) when its digit is in another register or it
// is no digit at all.
constexpr int digit_source(int g, int r)
{
	const int line = g / static_cast<int>(LINE_SIZE), col = g % static_cast<int>(LINE_SIZE);
	if (col < DIGITS_AT || col >= DIGITS_AT + 4 || line / WORDS_PER_REG != r)
		return 0x80;
	// A word is printed high byte first: the pair's second byte, then its first.
	const int byte = 2 * (line % WORDS_PER_REG) + (col - DIGITS_AT < 2 ? 1 : 0);
	return 2 * byte + (col - DIGITS_AT) % 2;
}

// Whether output chunk c takes anything from register r.
constexpr bool chunk_uses(int c, int r)
{
	for (int p = 0; p < CHUNK; ++p)
		if (digit_source(CHUNK * c + p, r) != 0x80)
			return true;
	return false;
}

constexpr int first_reg_of(int c)
{
	int r = 0;
	while (!chunk_uses(c, r))
		++r;
	return r;
}

constexpr int regs_used(int c)
{
	int n = 0;
	for (int r = 0; r < GROUP_WORDS / WORDS_PER_REG; ++r)
		n += chunk_uses(c, r) ? 1 : 0;
	return n;
}

// The mask that picks chunk c's digits out of register r, and the chunk's
// fixed characters.
struct chunk_bytes {
	std::uint8_t b[CHUNK];
};

constexpr chunk_bytes shuffle_mask(int c, int r)
{
	chunk_bytes m{};
	for (int p = 0; p < CHUNK; ++p)
		m.b[p] = static_cast<std::uint8_t>(r < 0 ? 0x80 : digit_source(CHUNK * c + p, r));
	return m;
}

constexpr chunk_bytes fixed_bytes(int c)
{
	chunk_bytes t{};
	for (int p = 0; p < CHUNK; ++p)
		t.b[p] = static_cast<std::uint8_t>(line_template[(CHUNK * c + p) % LINE_SIZE]);
	return t;
}

} // namespace word_layout

#endif
