// The portable formatter, which runs on every CPU, and the line of a lone
// byte.
#include "format/formatters.h"

#include <array>
#include <cstdint>
#include <cstring>

// Two lowercase hex digits for every byte value, the first in the low half.
static constexpr std::array<std::uint16_t, 256> make_hex_pairs()
{
	const char digits[] = "0123456789abcdef";
	std::array<std::uint16_t, 256> t{};
	for (int b = 0; b < 256; ++b)
		t[b] = static_cast<std::uint16_t>(digits[b >> 4] | digits[b & 15] << 8);
	return t;
}

static constexpr std::array<std::uint16_t, 256> hex_pairs = make_hex_pairs();

// Eight bytes, the value's lowest first, whatever the CPU's byte order.
static void store_8(char *dst, std::uint64_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	std::memcpy(dst, &v, 8);
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
	v = __builtin_bswap64(v);
	std::memcpy(dst, &v, 8);
#else
	for (int i = 0; i < 8; ++i)
		dst[i] = static_cast<char>(v >> (8 * i));
#endif
}

// One line: its first eight bytes built in one value, first byte lowest.
static char *put_line(unsigned char low, unsigned char high, char *dst)
{
	store_8(dst, std::uint64_t{'0'} | std::uint64_t{'x'} << 8 | std::uint64_t{hex_pairs[high]} << 16 |
			     std::uint64_t{hex_pairs[low]} << 32 | std::uint64_t{','} << 48 |
			     std::uint64_t{'\r'} << 56);
	dst[8] = '\n';
	return dst + LINE_SIZE;
}

// A word's four digits as one value, first digit lowest: the digit pair
// of its high byte, then that of its low byte.
struct digit_tables {
	std::uint32_t high[256], low[256];
};

static constexpr digit_tables make_digit_tables()
{
	digit_tables t{};
	for (int b = 0; b < 256; ++b) {
		t.high[b] = hex_pairs[b];
		t.low[b] = std::uint32_t{hex_pairs[b]} << 16;
	}
	return t;
}

static constexpr digit_tables digits = make_digit_tables();

static std::uint64_t word_digits(const unsigned char *pair)
{
	return digits.high[pair[1]] | digits.low[pair[0]];
}

// Eight lines fill nine 8-byte pieces exactly; their fixed characters,
// zero where digits go.
static constexpr std::array<std::uint64_t, 9> make_fixed_pieces()
{
	std::array<std::uint64_t, 9> t{};
	for (int k = 0; k < 9; ++k)
		for (int p = 0; p < 8; ++p)
			t[k] |= std::uint64_t{static_cast<unsigned char>(LINE_TEMPLATE[(8 * k + p) % LINE_SIZE])}
				<< (8 * p);
	return t;
}

static constexpr std::array<std::uint64_t, 9> fixed = make_fixed_pieces();

// Word i's digits stand at bytes 9i+2 to 9i+5 of the group, so piece k
// (bytes 8k to 8k+7) holds them from byte 9i+2-8k on: whole for the words
// 0-2 and 6-7, split across pieces 3-4, 4-5 and 5-6 for the words 3-5.
static void put_group(const unsigned char *src, char *dst)
{
	std::uint64_t d[8];
	for (int i = 0; i < 8; ++i)
		d[i] = word_digits(src + 2 * i);
	store_8(dst, fixed[0] | d[0] << 16);
	store_8(dst + 8, fixed[1] | d[1] << 24);
	store_8(dst + 16, fixed[2] | d[2] << 32);
	store_8(dst + 24, fixed[3] | d[3] << 40);
	store_8(dst + 32, fixed[4] | d[3] >> 24 | d[4] << 48);
	store_8(dst + 40, fixed[5] | d[4] >> 16 | d[5] << 56);
	store_8(dst + 48, fixed[6] | d[5] >> 8);
	store_8(dst + 56, fixed[7] | d[6]);
	store_8(dst + 64, fixed[8] | d[7] << 8);
}

// Groups of eight words in nine stores, the rest line by line.
char *format_portable(const unsigned char *src, std::size_t words, char *dst)
{
	for (; words >= 8; words -= 8, src += 16, dst += 8 * LINE_SIZE)
		put_group(src, dst);
	for (; words > 0; --words, src += 2)
		dst = put_line(src[0], src[1], dst);
	return dst;
}

char *format_lone_byte(unsigned char byte, char *dst)
{
	return put_line(byte, 0, dst);
}
