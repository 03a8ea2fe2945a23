// The program's own reads and writes with nothing to format: reads the
// input in the listing writer's blocks, each with one read, and writes for
// each as many bytes of ready listing text as its listing has, with one
// write, through unbuffered streams, as bytepack does. What bytepack takes
// beyond this is the formatting. LINE_SIZE is the length of a line of the
// listing's form: 9 by default, 8, 6 or 5 with bytepack-listing's options;
// or "string" ("string-lf"), the string form's, with its CR LF (LF) line
// ends: 6 bytes a word and each line's framing.
//   read_write INPUT OUTPUT [LINE_SIZE]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/writer.h"
#include "format/word_format.h"

alignas(64) static unsigned char in_block[LISTING_BLOCK];
alignas(64) static char out_block[LISTING_BLOCK / 2 * LINE_SIZE];

int main(int argc, char **argv)
{
	if (argc != 3 && argc != 4) {
		std::fputs("usage: read_write INPUT OUTPUT [LINE_SIZE]\n", stderr);
		return 2;
	}
	const bool framed = std::strncmp(argc == 4 ? argv[3] : "", "string", 6) == 0;
	const line_form string{WORD_STRING, false, framed && std::strcmp(argv[3], "string-lf") == 0};
	const std::size_t line = framed ? line_size(string)
				 : argc == 4   ? std::strtoull(argv[3], nullptr, 10)
					       : LINE_SIZE;
	if (line < 5 || line > LINE_SIZE) {
		std::fputs("read_write: a line is 5 to 9 bytes, or the string form's\n", stderr);
		return 2;
	}
	// As many bytes a line as the form's: what they are does not matter.
	static const char full_line[] = "0x1234,\r\n";
	for (std::size_t i = 0; i + line <= sizeof out_block; i += line)
		std::memcpy(out_block + i, full_line + (LINE_SIZE - line), line);
	std::FILE *in = std::fopen(argv[1], "rb");
	std::FILE *out = std::fopen(argv[2], "wb");
	if (!in || !out)
		return 1;
	std::setvbuf(in, nullptr, _IONBF, 0);
	std::setvbuf(out, nullptr, _IONBF, 0);
	for (;;) {
		const std::size_t got = std::fread(in_block, 1, LISTING_BLOCK, in);
		const std::size_t len = framed ? listing_size(words_of_bytes(got), string) : words_of_bytes(got) * line;
		if (len && std::fwrite(out_block, 1, len, out) != len)
			return 1;
		if (got < LISTING_BLOCK)
			break;
	}
	const bool failed = std::ferror(in) != 0;
	std::fclose(in);
	return std::fclose(out) == 0 && !failed ? 0 : 1;
}
