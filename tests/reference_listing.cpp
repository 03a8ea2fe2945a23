#include "reference_listing.h"

#include <cstdio>

std::string reference_listing(const std::string &bytes, const reference_form &form)
{
	const char *format = form.bare ? (form.lf ? "%.4x\n" : "%.4x\r\n") : (form.lf ? "0x%.4x,\n" : "0x%.4x,\r\n");
	std::string out;
	char line[16];
	for (std::size_t i = 0; i < bytes.size(); i += 2) {
		if (i + 1 == bytes.size() && form.even)
			break;
		const unsigned first = static_cast<unsigned char>(bytes[i]);
		const unsigned second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
		const unsigned w = form.big_endian ? first << 8 | second : second << 8 | first;
		std::snprintf(line, sizeof line, format, w);
		out += line;
	}
	return out;
}
