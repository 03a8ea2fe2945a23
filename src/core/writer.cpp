// The writer: block reads, formatting, one write per block.
#include "core/writer.h"

#include <cerrno>

#include "core/streams.h"
#include "format/word_format.h"

// The blocks start on a cache line: the kernel copies into and out of them
// markedly slower from anywhere else (a third of the run's time, measured,
// for reads into a block 16 bytes past a line). Static, so that a small
// input never touches most of their pages.
alignas(64) static unsigned char in_block[LISTING_BLOCK];
alignas(64) static char out_block[LISTING_BLOCK / 2 * LINE_SIZE];

static_assert(LISTING_BLOCK % 2 == 0, "a block holds whole pairs");

int write_listing(std::FILE *in, std::FILE *out, listing_errors *why)
{
	listing_errors unused;
	listing_errors &e = why ? *why : unused;
	for (;;) {
		// fread returns short only at the end of input or on an error, so
		// a pair is split only by the listing's last byte.
		errno = 0;
		const std::size_t got = std::fread(in_block, 1, LISTING_BLOCK, in);
		const bool last = got < LISTING_BLOCK;
		const int read_failed = last && std::ferror(in) ? LISTING_READ_FAILED : 0;
		if (read_failed)
			e.read = stream_problem();
		char *end = format_words(in_block, got / 2, out_block);
		if (got % 2)
			end = format_lone_byte(in_block[got - 1], end);
		const std::size_t len = static_cast<std::size_t>(end - out_block);
		errno = 0;
		if (len && std::fwrite(out_block, 1, len, out) != len) {
			e.write = stream_problem();
			return LISTING_WRITE_FAILED | read_failed;
		}
		if (last)
			return read_failed;
	}
}
