/* Two firmware blobs built in as uint16_t arrays, each from the listing
 * bytepack-listing made of it, the radio's a whole declaration of its own,
 * the boot blob's a second time as one string literal; run with the blobs'
 * paths, it checks every word against the bytes it was made from. */
#include <stdint.h>
#include <stdio.h>

static const uint16_t boot[] = {
#include "boot.txt"
};

#include "radio.h"
#include "boot_string.h"

/* The words of the file at `path` (first byte low, an odd last byte
 * alone) are `words`, no more and no fewer. */
static int same_words(const char *path, const uint16_t *words, size_t count)
{
	FILE *f = fopen(path, "rb");
	size_t i = 0;
	int lo, hi, same = f != NULL;

	while (same && (lo = getc(f)) != EOF) {
		hi = getc(f);
		if (hi == EOF)
			hi = 0;
		same = i < count && words[i] == (uint16_t)(hi << 8 | lo);
		++i;
	}
	if (f)
		fclose(f);
	same = same && i == count;
	printf("%s: %zu words %s\n", path, count, same ? "as in the file" : "DIFFER from the file");
	return same;
}

int main(int argc, char **argv)
{
	int ok;

	if (argc != 3) {
		fprintf(stderr, "usage: %s BOOT.BIN RADIO.BIN\n", argv[0]);
		return 2;
	}
	ok = same_words(argv[1], boot, sizeof boot / sizeof boot[0]);
	ok = same_words(argv[1], boot_string, sizeof boot_string / sizeof boot_string[0]) && ok;
	ok = same_words(argv[2], radio, sizeof radio / sizeof radio[0]) && ok;
	return ok ? 0 : 1;
}
