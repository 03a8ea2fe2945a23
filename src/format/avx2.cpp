// AVX2 formatter: two groups of 16 words (64 input bytes) at a time, one
// in each 128-bit lane, by the same shuffles as the SSSE3 formatter's, so
// that each shuffle, alignment and OR does two chunks' work; each chunk is
// then stored as 16 bytes of its own group.
#include "format/formatters.h"

#ifdef BYTEPACK_AVX2_FORMATTER

#include <immintrin.h>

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

// A 16-byte table in both lanes.
__attribute__((target("avx2"))) inline __m256i load_both(const chunk_bytes &b)
{
	return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b.b)));
}

// Bytes `at` of one group in the low lane, of the next group in the high.
__attribute__((target("avx2"))) inline __m256i load_two(const unsigned char *at)
{
	const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
	const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 2 * GROUP_WORDS));
	return _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
}

template <int Form, int C>
__attribute__((target("avx2"))) inline void store_chunk(const __m256i *d, char *dst)
{
	constexpr int r = reg<Form>(C);
	const chunk_tables<Form> &t = tables<Form>;
	__m256i digits = d[r];
	if constexpr (spans_two_regs<Form>(C)) {
		// A constant of its own: at -O0 GCC's intrinsic is a macro, whose
		// count must be an immediate, which a call never is there.
		constexpr int shift = window<Form>(C);
		digits = _mm256_alignr_epi8(d[r + 1], d[r], shift);
	}
	const __m256i v = _mm256_or_si256(load_both(t.fixed[C]), _mm256_shuffle_epi8(digits, load_both(t.shuffle[C])));
	char *at = dst + line_shape<Form>::row_prefix + CHUNK * C;
	_mm_storeu_si128(reinterpret_cast<__m128i *>(at), _mm256_castsi256_si128(v));
	_mm_storeu_si128(reinterpret_cast<__m128i *>(at + GROUP_STRIDE<Form>), _mm256_extracti128_si256(v, 1));
}

template <int Form, int... C>
__attribute__((target("avx2"))) inline void store_groups(const __m256i *d, char *dst,
							 std::integer_sequence<int, C...>)
{
	(store_chunk<Form, C>(d, dst), ...);
}

template <int Form>
__attribute__((target("avx2"))) std::size_t format_form(const unsigned char *src, std::size_t words, char *dst)
{
	constexpr auto digit = line_shape<Form>::hex_digit;
	const __m256i hex = _mm256_setr_epi8(digit(0), digit(1), digit(2), digit(3), digit(4), digit(5), digit(6),
					     digit(7), digit(8), digit(9), digit(10), digit(11), digit(12), digit(13),
					     digit(14), digit(15), digit(0), digit(1), digit(2), digit(3), digit(4),
					     digit(5), digit(6), digit(7), digit(8), digit(9), digit(10), digit(11),
					     digit(12), digit(13), digit(14), digit(15));
	const __m256i nibble = _mm256_set1_epi8(0x0f);
	const std::size_t steps = words / (2 * GROUP_WORDS);
	for (std::size_t s = 0; s < steps; ++s, src += 4 * GROUP_WORDS, dst += 2 * GROUP_STRIDE<Form>) {
		__m256i d[DIGIT_REGS];
		for (int h = 0; h < 2; ++h) {
			const __m256i x = load_two(src + 16 * h);
			const __m256i hi = _mm256_shuffle_epi8(hex, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
			const __m256i lo = _mm256_shuffle_epi8(hex, _mm256_and_si256(x, nibble));
			d[2 * h] = _mm256_unpacklo_epi8(hi, lo);
			d[2 * h + 1] = _mm256_unpackhi_epi8(hi, lo);
		}
		store_groups<Form>(d, dst, std::make_integer_sequence<int, GROUP_CHUNKS<Form>>());
		frame_group<Form>(dst);
		frame_group<Form>(dst + GROUP_STRIDE<Form>);
	}
	return steps * 2 * GROUP_WORDS;
}

} // namespace

REALIGNS_STACK __attribute__((target("avx2"))) std::size_t
format_groups_avx2(const unsigned char *src, std::size_t words, char *dst, line_form form)
{
	return in_form(form, [&](auto f) { return format_form<decltype(f)::value>(src, words, dst); });
}

bool cpu_runs_avx2()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2");
}

#endif
