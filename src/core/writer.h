// The writer: the whole input stream as the listing's lines, for both
// programs.
#ifndef BYTEPACK_CORE_WRITER_H
#define BYTEPACK_CORE_WRITER_H

#include <cstddef>
#include <cstdio>

#include "format/word_format.h"

// Bits of the result; 0 means every line was handed to the output stream
// (whose fclose, the caller's, still has the last word on a buffered one).
enum {
	LISTING_READ_FAILED = 1,
	LISTING_WRITE_FAILED = 2
};

// The input block; the output block holds its listing, up to LINE_SIZE / 2
// (4.5) times as many bytes. 256 KiB measured fastest among 32 KiB to 1 MiB.
constexpr std::size_t LISTING_BLOCK = 256 * 1024;

// How the listing is written: each line's form, and whether a last byte
// without a partner is listed (as if a zero byte followed it) or left out.
struct listing_form {
	line_form line;
	bool lone_byte = true;
};

// What a listing met: the system's reasons for a failed read and a failed
// write (errno values), and how many bytes were read.
struct listing_report {
	int read = 0, write = 0;
	unsigned long long bytes = 0;
};

// Reads `in` to its end and writes one line per byte pair to `out`. A read
// error ends the listing like the end of input does, after the lines of
// every byte received; a write error ends it at once. Neither stream is
// opened or closed here. The blocks are the writer's own, in static
// storage: one call at a time.
int write_listing(std::FILE *in, std::FILE *out, listing_report *report = nullptr, listing_form form = {});

#endif
