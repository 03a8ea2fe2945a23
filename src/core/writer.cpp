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

int write_listing(std::FILE *in, std::FILE *out, listing_report *report, listing_form form)
{
	listing_report unused;
	listing_report &r = report ? *report : unused;
	for (;;) {
		// fread returns short only at the end of input or on an error, so
		// a pair is split only by the listing's last byte.
		errno = 0;
		const std::size_t got = std::fread(in_block, 1, LISTING_BLOCK, in);
		r.bytes += got;
		const bool last = got < LISTING_BLOCK;
		const int read_failed = last && std::ferror(in) ? LISTING_READ_FAILED : 0;
		if (read_failed)
			r.read = stream_problem();
		char *end = format_words(in_block, got / 2, out_block, form.line);
		if (got % 2 && form.lone_byte)
			end = format_lone_byte(in_block[got - 1], end, form.line);
		const std::size_t len = static_cast<std::size_t>(end - out_block);
		errno = 0;
		if (len && std::fwrite(out_block, 1, len, out) != len) {
			r.write = stream_problem();
			return LISTING_WRITE_FAILED | read_failed;
		}
		if (last)
			return read_failed;
	}
}
