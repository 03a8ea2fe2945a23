// The straightforward way, for comparison: one byte per request and one
// formatted print per word.
//   byte_reference INPUT OUTPUT
#include <cstdio>

int main(int argc, char **argv)
{
	if (argc != 3) {
		std::fputs("usage: byte_reference INPUT OUTPUT\n", stderr);
		return 2;
	}
	std::FILE *in = std::fopen(argv[1], "rb");
	std::FILE *out = std::fopen(argv[2], "wb");
	if (!in || !out)
		return 1;
	int lo;
	while ((lo = std::getc(in)) != EOF) {
		int hi = std::getc(in);
		if (hi == EOF)
			hi = 0;
		std::fprintf(out, "0x%.4x,\r\n", hi << 8 | lo);
	}
	const bool failed = std::ferror(in) || std::ferror(out);
	return std::fclose(out) == 0 && !failed ? 0 : 1;
}
