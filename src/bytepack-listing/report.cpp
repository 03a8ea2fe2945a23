// The one line of a failure.
#include "bytepack-listing/report.h"

std::string shown(const std::string &text)
{
	std::string s;
	for (const char ch : text) {
		const unsigned char c = static_cast<unsigned char>(ch);
		if (c < 0x20 || c == 0x7f) {
			char esc[5];
			std::snprintf(esc, sizeof esc, "\\x%02x", c);
			s += esc;
		} else {
			s += ch;
		}
	}
	return s;
}

std::string quoted(const std::string &text)
{
	return "'" + shown(text) + "'";
}

void say(std::FILE *errors, const std::string &line)
{
	std::fprintf(errors, "bytepack-listing: %s\n", line.c_str());
}
