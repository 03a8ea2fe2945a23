#include "reference_listing.h"

#include <cstdio>

std::string reference_listing(const std::string &bytes, const reference_form &form)
{
	const char *format = form.string ? "\\x%.4x"
			     : form.ihex ? "%.4X"
			     : form.vhdl ? "x\"%.4x\","
			     : form.mif  ? "%.4x "
			     : form.coe  ? (form.lf ? "%.4x,\n" : "%.4x,\r\n")
			     : form.bare ? (form.lf ? "%.4x\n" : "%.4x\r\n")
					 : (form.lf ? "0x%.4x,\n" : "0x%.4x,\r\n");
	const std::string line_end = form.lf ? "\n" : "\r\n";
	const bool rows = form.string || form.ihex || form.vhdl;
	const std::string row_open = form.string ? "u\"" : form.ihex ? ":20000000" : "\t\t";
	const std::string row_close = (form.string ? "\"" : form.ihex ? "00" : "") + line_end;
	std::string out;
	char line[16];
	std::size_t in_row = 0;
	for (std::size_t i = 0; i < bytes.size(); i += 2) {
		if (i + 1 == bytes.size() && form.even)
			break;
		const unsigned first = static_cast<unsigned char>(bytes[i]);
		const unsigned second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
		const unsigned w = form.big_endian ? first << 8 | second : second << 8 | first;
		std::snprintf(line, sizeof line, format, w);
		if (rows && in_row == 0)
			out += row_open;
		out += line;
		if (rows && ++in_row == 16) {
			out += row_close;
			in_row = 0;
		}
	}
	if (rows && in_row > 0)
		out += row_close;
	return out;
}

std::vector<unsigned> reference_words(const std::string &bytes, bool big_endian, unsigned long long depth)
{
	std::vector<unsigned> w;
	for (std::size_t i = 0; i < bytes.size(); i += 2) {
		const unsigned a = static_cast<unsigned char>(bytes[i]);
		const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
		w.push_back(big_endian ? a << 8 | b : b << 8 | a);
	}
	while (w.size() < depth)
		w.push_back(0);
	return w;
}
