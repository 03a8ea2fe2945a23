// Picks the fastest word formatter this CPU and system run, once.
#include "word_format_kernels.h"

bool word_formatter_usable(word_formatter f)
{
	switch (f) {
	case WORD_FORMAT_SCALAR:
		return true;
#ifdef BYTEPACK_X86_KERNELS
	case WORD_FORMAT_SSSE3:
		__builtin_cpu_init();
		return __builtin_cpu_supports("ssse3");
#endif
	default:
		return false;
	}
}

static word_formatter fastest_formatter()
{
	if (word_formatter_usable(WORD_FORMAT_SSSE3))
		return WORD_FORMAT_SSSE3;
	return WORD_FORMAT_SCALAR;
}

static word_formatter &chosen()
{
	static word_formatter f = fastest_formatter();
	return f;
}

bool select_word_formatter(word_formatter f)
{
	if (!word_formatter_usable(f))
		return false;
	chosen() = f;
	return true;
}

char *format_words(const unsigned char *src, std::size_t words, char *dst)
{
	switch (chosen()) {
#ifdef BYTEPACK_X86_KERNELS
	case WORD_FORMAT_SSSE3:
		return format_words_ssse3(src, words, dst);
#endif
	default:
		return format_words_scalar(src, words, dst);
	}
}
