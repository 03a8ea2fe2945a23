// Scalar word formatter, the reference for every faster version.
#include "word_format.h"

#include <array>
#include <cstring>

namespace {

// Two lowercase hex digits for every byte value.
constexpr std::array<char, 512> make_hex_pairs()
{
	const char digits[] = "0123456789abcdef";
	std::array<char, 512> t{};
	for (int b = 0; b < 256; ++b) {
		t[2 * b] = digits[b >> 4];
		t[2 * b + 1] = digits[b & 15];
	}
	return t;
}

constexpr std::array<char, 512> hex_pairs = make_hex_pairs();

inline char *put_line(unsigned char low, unsigned char high, char *dst)
{
	dst[0] = '0';
	dst[1] = 'x';
	std::memcpy(dst + 2, &hex_pairs[2 * high], 2);
	std::memcpy(dst + 4, &hex_pairs[2 * low], 2);
	dst[6] = ',';
	dst[7] = '\r';
	dst[8] = '\n';
	return dst + LINE_SIZE;
}

} // namespace

char *format_words_scalar(const unsigned char *src, std::size_t words, char *dst)
{
	for (std::size_t i = 0; i < words; ++i, src += 2)
		dst = put_line(src[0], src[1], dst);
	return dst;
}

char *format_lone_byte(unsigned char byte, char *dst)
{
	return put_line(byte, 0, dst);
}
