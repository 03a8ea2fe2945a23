// The limit: writes as many bytes of ready listing text as the listing of
// an input of the given size has, into a new file, in large writes, with
// nothing to read or format. The same source is the Windows program's
// limit: there, as in bytepack, an unbuffered binary stream hands each
// block to one WriteFile.
//   bare_write INPUT_BYTES OUTPUT [WRITE_SIZE]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
	if (argc != 3 && argc != 4) {
		std::fputs("usage: bare_write INPUT_BYTES OUTPUT [WRITE_SIZE]\n", stderr);
		return 2;
	}
	unsigned long long left = (std::strtoull(argv[1], nullptr, 10) + 1) / 2 * 9;
	// By default 1.125 MiB, the listing of one 256 KiB input block.
	std::size_t block = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 9 << 17;
	block = block < 9 ? 9 : block / 9 * 9;
	std::vector<char> text(block);
	for (std::size_t i = 0; i < block; i += 9)
		std::memcpy(&text[i], "0x1234,\r\n", 9);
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
