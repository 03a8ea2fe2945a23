// Scalar word formatter, the reference for every faster version.
#include "word_format_kernels.h"
#include "word_format_line.h"

char *format_words_scalar(const unsigned char *src, std::size_t words, char *dst)
{
	return put_lines(src, words, dst);
}

char *format_lone_byte(unsigned char byte, char *dst)
{
	return put_line(byte, 0, dst);
}
