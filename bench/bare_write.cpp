// The limit: writes as many bytes of ready listing text as the listing of
// an input of the given size has, into a new file, in large writes, with
// nothing to read or format. The same source is the Windows program's
// limit: there, as in bytepack, an unbuffered binary stream hands each
// block to one WriteFile. LINE_SIZE is the length of a line of the
// listing's form: 9 by default, 8, 6 or 5 with bytepack-listing's options.
//   bare_write INPUT_BYTES OUTPUT [WRITE_SIZE [LINE_SIZE]]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
	if (argc < 3 || argc > 5) {
		std::fputs("usage: bare_write INPUT_BYTES OUTPUT [WRITE_SIZE [LINE_SIZE]]\n", stderr);
		return 2;
	}
	const std::size_t line = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 9;
	if (line < 5 || line > 9) {
		std::fputs("bare_write: a line is 5 to 9 bytes\n", stderr);
		return 2;
	}
	unsigned long long left = (std::strtoull(argv[1], nullptr, 10) + 1) / 2 * line;
	// By default the listing of one 256 KiB input block, 1.125 MiB of the
	// default form's lines.
	std::size_t block = argc >= 4 && std::strtoull(argv[3], nullptr, 10) ? std::strtoull(argv[3], nullptr, 10)
									       : line << 17;
	block = block < line ? line : block / line * line;
	// As many bytes a line as the form's: what they are does not matter.
	static const char full_line[] = "0x1234,\r\n";
	std::vector<char> text(block);
	for (std::size_t i = 0; i < block; i += line)
		std::memcpy(&text[i], full_line + (9 - line), line);
	std::FILE *f = std::fopen(argv[2], "wb");
	if (!f)
		return 1;
	std::setvbuf(f, nullptr, _IONBF, 0);
	while (left) {
		const std::size_t n = left < block ? static_cast<std::size_t>(left) : block;
		if (std::fwrite(text.data(), 1, n, f) != n)
			return 1;
		left -= n;
	}
	return std::fclose(f) == 0 ? 0 : 1;
}
