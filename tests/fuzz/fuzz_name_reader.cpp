// Arbitrary console bytes through the name reader, against a plainly
// written reading of the same rule.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bytepack/name_reader.h"

// Compares the bytes themselves, so the locale cannot change the result as it could with isspace.
static bool separator(unsigned char c)
{
	return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size == 0)
		return 0;
	std::FILE *in = fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
	if (!in)
		abort();
	console_source src;
	console_source_open(src, in);
	// Where the plain reading stands in the data. For " ab c" the first round stops at 3 and the
	// second at 5, and the stream must stand there too after read_name.
	std::size_t pos = 0;
	for (;;) {
		while (pos < size && separator(data[pos]))
			++pos;
		const std::size_t start = pos;
		while (pos < size && !separator(data[pos]))
			++pos;
		const std::string token(reinterpret_cast<const char *>(data) + start, pos - start);

		typed_name typed;
		const name_result r = read_name(src, typed);
		const std::string name(typed.bytes);
		if (token.empty()) {
			if (r != NAME_END || !name.empty())
				abort();
			break;
		}
		// Such a token leaves no room for the closing NUL or would be cut short by its own, so it
		// must be rejected, yet still be read past.
		if (token.size() > NAME_FIELD_SIZE - 1 || token.find('\0') != std::string::npos) {
			if (r != NAME_REJECTED || !name.empty())
				abort();
		} else if (r != NAME_READ || name != token) {
			abort();
		}
		for (unsigned char c : name)
			if (separator(c))
				abort();
		// What is left unread starts right after the name.
		if (std::ftell(in) != static_cast<long>(pos))
			abort();
		const int next = std::getc(in);
		if (next != (pos < size ? data[pos] : EOF))
			abort();
		// Put back, so that the next read_name starts where this one stopped.
		if (next != EOF)
			std::ungetc(next, in);
	}
	std::fclose(in);
	return 0;
}
