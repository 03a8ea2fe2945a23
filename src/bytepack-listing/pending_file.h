// The pending file: a new file in the output's folder, held open, into
// which the listing is written, and which becomes the output only once
// the listing is whole and closed, so that the output is either the new
// listing or exactly what it was. Beside the output, it is renamed onto
// it; where the output is missing and no file beside it can keep a second
// run off, it is the output itself, made by this run, and kept where it
// stands (the states _AS_OUTPUT). Where the output cannot take it (a file
// system that renames nothing, an output written in place from it whose
// writing failed), its whole listing may be kept at its name.
//
// Its states, each an identifier, in the order a run passes through them
// (an ending signal: any that ends a run by default, platform/signals.h):
//
//   state                     what stands, what it holds          an ending signal
//   ------------------------  ----------------------------------  --------------------------
//   PENDING_NONE              nothing of its own                  ends the run
//   PENDING_OPEN              the file beside the output, made    removes it (empties it
//                             exclusively, open (`stream`),       where its folder lets
//                             locked against other runs, its      nothing be removed), while
//                             name checked to lead to it, known   its name still leads to
//                             to the cleanup                      it, then ends the run
//   PENDING_OPEN_AS_OUTPUT    the same, made as the missing       as when open
//                             output itself
//   PENDING_CLOSED            the file closed and checked, its    as when open
//                             name and its folder's too;
//                             `stream` a second stream on it,
//                             which keeps its lock and reads
//                             its whole listing
//   PENDING_CLOSED_AS_OUTPUT  the same, made as the output        as when open
//   PENDING_COMMITTED         nothing of its own: it is the       ends the run
//                             output (renamed onto it, or made
//                             as it), forgotten by the cleanup
//   PENDING_KEPT              nothing open: its whole listing     ends the run
//                             left at its name for an output
//                             that could not take it,
//                             forgotten by the cleanup
//   PENDING_GONE              nothing: removed (where its         ends the run
//                             folder lets nothing be removed:
//                             emptied), forgotten
//
//   NONE --create own, unique--> OPEN --close--> CLOSED --commit: renamed--> COMMITTED
//   NONE --create as output--> OPEN_AS_OUTPUT --close--> CLOSED_AS_OUTPUT --commit: stays--> COMMITTED
//   CLOSED --keep--> KEPT
//   OPEN, OPEN_AS_OUTPUT, CLOSED, CLOSED_AS_OUTPUT --roll back--> GONE
//
// A create that fails leaves it NONE, as it was; a close that fails
// leaves it OPEN where no second stream could be made, else CLOSED; a
// commit whose rename fails leaves it CLOSED (COMMIT_LEFT), and one whose
// output's name no longer leads to it once renamed COMMITTED
// (COMMIT_FAILED). Each entry checks the state it starts from, and does
// nothing but fail (EINVAL) from any other; rolling back is safe in every
// state, and twice. The moments when the cleanup must learn of the file,
// or forget it, in one step with what makes or renames it, hold the
// ending signals off. No caller reads its fields: what it does is told by
// each entry's answer.
#ifndef BYTEPACK_BYTEPACK_LISTING_PENDING_FILE_H
#define BYTEPACK_BYTEPACK_LISTING_PENDING_FILE_H

#include <cstdio>
#include <string>

#include "core/file_open.h"
#include "platform/entries.h"
#include "platform/file_name.h"

enum pending_state {
	PENDING_NONE,
	PENDING_OPEN,
	PENDING_OPEN_AS_OUTPUT,
	PENDING_CLOSED,
	PENDING_CLOSED_AS_OUTPUT,
	PENDING_COMMITTED,
	PENDING_KEPT,
	PENDING_GONE
};

struct pending_file {
	pending_state state = PENDING_NONE;
	const entry_folder *folder = nullptr; // the output's folder, held open by its owner
	std::string name;                     // its last part in that folder
	std::FILE *stream = nullptr;
	file_facts facts;                     // what it was once made, then once closed and checked
};

enum pending_start {
	PENDING_STARTED,
	PENDING_HELD,    // another run making this output holds its own pending name
	PENDING_UNUSABLE // that name holds something else, or keeps being taken
};

// NONE -> OPEN, at the output's own pending name (pending_name.h) in
// `folder`, for the output whose last part is `output_last`. What a killed
// run left there goes first: a leftover, which is a regular file of this
// user's own with one name, not the input by identity or by its first
// block, and locked by no running listing. `owner_only`: no other user may
// open it until its permissions are given (output_settings.h).
pending_start create_own_pending_file(pending_file &pf, const entry_folder &folder, const std::string &output_last,
				      const input_file &input, bool owner_only, int &problem);

// NONE -> OPEN, at a name of its own among this output's unique pending
// names, for an output that exists (whose lock keeps other runs off) and
// whose own pending name cannot be used; leftovers at such names, of runs
// killed so before, go first, by the same rule.
bool create_unique_pending_file(pending_file &pf, const entry_folder &folder, const std::string &output_last,
				const input_file &input, bool owner_only, int &problem);

// NONE -> OPEN_AS_OUTPUT, as the missing output itself, made exclusively
// (EEXIST where its name is taken): a second run then finds it and keeps
// off.
bool create_pending_output(pending_file &pf, const entry_folder &folder, const std::string &output_last,
			   int &problem);

// The stream of an open file, which the listing is written into; of a
// closed one, which reads its whole listing by position (read_at); null in
// any other state.
std::FILE *pending_stream(const pending_file &pf);

// OPEN -> CLOSED, OPEN_AS_OUTPUT -> CLOSED_AS_OUTPUT: flushed and closed,
// while a second stream keeps its lock (no other run takes the whole file
// for a killed run's meanwhile); it must still be the one its name leads
// to, in the folder that the folder's name still names (PROBLEM_REMOVED
// otherwise), or the listing is nowhere a build would find it.
bool close_pending_file(pending_file &pf, int &problem);

// What a commit did, for the caller to act on.
enum pending_commit {
	COMMIT_RENAMED,  // renamed onto the output: it is the output
	COMMIT_IN_PLACE, // made as the output, it stands where it was made: it is the output
	COMMIT_LEFT,     // the rename failed (the system's reason): still CLOSED at its name, its whole listing
			 // readable, to be written in place, kept or rolled back
	COMMIT_FAILED    // a wrong state (EINVAL), or renamed but the output's name no longer leads to it
			 // (PROBLEM_REMOVED): the listing is nowhere a build would find it
};

// CLOSED -> COMMITTED: renamed onto the output `output_last`, whose name
// `output` must still lead to it once renamed; CLOSED_AS_OUTPUT ->
// COMMITTED: kept where it stands. `problem` says why where it is not
// the output.
pending_commit commit_pending_file(pending_file &pf, const std::string &output_last, const file_name &output,
				   int &problem);

// CLOSED -> KEPT: closed and left at its name, its whole listing, for an
// output that could not take it; `name` is that name in its folder, or ""
// where it no longer leads to the file (which is then nowhere to tell).
bool keep_pending_file(pending_file &pf, std::string &name, int &problem);

// What a roll back left: the name of a file that its folder let be
// emptied but not removed (append-only, or made read-only meanwhile), and
// the system's reason; "" where nothing of it is left.
struct pending_left {
	std::string name;
	int problem = 0;
};

// OPEN, OPEN_AS_OUTPUT, CLOSED, CLOSED_AS_OUTPUT -> GONE: removed while its
// name still leads to it, or emptied where its folder lets nothing be
// removed; other states as they are.
pending_left roll_back_pending_file(pending_file &pf);

#endif
