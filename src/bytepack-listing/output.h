// Where bytepack-listing's listing goes, and the one way each is committed
// or rolled back: standard output; the output itself, in place; the
// pending file, a new file beside the output renamed onto it only once the
// listing is whole and closed, so that the output is either the new
// listing or exactly what it was; or, for a missing output that no pending
// file can stand for, the output made by this run itself.
//
// The states of an output that the pending file replaces, in the order a
// run passes through them (an ending signal is any that ends a run by
// default, but for the faults and the write signals; Ctrl+C, Ctrl+Break or
// a closed console on Windows):
//
//   state       what stands beside the input          an ending signal    roll back
//   ----------  ------------------------------------  ------------------  ----------------------------
//   checked     the output, if any, open for the      ends the run        lets go of the output
//               checks and locked against other
//               runs (`replaced`); its folder open
//   creating    a stale pending file removed, the     held off            -
//               pending name made exclusively
//   written     the pending file, open (`stream`),    removes the         lets go of the output;
//               locked, its name checked to lead to   pending file by     removes the pending file
//               it, known to the cleanup; the         the cleanup, if     while its name still leads
//               output's owner, permissions and       its name still      to it; forgets it
//               attributes given to it                leads to it, then
//                                                     ends the run
//   closing     the output let go (Windows renames    as when written     as when written
//               nothing onto an open file); a second
//               stream keeps the lock; the first
//               closed and checked; its name and its
//               folder's checked
//   renaming    the pending file renamed onto the     held off            -
//               output; the cleanup forgets it
//   committed   the output is the listing, and its    ends the run        nothing
//               name must still lead to it
//
// The output made by this run passes through the same states but for the
// rename: it is closed and checked where it stands, and the cleanup then
// forgets it.
//
// Each step that fails rolls back from where it is; rolling back is safe
// in every state, and twice. The signals are held off only around the
// steps that must be whole: a name made is always known to the cleanup,
// and a name renamed onto the output never is. Every entry beside the
// output is named in its folder, held open from the checks on: a folder
// moved meanwhile takes the run's files with it, and a path of any length
// leaves room for them.
#ifndef BYTEPACK_BYTEPACK_LISTING_OUTPUT_H
#define BYTEPACK_BYTEPACK_LISTING_OUTPUT_H

#include <cstdio>
#include <string>

#include "core/file_open.h"
#include "platform/entries.h"
#include "platform/file_name.h"

enum output_way {
	OUTPUT_NONE,
	OUTPUT_STANDARD, // "-"
	OUTPUT_IN_PLACE, // a device, a FIFO, or a file its folder lets be written but not replaced
	OUTPUT_REPLACED, // the pending file, renamed onto the output once whole
	OUTPUT_MADE      // a missing output made by this run, written where it stands
};

struct listing_output {
	file_name name{};
	output_way way = OUTPUT_NONE;
	std::FILE *stream = nullptr;   // where the listing is written
	std::FILE *replaced = nullptr; // the output the pending file replaces, checked and locked till the rename
	entry_folder folder;           // the output's folder
	std::string last;              // the output's last part
	std::string pending;           // the pending file's last part (the output's own, when made)
};

// Opens the output `name` (which must outlive `out`) for the listing of
// `input` ("-": standard output, unless `stdout_closed`). An output is
// refused where the dialogue refuses it (one the caller may not write, a
// symbolic link that leads nowhere, the input, another run's). A regular
// output is replaced by the pending file, which takes its owner, group,
// permissions and extended attributes, or is written in place, with every
// check of the dialogue and its last guard, wherever a rename would lose
// anything of it: a symbolic link's target, a file with other links, one
// whose owner this run may not give, a mount point, another's file in a
// sticky folder, an append-only folder, or a folder where no new file can
// be made (full, read-only, a view such as /dev/fd). A device or a FIFO
// is written in place. A missing output gets the pending file, or, where
// its own pending name holds anything but a killed run's pending file (a
// folder, a link, another's file, the input itself, a file on a file
// system without locks) or its folder is append-only, is made by this run
// itself, so that a second run finds it and keeps off. Each output has
// one pending name of its own (pending_name.h); a stale pending file
// there, a killed run's, is removed first. False, with the reason in
// `problem`, when it is refused or cannot be opened (another run making
// the same output: PROBLEM_HELD).
bool open_listing_output(listing_output &out, const file_name &name, const input_file &input,
			 bool stdout_closed, int &problem);

// Makes the listing written the output: standard output flushed and
// closed, the output written in place closed, the pending file renamed
// onto it; false, with the reason, when anything of it may be lost. Once
// renamed, the output's name must still lead to it, or the listing is
// nowhere a build would find it: false too (PROBLEM_REMOVED).
bool commit_listing_output(listing_output &out, int &problem);

// Undoes what is not committed: the pending file and the output made go,
// a stream in place is closed. Safe at any time, and twice.
void roll_back_listing_output(listing_output &out);

#endif
