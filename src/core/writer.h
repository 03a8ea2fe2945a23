// The writer: the whole input stream as the listing's lines, for both
// programs.
#ifndef BYTEPACK_CORE_WRITER_H
#define BYTEPACK_CORE_WRITER_H

#include <cstddef>
#include <cstdio>

#include "core/file_open.h"
#include "format/word_format.h"

// The input block; the output block holds its listing, up to LINE_SIZE / 2
// (4.5) times as many bytes. 256 KiB measured fastest among 32 KiB to 1 MiB.
// A whole block is whole lines of the string form too.
constexpr std::size_t LISTING_BLOCK = 256 * 1024;
static_assert(LISTING_BLOCK % (2 * ROW_WORDS) == 0, "a block is whole lines of the string form");

// How the listing is written: each line's form; whether a last byte
// without a partner is listed (as if a zero byte followed it) or left
// out; the words of the memory it fills (`depth`: the input's, then zero
// words, but a MIF's, whose last row names them all; 0 for the input's
// alone); a MIF's rows' address digits (`line.mif`).
struct listing_form {
	line_form line;
	bool lone_byte = true;
	unsigned long long depth = 0;
	int address_digits = 0;
};

// What a listing met, its one report: the reasons for a failed read and a
// failed write (problems: errno values, or core/problems.h's), how many
// bytes and words were read, whether the input had more words than the
// depth (those that fit are listed, the others only counted), and whether
// the input had lost its bytes by the time the output was emptied (it was
// that output). All 0 and false: every line was handed to the output
// stream (whose close, the caller's, still has the last word on a
// buffered one).
struct listing_report {
	int read = 0, write = 0;
	unsigned long long bytes = 0, words = 0;
	bool over_depth = false;
	bool input_went = false;
};

inline bool listing_failed(const listing_report &r)
{
	return r.read || r.write || r.over_depth || r.input_went;
}

// Reads `in` to its end and writes one line per byte pair to `out`, then,
// to a depth, zero words. A read error ends the listing like the end of
// input does, after the lines of every byte received; a write error ends
// it at once. A coefficient file's last word ends with ';'. Neither stream is
// opened or closed here. The blocks are the writer's own, in static
// storage: one call at a time.
listing_report write_listing(std::FILE *in, std::FILE *out, listing_form form = {});

// The listing of the open input into an output that its opening emptied
// (`emptied`: the dialogue's, one written in place), after the last guard
// of both programs against emptying the input by a name no check saw
// through: an input that had bytes when it was opened and has lost them
// now is not listed at all (`input_went`).
listing_report list_input(input_file &in, std::FILE *out, listing_form form, bool emptied);

// A listing made already, the whole of `listing` (read by position from
// its start), copied into an output that its opening emptied, after the
// same last guard against the input `in` lost.
listing_report copy_listing(std::FILE *listing, const input_file &in, std::FILE *out);

#endif
