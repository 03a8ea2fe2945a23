// The portable word formatter, the line of a lone byte, and the choice of
// the fastest formatter this build holds and this CPU runs.
#include "word_format.h"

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

// The first eight bytes of a line are built in one 64-bit value, first byte
// lowest, and stored at once where the CPU is little-endian.
static char *put_line(unsigned char low, unsigned char high, char *dst)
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

static char *format_portable(const unsigned char *src, std::size_t words, char *dst)
{
	for (std::size_t i = 0; i < words; ++i, src += 2)
		dst = put_line(src[0], src[1], dst);
	return dst;
}

char *format_lone_byte(unsigned char byte, char *dst)
{
	return put_line(byte, 0, dst);
}

char *format_words_with(word_kernel kernel, const unsigned char *src, std::size_t words, char *dst)
{
	std::size_t done = 0;
	switch (kernel) {
#if defined(__x86_64__) || defined(__i386__)
	case WORD_KERNEL_SSSE3:
		done = format_groups_ssse3(src, words, dst);
		break;
#endif
	case WORD_KERNEL_PORTABLE:
	default:
		break;
	}
	return format_portable(src + 2 * done, words - done, dst + done * LINE_SIZE);
}

word_kernel_list usable_word_kernels()
{
	word_kernel_list list{};
#if defined(__x86_64__) || defined(__i386__)
	__builtin_cpu_init();
	if (__builtin_cpu_supports("ssse3"))
		list.kernel[list.count++] = WORD_KERNEL_SSSE3;
#endif
	list.kernel[list.count++] = WORD_KERNEL_PORTABLE;
	return list;
}

const char *word_kernel_name(word_kernel kernel)
{
	switch (kernel) {
	case WORD_KERNEL_SSSE3:
		return "ssse3";
	case WORD_KERNEL_PORTABLE:
	default:
		return "portable";
	}
}

char *format_words(const unsigned char *src, std::size_t words, char *dst)
{
	static const word_kernel best = usable_word_kernels().kernel[0];
	return format_words_with(best, src, words, dst);
}
