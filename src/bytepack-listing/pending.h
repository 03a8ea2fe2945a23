// The pending file: a listing made in a new file beside its output and
// renamed onto the output only once it is whole and closed, so that the
// output is either the new listing or exactly what it was. One owner
// makes it, commits it or rolls it back.
//
// The states of an output that a pending file replaces, in the order a
// run passes through them; a kill signal is SIGINT, SIGTERM or SIGHUP
// (Ctrl+C, Ctrl+Break or a closed console on Windows):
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
//               closed, checked
//   renaming    the pending file renamed onto the     held off            -
//               output; the cleanup forgets it
//   committed   the output is the listing, and its    ends the run        nothing
//               name must still lead to it
//
// Every step that fails rolls back from where it is; rolling back is safe
// in every state, and twice. The signals are held off only around the
// steps that must be whole: a name made is always known to the cleanup,
// and a name renamed onto the output never is.
#ifndef BYTEPACK_BYTEPACK_LISTING_PENDING_H
#define BYTEPACK_BYTEPACK_LISTING_PENDING_H

#include <cstdio>
#include <string>

#include "platform/file_name.h"
#include "platform/files.h"

struct pending_file {
	std::string name;
	name_form form = NAME_NATIVE_BYTES;
	std::FILE *stream = nullptr;   // where the listing is written
	std::FILE *replaced = nullptr; // the output it replaces, checked and locked till the rename
};

// Makes the pending file of `output`, which replaces the open output
// `replaced` (null for an output that does not exist yet), and takes it
// over. Each output has one pending name of its own, in its folder: "." +
// its last part + ".bytepack-tmp", or, where that is too long for a folder
// entry, the last part's start, "~" and a hash of the whole. A stale
// pending file there, a killed run's, is removed first; where the name
// holds anything else (a folder, a link, a file this run may not remove,
// the input itself, a file on a file system without locks), a unique name
// beside it is taken. False, with the reason in `problem`, when none can
// be made (another run making the same output holds its name:
// PROBLEM_HELD); `replaced` is then let go. `input` is the open input's
// facts.
bool start_pending(pending_file &p, const file_name &output, std::FILE *replaced, const file_facts &input,
		   int &problem);

// Closes the pending file and renames it onto `output`; false, with the
// reason, when a write, the close or the rename failed, or the file was
// removed meanwhile; the pending file is then rolled back. Once renamed,
// the output's name must still lead to it, or the listing is nowhere a
// build would find it: false too (PROBLEM_REMOVED), and it stays.
bool commit_pending(pending_file &p, const file_name &output, int &problem);

// Lets go of the replaced output and removes the pending file, unless it
// was committed or rolled back already: safe at any time, and twice.
void roll_back_pending(pending_file &p);

#endif
