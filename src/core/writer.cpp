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

listing_report write_listing(std::FILE *in, std::FILE *out, listing_form form)
{
	listing_report r;
	for (;;) {
		// fread returns short only at the end of input or on an error, so
		// a pair is split only by the listing's last byte.
		errno = 0;
		const std::size_t got = std::fread(in_block, 1, LISTING_BLOCK, in);
		r.bytes += got;
		const bool last = got < LISTING_BLOCK;
		if (last && std::ferror(in))
			r.read = stream_problem();
		char *end = format_words(in_block, got / 2, out_block, form.line);
		if (got % 2 && form.lone_byte)
			end = format_lone_byte(in_block[got - 1], end, form.line);
		const std::size_t len = static_cast<std::size_t>(end - out_block);
		errno = 0;
		if (len && std::fwrite(out_block, 1, len, out) != len) {
			r.write = stream_problem();
			return r;
		}
		if (last)
			return r;
	}
}

// The one place of both programs' last guard.
static bool lost_to_emptying(const input_file &in, listing_report &r)
{
	r.input_went = input_went(in);
	return r.input_went;
}

listing_report list_input(input_file &in, std::FILE *out, listing_form form, bool emptied)
{
	listing_report r;
	if (emptied && lost_to_emptying(in, r))
		return r;
	return write_listing(in.stream, out, form);
}

// Through the output block: the listing's bytes are no input's.
listing_report copy_listing(std::FILE *listing, const input_file &in, std::FILE *out)
{
	listing_report r;
	if (lost_to_emptying(in, r))
		return r;
	file_facts facts;
	if (!facts_of(listing, facts) || facts.size < 0) {
		r.read = stream_problem();
		return r;
	}
	const unsigned long long size = static_cast<unsigned long long>(facts.size);
	while (r.bytes < size) {
		const unsigned long long left = size - r.bytes;
		const std::size_t n = left < sizeof out_block ? static_cast<std::size_t>(left) : sizeof out_block;
		errno = 0;
		if (!read_at(listing, reinterpret_cast<unsigned char *>(out_block), n, static_cast<long long>(r.bytes))) {
			r.read = stream_problem();
			return r;
		}
		errno = 0;
		if (std::fwrite(out_block, 1, n, out) != n) {
			r.write = stream_problem();
			return r;
		}
		r.bytes += n;
	}
	return r;
}
