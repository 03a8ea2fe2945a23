#include "reference_listing.h"

#include <cstdio>

std::string reference_listing(const std::string &bytes)
{
	std::string out;
	char line[16];
	for (std::size_t i = 0; i < bytes.size(); i += 2) {
		unsigned w = static_cast<unsigned char>(bytes[i]);
		if (i + 1 < bytes.size())
			w |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
		std::snprintf(line, sizeof line, "0x%.4x,\r\n", w);
		out += line;
	}
	return out;
}
