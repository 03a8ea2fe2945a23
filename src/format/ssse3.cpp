// SSSE3 formatter: 16 words (32 input bytes) become a group of 16 lines
// (144 output bytes in the default form), one 16-byte store for each 16
// bytes, with byte shuffles and no per-word branch.
#include "format/formatters.h"

#ifdef BYTEPACK_SSSE3_FORMATTER

#include <tmmintrin.h>

#include <cstdint>
#include <utility>

#include "format/layout.h"

// The entry realigns its own stack: 32-bit Windows promises only 4 bytes
// where vector registers may be spilled.
#if defined(__i386__)
#define REALIGNS_STACK __attribute__((force_align_arg_pointer))
#else
#define REALIGNS_STACK
#endif

namespace {

using namespace word_layout;

__attribute__((target("ssse3"))) inline __m128i load(const chunk_bytes &b)
{
	return _mm_loadu_si128(reinterpret_cast<const __m128i *>(b.b));
}

template <int Form, int C>
__attribute__((target("ssse3"))) inline void store_chunk(const __m128i *d, char *dst)
{
	constexpr int r = reg<Form>(C);
	const chunk_tables<Form> &t = tables<Form>;
	__m128i digits = d[r];
	if constexpr (spans_two_regs<Form>(C)) {
		// A constant of its own: at -O0 GCC's intrinsic is a macro, whose
		// count must be an immediate, which a call never is there.
		constexpr int shift = window<Form>(C);
		digits = _mm_alignr_epi8(d[r + 1], d[r], shift);
	}
	const __m128i v = _mm_or_si128(load(t.fixed[C]), _mm_shuffle_epi8(digits, load(t.shuffle[C])));
	_mm_storeu_si128(reinterpret_cast<__m128i *>(dst + line_shape<Form>::row_prefix + CHUNK * C), v);
}

template <int Form, int... C>
__attribute__((target("ssse3"))) inline void store_group(const __m128i *d, char *dst,
							 std::integer_sequence<int, C...>)
{
	(store_chunk<Form, C>(d, dst), ...);
}

template <int Form>
__attribute__((target("ssse3"))) std::size_t format_form(const unsigned char *src, std::size_t words, char *dst)
{
	constexpr auto digit = line_shape<Form>::hex_digit;
	const __m128i hex = _mm_setr_epi8(digit(0), digit(1), digit(2), digit(3), digit(4), digit(5), digit(6),
					  digit(7), digit(8), digit(9), digit(10), digit(11), digit(12), digit(13),
					  digit(14), digit(15));
	const __m128i nibble = _mm_set1_epi8(0x0f);
	const std::size_t groups = words / GROUP_WORDS;
	for (std::size_t g = 0; g < groups; ++g, src += 2 * GROUP_WORDS, dst += GROUP_STRIDE<Form>) {
		__m128i d[DIGIT_REGS];
		for (int h = 0; h < 2; ++h) {
			const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 16 * h));
			const __m128i hi = _mm_shuffle_epi8(hex, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
			const __m128i lo = _mm_shuffle_epi8(hex, _mm_and_si128(x, nibble));
			d[2 * h] = _mm_unpacklo_epi8(hi, lo);
			d[2 * h + 1] = _mm_unpackhi_epi8(hi, lo);
		}
		store_group<Form>(d, dst, std::make_integer_sequence<int, GROUP_CHUNKS<Form>>());
		frame_group<Form>(dst);
	}
	return groups * GROUP_WORDS;
}

} // namespace

REALIGNS_STACK __attribute__((target("ssse3"))) std::size_t
format_groups_ssse3(const unsigned char *src, std::size_t words, char *dst, line_form form)
{
	return in_form(form, [&](auto f) { return format_form<decltype(f)::value>(src, words, dst); });
}

bool cpu_runs_ssse3()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("ssse3");
}

#endif
