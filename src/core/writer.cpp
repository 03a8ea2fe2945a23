// The writer: block reads, formatting, one write per block.
#include "core/writer.h"

#include <cerrno>
#include <cstring>

#include "core/streams.h"
#include "format/memory_file.h"
#include "format/word_format.h"

// The blocks start on a cache line: the kernel copies into and out of them
// markedly slower from anywhere else (a third of the run's time, measured,
// for reads into a block 16 bytes past a line). Static, so that a small
// input never touches most of their pages.
alignas(64) static unsigned char in_block[LISTING_BLOCK];
alignas(64) static char out_block[LISTING_BLOCK / 2 * LINE_SIZE];

static_assert(LISTING_BLOCK % 2 == 0, "a block holds whole pairs");

// One block's words, the first the listing's word `first`: a MIF's rows,
// or the form's words.
static char *format_block(std::size_t words, unsigned long long first, char *dst, const listing_form &form)
{
	if (form.line.mif)
		return format_mif_rows(in_block, words, first, form.address_digits, dst, form.line);
	return format_words(in_block, words, dst, form.line);
}

// Past the depth, the rest of the input is only counted.
static void count_the_rest(std::FILE *in, listing_report &r)
{
	for (std::size_t got = LISTING_BLOCK; got == LISTING_BLOCK;) {
		errno = 0;
		got = std::fread(in_block, 1, LISTING_BLOCK, in);
		r.bytes += got;
		if (got < LISTING_BLOCK && std::ferror(in))
			r.read = stream_problem();
	}
	r.words = (r.bytes + 1) / 2;
}

listing_report write_listing(std::FILE *in, std::FILE *out, listing_form form)
{
	listing_report r;
	const bool to_depth = form.depth > 0;
	unsigned long long listed = 0; // words formatted so far
	// A coefficient file's last line so far, kept at the block's start
	// until the next block shows whether it is the last.
	std::size_t held = 0;
	// The string form's words of a last line that the zero words go on to
	// fill, kept at the input block's start.
	std::size_t carried = 0;
	bool ended = false;
	for (;;) {
		std::size_t words = 0;
		if (!ended) {
			// fread returns short only at the end of input or on an
			// error, so a pair is split only by the listing's last byte.
			errno = 0;
			const std::size_t got = std::fread(in_block, 1, LISTING_BLOCK, in);
			r.bytes += got;
			ended = got < LISTING_BLOCK;
			if (ended && std::ferror(in))
				r.read = stream_problem();
			// A lone last byte is a word of its own, as if a zero byte
			// followed it: the last line of the string form holds it
			// with the rest.
			words = got / 2;
			if (got % 2 && form.lone_byte) {
				in_block[got] = 0;
				++words;
			}
			r.words += words;
			if (to_depth && listed + words > form.depth) {
				r.over_depth = true;
				words = static_cast<std::size_t>(form.depth - listed);
			}
		} else if (to_depth && !form.line.mif && listed < form.depth) {
			const unsigned long long left = form.depth - listed;
			words = left < LISTING_BLOCK / 2 - carried ? static_cast<std::size_t>(left)
								  : LISTING_BLOCK / 2 - carried;
			std::memset(in_block + 2 * carried, 0, 2 * words);
			listed -= carried;
			words += carried;
			carried = 0;
		}
		const bool last = r.over_depth || (ended && (!to_depth || form.line.mif || listed + words == form.depth));
		if (!last && form.line.string) {
			carried = words % ROW_WORDS;
			words -= carried;
		}
		char *end = format_block(words, listed, out_block + held, form);
		listed += words;
		std::size_t len = static_cast<std::size_t>(end - out_block);
		held = 0;
		if (form.line.coe && len > 0) {
			const std::size_t line = line_size(form.line);
			if (last)
				out_block[len - line + 4] = ';';
			else
				held = line;
		}
		len -= held;
		errno = 0;
		if (len && std::fwrite(out_block, 1, len, out) != len) {
			r.write = stream_problem();
			return r;
		}
		std::memmove(out_block, out_block + len, held);
		std::memmove(in_block, in_block + 2 * words, 2 * carried);
		listed += carried;
		if (r.over_depth)
			count_the_rest(in, r);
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
