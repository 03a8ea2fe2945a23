// The memory files' lines and the MIF's rows.
#include "format/memory_file.h"

static const char hex_digits[] = "0123456789abcdef";

static char *put_address(unsigned long long address, int digits, char *dst)
{
	for (int d = digits - 1; d >= 0; --d)
		*dst++ = hex_digits[address >> (4 * d) & 15];
	return dst;
}

static std::string address_text(unsigned long long address, int digits)
{
	std::string s(static_cast<std::size_t>(digits), '0');
	put_address(address, digits, &s[0]);
	return s;
}

int mif_address_digits(unsigned long long depth)
{
	int digits = 1;
	for (unsigned long long last = depth > 0 ? depth - 1 : 0; last >= 16; last >>= 4)
		++digits;
	return digits;
}

std::string mif_head(unsigned long long depth, line_form form)
{
	const std::string end = line_end(form);
	return "WIDTH=16;" + end + "DEPTH=" + std::to_string(depth) + ";" + end + end + "ADDRESS_RADIX=HEX;" + end +
	       "DATA_RADIX=HEX;" + end + end + "CONTENT BEGIN" + end;
}

// Each row's words as the mif kind writes them, the last blank then the
// row's ';'.
char *format_mif_rows(const unsigned char *src, std::size_t words, unsigned long long address, int digits, char *dst,
		      line_form form)
{
	line_form row_words = form;
	row_words.kind = WORD_MIF;
	while (words > 0) {
		const std::size_t row = words < ROW_WORDS ? words : ROW_WORDS;
		*dst++ = '\t';
		dst = put_address(address, digits, dst);
		*dst++ = ' ';
		*dst++ = ':';
		*dst++ = ' ';
		dst = format_words(src, row, dst, row_words);
		dst[-1] = ';';
		if (!form.lf)
			*dst++ = '\r';
		*dst++ = '\n';
		src += 2 * row;
		words -= row;
		address += row;
	}
	return dst;
}

std::string mif_tail(unsigned long long from, unsigned long long depth, int digits, line_form form)
{
	const std::string end = line_end(form);
	std::string tail;
	if (from < depth)
		tail = "\t[" + address_text(from, digits) + ".." + address_text(depth - 1, digits) + "] : 0000;" + end;
	return tail + "END;" + end;
}

std::string coe_head(line_form form)
{
	const std::string end = line_end(form);
	return "memory_initialization_radix=16;" + end + "memory_initialization_vector=" + end;
}
