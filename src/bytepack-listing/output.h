// Where bytepack-listing's listing goes, and the one way each is committed
// or rolled back: standard output; the output itself, in place; or the
// pending file, a new file beside the output renamed onto it only once the
// listing is whole and closed, so that the output is either the new
// listing or exactly what it was.
//
// The states of an output that the pending file replaces, in the order a
// run passes through them (a kill signal is SIGINT, SIGTERM or SIGHUP;
// Ctrl+C, Ctrl+Break or a closed console on Windows):
//
//   state       what stands beside the input          a kill signal       roll back
//   ----------  ------------------------------------  ------------------  ----------------------------
//   checked     the output, if any, open for the      ends the run        lets go of the output
//               checks and locked against other
//               runs (`replaced`)
//   creating    a stale pending file removed, the     held off            -
//               pending name made exclusively
//   written     the pending file, open (`stream`),    removes the         lets go of the output;
//               locked, its name checked to lead to   pending file by     removes the pending file
//               it, known to the cleanup              the cleanup, then   while its name still leads
//                                                     ends the run        to it; forgets it
//   closing     the output let go (Windows renames    as when written     as when written
//               nothing onto an open file); a second
//               stream keeps the lock; the first
//               closed and checked; its name checked
//   renaming    the pending file renamed onto the     held off            -
//               output; the cleanup forgets it
//   committed   the output is the listing, and its    ends the run        nothing
//               name must still lead to it
//
// Each step that fails rolls back from where it is; rolling back is safe
// in every state, and twice. The signals are held off only around the
// steps that must be whole: a name made is always known to the cleanup,
// and a name renamed onto the output never is.
#ifndef BYTEPACK_BYTEPACK_LISTING_OUTPUT_H
#define BYTEPACK_BYTEPACK_LISTING_OUTPUT_H

#include <cstdio>
#include <string>

#include "core/file_open.h"
#include "platform/file_name.h"

enum output_way {
	OUTPUT_NONE,
	OUTPUT_STANDARD, // "-"
	OUTPUT_IN_PLACE, // a device, a FIFO, or a file its folder lets be written but not replaced
	OUTPUT_REPLACED  // the pending file, renamed onto the output once whole
};

struct listing_output {
	file_name name{};
	output_way way = OUTPUT_NONE;
	std::FILE *stream = nullptr;   // where the listing is written
	std::FILE *replaced = nullptr; // the output the pending file replaces, checked and locked till the rename
	std::string pending;           // the pending file's name
};

// Opens the output `name` (which must outlive `out`) for the listing of
// `input` ("-": standard output, unless `stdout_closed`). A regular or
// missing output is replaced by the pending file. Each output has one
// pending name of its own, in its folder: "." + its last part +
// ".bytepack-tmp", or, where that is too long for a folder entry, the last
// part's start, "~" and a hash of the whole. A stale pending file there, a
// killed run's, is removed first; where the name holds anything else (a
// folder, a link, a file this run may not remove, the input itself, a
// file on a file system without locks), a unique name beside it is taken.
// In place, with every check of the dialogue and its last guard, where
// that is all that can be done: a device, a FIFO, a folder that takes no
// new file, an output that cannot be renamed onto (a mount point,
// another's file in a sticky folder). False, with the reason in
// `problem`, when it is refused or cannot be opened (another run making
// the same output holds its pending name: PROBLEM_HELD).
bool open_listing_output(listing_output &out, const file_name &name, const input_file &input,
			 bool stdout_closed, int &problem);

// Makes the listing written the output: standard output flushed and
// closed, the output written in place closed, the pending file renamed
// onto it; false, with the reason, when anything of it may be lost. Once
// renamed, the output's name must still lead to it, or the listing is
// nowhere a build would find it: false too (PROBLEM_REMOVED).
bool commit_listing_output(listing_output &out, int &problem);

// Undoes what is not committed: the pending file goes, a stream in place
// is closed. Safe at any time, and twice.
void roll_back_listing_output(listing_output &out);

#endif
