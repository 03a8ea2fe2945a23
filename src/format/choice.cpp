// The choice of the fastest formatter this build holds and this CPU runs,
// made once, at the first listing.
#include "format/formatters.h"

enum formatter {
	FORMATTER_PORTABLE,
	FORMATTER_SSSE3,
	FORMATTER_AVX2,
	FORMATTER_NEON
};

static formatter fastest()
{
#ifdef BYTEPACK_AVX2_FORMATTER
	if (cpu_runs_avx2())
		return FORMATTER_AVX2;
#endif
#ifdef BYTEPACK_SSSE3_FORMATTER
	if (cpu_runs_ssse3())
		return FORMATTER_SSSE3;
#endif
#ifdef BYTEPACK_NEON_FORMATTER
	return FORMATTER_NEON;
#endif
	return FORMATTER_PORTABLE;
}

char *format_words(const unsigned char *src, std::size_t words, char *dst, line_form form)
{
	static const formatter best = fastest();
	std::size_t done = 0;
	switch (best) {
#ifdef BYTEPACK_AVX2_FORMATTER
	case FORMATTER_AVX2:
		done = format_groups_avx2(src, words, dst, form);
		break;
#endif
#ifdef BYTEPACK_SSSE3_FORMATTER
	case FORMATTER_SSSE3:
		done = format_groups_ssse3(src, words, dst, form);
		break;
#endif
#ifdef BYTEPACK_NEON_FORMATTER
	case FORMATTER_NEON:
		done = format_groups_neon(src, words, dst, form);
		break;
#endif
	default:
		break;
	}
	return format_portable(src + 2 * done, words - done, dst + listing_size(done, form), form);
}
