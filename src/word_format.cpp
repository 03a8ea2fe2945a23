// Picks the fastest word formatter this CPU runs, once.
#include "word_format.h"

char *format_words(const unsigned char *src, std::size_t words, char *dst)
{
	static const bool use_avx2 = format_words_avx2_usable();
	static const bool use_ssse3 = format_words_ssse3_usable();
	if (use_avx2)
		return format_words_avx2(src, words, dst);
	if (use_ssse3)
		return format_words_ssse3(src, words, dst);
	return format_words_scalar(src, words, dst);
}
