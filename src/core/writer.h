// The writer: the whole input stream as a table of its words, the
// listing's lines by default, for both programs.
#ifndef BYTEPACK_CORE_WRITER_H
#define BYTEPACK_CORE_WRITER_H

#include <cstddef>
#include <cstdio>

#include "core/file_open.h"
#include "format/digest.h"
#include "format/frame.h"
#include "format/word_format.h"

// The input block; the output block holds its listing, up to LINE_SIZE / 2
// (4.5) times as many bytes. 256 KiB measured fastest among 32 KiB to 1 MiB.
// A whole block is whole lines of the framed and addressed forms too.
constexpr std::size_t LISTING_BLOCK = 256 * 1024;
static_assert(LISTING_BLOCK % (2 * ROW_WORDS) == 0, "a block is whole framed lines and rows");

// What a listing met, its one report: the reasons for a failed read and a
// failed write (problems: errno values, or core/problems.h's), how many
// bytes and words were read, why those words make no such table (those
// that fit a depth are listed, the others only counted), and whether the
// input had lost its bytes by the time the output was emptied (it was
// that output); for a form whose source carries it (words_beside), the
// digest of the bytes read. All 0 and none: the whole table was handed
// to the output stream (whose close, the caller's, still has its end on a
// buffered one).
struct listing_report {
	int read = 0, write = 0;
	unsigned long long bytes = 0, words = 0;
	table_refusal refused = REFUSAL_NONE;
	bool input_went = false;
	input_digest digest;
};

inline bool listing_failed(const listing_report &r)
{
	return r.read || r.write || r.refused != REFUSAL_NONE || r.input_went;
}

// Reads `in` to its end and writes the table `t` of its words to `out`:
// the form's head, one word per byte pair, and, once the words read make
// the table, the zero words to its depth, its last word's mark and its
// tail. A read error ends the words like the end of input does, after
// those of every byte received; a write error ends it all at once. After
// either, or a refusal, nothing that finishes a table is written: no zero
// word, no mark, no tail. Where the head tells the number of the input's
// words, `told` is the input's length as its opening told it (-1: none),
// and reading more or fewer bytes is a failed read (PROBLEM_CHANGED), as
// is an input `opened` that changed while it was read (input_unchanged),
// seen at its end, before the table is finished. Neither stream is opened
// or closed here. The blocks are the writer's own, in static storage: one
// call at a time.
listing_report write_listing(std::FILE *in, std::FILE *out, const table &t = {}, long long told = -1,
			     const input_file *opened = nullptr);

// The table of the open input, its length as its opening told it and its
// changes seen at its end, into an output that its opening emptied
// (`emptied`: the dialogue's, one written in place), after the last guard
// of both programs against emptying the input by a name no check saw
// through: an input that had bytes when it was opened and has lost them
// now is not listed at all (`input_went`).
listing_report list_input(input_file &in, std::FILE *out, const table &t, bool emptied);

// A listing made already, the whole of `listing` (read by position from
// its start), copied into an output that its opening emptied, after the
// same last guard against the input `in` lost.
listing_report copy_listing(std::FILE *listing, const input_file &in, std::FILE *out);

#endif
