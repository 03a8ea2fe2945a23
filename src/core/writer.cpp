// The writer: block reads, formatting, one write per block.
#include "core/writer.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/streams.h"

// The blocks start on a cache line: the kernel copies into and out of them
// markedly slower from anywhere else (a third of the run's time, measured,
// for reads into a block 16 bytes past a line). Static, so that a small
// input never touches most of their pages.
alignas(64) static unsigned char in_block[LISTING_BLOCK];
alignas(64) static char out_block[LISTING_BLOCK / 2 * LINE_SIZE];

static_assert(LISTING_BLOCK % 2 == 0, "a block holds whole pairs");

constexpr std::size_t BLOCK_WORDS = LISTING_BLOCK / 2;

// The lines around the words, each in one write.
static bool put_text(std::FILE *out, const std::string &text, listing_report &r)
{
	errno = 0;
	if (text.empty() || std::fwrite(text.data(), 1, text.size(), out) == text.size())
		return true;
	r.write = stream_problem();
	return false;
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
	r.words = words_of_bytes(r.bytes);
}

// The words formatted, and written but for the last line where the form
// marks its last word: that line waits, at the output block's start,
// until the next words show whether it is the last (`held` its bytes).
struct words_out {
	unsigned long long listed = 0; // the table's words formatted so far
	std::size_t held = 0;
};

// Formats `n` words of the input block after what is held and writes
// them; `last`: they end the table, whose last word then takes its mark.
static bool put_words(std::FILE *out, const table &t, unsigned long long words, std::size_t n, bool last,
		      words_out &w, listing_report &r)
{
	char *end = frame_rows(t, words, in_block, n, w.listed, out_block + w.held);
	w.listed += n;
	std::size_t len = static_cast<std::size_t>(end - out_block);
	w.held = 0;
	const frame &f = FRAMES[t.form];
	const line_form line = line_of(t);
	const std::size_t size = line_size(line);
	if (f.last_mark && len >= size) {
		if (last)
			out_block[len - size + digits_at(line) + 4 + text_size(WORD_SHAPES[line.kind].after) - 1] =
				f.last_mark;
		else
			w.held = size;
	}
	len -= w.held;
	errno = 0;
	if (len && std::fwrite(out_block, 1, len, out) != len) {
		r.write = stream_problem();
		return false;
	}
	std::memmove(out_block, out_block + len, w.held);
	return true;
}

// Whatever is held goes out as it is: the table stops unfinished.
static bool put_held(std::FILE *out, words_out &w, listing_report &r)
{
	errno = 0;
	if (w.held && std::fwrite(out_block, 1, w.held, out) != w.held) {
		r.write = stream_problem();
		return false;
	}
	w.held = 0;
	return true;
}

listing_report write_listing(std::FILE *in, std::FILE *out, const table &t, long long told, const input_file *opened)
{
	listing_report r;
	const bool counted = needs_length(t);
	const unsigned long long told_bytes = told > 0 ? static_cast<unsigned long long>(told) : 0;
	const unsigned long long words = told_words(t, told_bytes);
	// The words that may be listed: the depth's, or as many as the form's
	// addresses reach; past them the input is only counted.
	const unsigned long long most = t.depth ? t.depth : FRAMES[t.form].most_words;
	if (!put_text(out, frame_head(t, words), r))
		return r;
	words_out w;
	for (;;) {
		// fread returns short only at the end of input or on an error, so
		// a pair is split only by the input's last byte.
		errno = 0;
		const std::size_t got = std::fread(in_block, 1, LISTING_BLOCK, in);
		r.bytes += got;
		if (FRAMES[t.form].words_beside)
			digest_bytes(r.digest, in_block, got);
		const bool input_ended = got < LISTING_BLOCK;
		bool ended = input_ended;
		if (input_ended && std::ferror(in))
			r.read = stream_problem();
		// A lone last byte is a word of its own, as if a zero byte
		// followed it, unless an odd length is refused.
		std::size_t n = got / 2;
		if (got % 2 && !t.even) {
			in_block[got] = 0;
			++n;
		}
		r.words += n;
		if (most && w.listed + n > most) {
			n = static_cast<std::size_t>(most - w.listed);
			ended = true;
		}
		if (!ended) {
			if (!put_words(out, t, words, n, false, w, r))
				return r;
			continue;
		}
		// Never read again past the end: a terminal would wait.
		if (!r.read && !input_ended)
			count_the_rest(in, r);
		if (opened && !r.read)
			input_unchanged(*opened, r.read);
		if (!r.read)
			r.refused = refusal_of(t, r.bytes);
		if (!r.read && !r.refused && counted && r.bytes != told_bytes)
			r.read = PROBLEM_CHANGED;
		const bool whole = !r.read && !r.refused;
		// The zero words to the depth go on in the last block of words,
		// a framed form's last line among them, and then block by block.
		const unsigned long long zeros =
			whole && FRAMES[t.form].fill == FILL_WORDS && t.depth > w.listed + n ? t.depth - w.listed - n : 0;
		const std::size_t first = zeros < BLOCK_WORDS - n ? static_cast<std::size_t>(zeros) : BLOCK_WORDS - n;
		std::memset(in_block + 2 * n, 0, 2 * first);
		if (!put_words(out, t, words, n + first, whole && zeros == first, w, r))
			return r;
		if (!whole)
			break;
		std::memset(in_block, 0, 2 * (zeros > first ? BLOCK_WORDS : 0));
		for (unsigned long long left = zeros - first; left > 0;) {
			const std::size_t k = left < BLOCK_WORDS ? static_cast<std::size_t>(left) : BLOCK_WORDS;
			left -= k;
			if (!put_words(out, t, words, k, left == 0, w, r))
				return r;
		}
		put_text(out, frame_tail(t, words, r.words), r);
		return r;
	}
	put_held(out, w, r);
	return r;
}

// The one place of both programs' last guard.
static bool lost_to_emptying(const input_file &in, listing_report &r)
{
	r.input_went = input_went(in);
	return r.input_went;
}

listing_report list_input(input_file &in, std::FILE *out, const table &t, bool emptied)
{
	listing_report r;
	if (emptied && lost_to_emptying(in, r))
		return r;
	return write_listing(in.stream, out, t, in.length, &in);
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
