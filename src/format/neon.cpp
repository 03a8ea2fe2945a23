// NEON formatter: 16 words (32 input bytes) become a group of 16 lines
// (144 output bytes in the default form), one 16-byte store for each 16
// bytes, with table lookups and no per-word branch.
#include "format/formatters.h"

#ifdef BYTEPACK_NEON_FORMATTER

#include <arm_neon.h>

#include <cstdint>
#include <utility>

#include "format/layout.h"

namespace {

using namespace word_layout;

template <int Form, int C>
inline void store_chunk(const uint8x16_t *d, char *dst)
{
	constexpr int r = reg<Form>(C);
	const chunk_tables<Form> &t = tables<Form>;
	uint8x16_t digits = d[r];
	if constexpr (spans_two_regs<Form>(C)) {
		// A constant of its own: at -O0 the intrinsic's count must be an
		// immediate, which a call never is there.
		constexpr int shift = window<Form>(C);
		digits = vextq_u8(d[r], d[r + 1], shift);
	}
	const uint8x16_t v = vorrq_u8(vld1q_u8(t.fixed[C].b), vqtbl1q_u8(digits, vld1q_u8(t.shuffle[C].b)));
	vst1q_u8(reinterpret_cast<std::uint8_t *>(dst + line_shape<Form>::row_prefix + CHUNK * C), v);
}

template <int Form, int... C>
inline void store_group(const uint8x16_t *d, char *dst, std::integer_sequence<int, C...>)
{
	(store_chunk<Form, C>(d, dst), ...);
}

template <int Form>
std::size_t format_form(const unsigned char *src, std::size_t words, char *dst)
{
	constexpr auto digit = line_shape<Form>::hex_digit;
	static const std::uint8_t hex_digits[16] = {digit(0),  digit(1),  digit(2),  digit(3),  digit(4),  digit(5),
						    digit(6),  digit(7),  digit(8),  digit(9),  digit(10), digit(11),
						    digit(12), digit(13), digit(14), digit(15)};
	const uint8x16_t hex = vld1q_u8(hex_digits);
	const uint8x16_t nibble = vdupq_n_u8(0x0f);
	const std::size_t groups = words / GROUP_WORDS;
	for (std::size_t g = 0; g < groups; ++g, src += 2 * GROUP_WORDS, dst += GROUP_STRIDE<Form>) {
		uint8x16_t d[DIGIT_REGS];
		for (int h = 0; h < 2; ++h) {
			const uint8x16_t x = vld1q_u8(src + 16 * h);
			const uint8x16_t hi = vqtbl1q_u8(hex, vshrq_n_u8(x, 4));
			const uint8x16_t lo = vqtbl1q_u8(hex, vandq_u8(x, nibble));
			d[2 * h] = vzip1q_u8(hi, lo);
			d[2 * h + 1] = vzip2q_u8(hi, lo);
		}
		store_group<Form>(d, dst, std::make_integer_sequence<int, GROUP_CHUNKS<Form>>());
		frame_group<Form>(dst);
	}
	return groups * GROUP_WORDS;
}

} // namespace

std::size_t format_groups_neon(const unsigned char *src, std::size_t words, char *dst, line_form form)
{
	return in_form(form, [&](auto f) { return format_form<decltype(f)::value>(src, words, dst); });
}

#endif
