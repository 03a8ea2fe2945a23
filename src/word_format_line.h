// One listing line in scalar code, for the scalar formatter and for the
// words that the vectorised ones leave over at the end of a block.
#ifndef BYTEPACK_WORD_FORMAT_LINE_H
#define BYTEPACK_WORD_FORMAT_LINE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "word_format.h"

namespace {

// Two lowercase hex digits for every byte value, the first in the low half.
constexpr std::array<std::uint16_t, 256> make_hex_pairs()
{
	const char digits[] = "0123456789abcdef";
	std::array<std::uint16_t, 256> t{};
	for (int b = 0; b < 256; ++b)
		t[b] = static_cast<std::uint16_t>(digits[b >> 4] | digits[b & 15] << 8);
	return t;
}

constexpr std::array<std::uint16_t, 256> hex_pairs = make_hex_pairs();

// The first eight bytes of a line are built in one 64-bit value, first byte
// lowest, and stored at once where the CPU is little-endian.
inline char *put_line(unsigned char low, unsigned char high, char *dst)
{
	const std::uint64_t v = std::uint64_t{'0'} | std::uint64_t{'x'} << 8 |
				std::uint64_t{hex_pairs[high]} << 16 |
				std::uint64_t{hex_pairs[low]} << 32 | std::uint64_t{','} << 48 |
				std::uint64_t{'\r'} << 56;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	std::memcpy(dst, &v, 8);
#else
	for (int i = 0; i < 8; ++i)
		dst[i] = static_cast<char>(v >> (8 * i));
#endif
	dst[8] = '\n';
	return dst + LINE_SIZE;
}

inline char *put_lines(const unsigned char *src, std::size_t words, char *dst)
{
	for (std::size_t i = 0; i < words; ++i, src += 2)
		dst = put_line(src[0], src[1], dst);
	return dst;
}

} // namespace

#endif
