// Where bytepack-listing's listing goes: standard output, the output
// itself in place, or a pending file that replaces it; and the one way
// each is committed or rolled back.
#ifndef BYTEPACK_BYTEPACK_LISTING_OUTPUT_H
#define BYTEPACK_BYTEPACK_LISTING_OUTPUT_H

#include <cstdio>

#include "bytepack-listing/pending.h"
#include "core/file_open.h"
#include "platform/file_name.h"

enum output_way {
	OUTPUT_NONE,
	OUTPUT_STANDARD, // "-"
	OUTPUT_IN_PLACE, // a device, a FIFO, or a file its folder lets be written but not replaced
	OUTPUT_REPLACED  // a pending file, renamed onto the output once whole
};

struct listing_output {
	file_name name{};
	output_way way = OUTPUT_NONE;
	std::FILE *stream = nullptr; // where the listing is written
	pending_file pending;
};

// Opens the output `name` (which must outlive `out`) for the listing of
// `input` ("-": standard output, unless `stdout_closed`): a regular or
// missing output as a pending file beside it; in place, with every check
// of the dialogue and its last guard, where that is all that can be done
// (a device, a FIFO, a folder that takes no new file, an output that
// cannot be renamed onto: a mount point, another's file in a sticky
// folder). False, with the reason in `problem`, when it is refused or
// cannot be opened.
bool open_listing_output(listing_output &out, const file_name &name, const input_file &input,
			 bool stdout_closed, int &problem);

// Makes the listing written the output: standard output flushed and
// closed, the output written in place closed, the pending file renamed
// onto it; false, with the reason, when anything of it may be lost.
bool commit_listing_output(listing_output &out, int &problem);

// Undoes what is not committed: the pending file goes, a stream in place
// is closed. Safe after a commit, and twice.
void roll_back_listing_output(listing_output &out);

#endif
