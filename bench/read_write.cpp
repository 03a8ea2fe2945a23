// The program's own reads and writes with nothing to format: reads the
// input in the listing writer's blocks, each with one read, and writes for
// each as many bytes of ready listing text as its listing has, with one
// write, through unbuffered streams, as bytepack does. What bytepack takes
// beyond this is the formatting.
//   read_write INPUT OUTPUT
#include <cstdio>
#include <cstring>

#include "core/writer.h"
#include "format/word_format.h"

alignas(64) static unsigned char in_block[LISTING_BLOCK];
alignas(64) static char out_block[LISTING_BLOCK / 2 * LINE_SIZE];

int main(int argc, char **argv)
{
	if (argc != 3) {
		std::fputs("usage: read_write INPUT OUTPUT\n", stderr);
		return 2;
	}
	for (std::size_t i = 0; i < sizeof out_block; i += LINE_SIZE)
		std::memcpy(out_block + i, "0x1234,\r\n", LINE_SIZE);
	std::FILE *in = std::fopen(argv[1], "rb");
	std::FILE *out = std::fopen(argv[2], "wb");
	if (!in || !out)
		return 1;
	std::setvbuf(in, nullptr, _IONBF, 0);
	std::setvbuf(out, nullptr, _IONBF, 0);
	for (;;) {
		const std::size_t got = std::fread(in_block, 1, LISTING_BLOCK, in);
		const std::size_t len = (got + 1) / 2 * LINE_SIZE;
		if (len && std::fwrite(out_block, 1, len, out) != len)
			return 1;
		if (got < LISTING_BLOCK)
			break;
	}
	const bool failed = std::ferror(in) != 0;
	std::fclose(in);
	return std::fclose(out) == 0 && !failed ? 0 : 1;
}
