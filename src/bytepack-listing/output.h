// Where bytepack-listing's listing goes, and which way it is written:
// standard output; the output itself, in place; or the pending file
// (pending_file.h), beside the output, renamed onto it once whole, or,
// for a missing output that no file beside it can stand for, made as the
// output itself. The choice of way is this file's: what is refused, what
// a rename would lose and so is written in place instead, what the
// pending file takes of the output it replaces (output_settings.h).
#ifndef BYTEPACK_BYTEPACK_LISTING_OUTPUT_H
#define BYTEPACK_BYTEPACK_LISTING_OUTPUT_H

#include <cstdio>
#include <string>

#include "bytepack-listing/pending_file.h"
#include "core/file_open.h"
#include "platform/entries.h"
#include "platform/file_name.h"

enum output_way {
	OUTPUT_NONE,
	OUTPUT_STANDARD, // "-"
	OUTPUT_IN_PLACE, // a device, a FIFO, or a file that no rename may replace
	OUTPUT_PENDING   // the pending file: beside the output, or made as it
};

// Whether a listing that fails partway stays where it was written: on
// standard output and in place, the words written by then are there; the
// pending file goes, and the output is as it was (a missing one is still
// missing, or, made where its folder lets nothing be removed, empty).
constexpr bool keeps_partial_listing(output_way way)
{
	return way == OUTPUT_STANDARD || way == OUTPUT_IN_PLACE;
}

struct listing_output {
	file_name name{};
	output_way way = OUTPUT_NONE;
	std::FILE *stream = nullptr; // where the listing is written: standard output, the output, the pending file's
	std::FILE *checked = nullptr; // the output the pending file replaces, open for the checks and locked till then
	entry_folder folder;          // the output's folder, held open for the pending file
	std::string last;             // the output's last part
	pending_file pending;
	pending_file made;            // a missing output made from the pending file where nothing is renamed
	bool replaces = false;        // the pending file stands for an output that exists
	// After a failed write in place from the pending file, which emptied
	// the output: where the pending file keeps the whole listing, the
	// folder as it was named and the file's name ("" where nothing is
	// kept).
	std::string kept_at;
	// Once committed: the pending file that its folder let be emptied but
	// not removed, named so, and the system's reason ("" where none was).
	std::string left_empty;
	int left_empty_problem = 0;
};

// Opens the output `name` (which must outlive `out`) for the listing of
// `input` ("-": standard output, unless `stdout_closed`). An output is
// refused where the dialogue refuses it (one the caller may not write, a
// symbolic link that leads nowhere, another's file that a sticky folder
// guards, the input, another run's). A regular output is replaced by the
// pending file, which takes what cp's truncate-and-write would leave of it,
// or is written in place, with every check of the dialogue and its last
// guard, wherever a rename would lose anything of it: a symbolic link's
// target, a file with other names, one whose owner or settings this run
// may not give, a mount point, another's file in a sticky folder, an
// append-only folder, or a folder where no new file can be made (full,
// read-only, a view such as /dev/fd). A device or a FIFO is written in
// place. A missing output gets the pending file, or, where its own pending
// name holds anything but a killed run's pending file (a folder, a link,
// another's file, the input itself, a file on a file system without locks)
// or its folder is append-only, is made by this run itself, so that a
// second run finds it and keeps off. False, with the reason in `problem`,
// when it is refused or cannot be opened (another run making the same
// output: PROBLEM_HELD).
bool open_listing_output(listing_output &out, const file_name &name, const input_file &input,
			 bool stdout_closed, int &problem);

// Makes the listing written the output: standard output flushed and
// closed, the output written in place closed, the pending file renamed
// onto it or kept as it; where the file system refuses the rename, the
// listing is written into the output in place, from the pending file,
// which then goes (a missing output made exclusively, as the pending file
// is, and taken again by a failure or a signal; an existing one emptied,
// after which a failure keeps the pending file, `kept_at`). False, with
// the reason, when anything of it may be lost; once committed, the
// output's name must still lead to the listing, or it is nowhere a build
// would find it (PROBLEM_REMOVED). `way` says which way it went;
// `left_empty`, a pending file that could only be emptied.
bool commit_listing_output(listing_output &out, const input_file &input, int &problem);

// True when `name` designates the file that the opened `out` writes, by
// another spelling or a link, or its very entry where it is still missing
// (the same folder, the same last part): a run that writes more than one
// file must not write one of them twice.
bool names_output_of(const listing_output &out, const file_name &name);

// Undoes what is not committed: the pending file goes, a stream in place
// is closed. Safe at any time, and twice.
void roll_back_listing_output(listing_output &out);

#endif
