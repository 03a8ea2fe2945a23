// The pending file: a new file in the output's folder, held open, into
// which the listing is written, and which becomes the output only once
// the listing is whole and closed, so that the output is either the new
// listing or exactly what it was. Beside the output, it is renamed onto
// it; where the output is missing and no file beside it can keep a second
// run off, it is the output itself, made by this run, and kept where it
// stands (`is_output`).
//
// Its states, each an identifier, in the order a run passes through them
// (an ending signal: any that ends a run by default, platform/signals.h):
//
//   state              what stands, what it holds          an ending signal
//   -----------------  ----------------------------------  --------------------------
//   PENDING_NONE       nothing of its own                  ends the run
//   PENDING_OPEN       the file, made exclusively, open    removes it, while its name
//                      (`stream`), locked against other    still leads to it, then
//                      runs, its name checked to lead to   ends the run
//                      it, known to the cleanup
//   PENDING_CLOSED     the file closed and checked, its    as when open
//                      name and its folder's too;
//                      `stream` a second stream on it,
//                      which keeps its lock
//   PENDING_COMMITTED  nothing of its own: it is the       ends the run
//                      output (renamed onto it, or made
//                      as it), forgotten by the cleanup
//   PENDING_GONE       nothing: removed (made as the       ends the run
//                      output where nothing may be
//                      removed: emptied), forgotten
//
//   NONE --create--> OPEN --close--> CLOSED --commit--> COMMITTED
//   OPEN, CLOSED --roll back--> GONE
//
// Each entry checks the state it starts from, and does nothing but fail
// (EINVAL) from any other; rolling back is safe in every state, and twice.
// The moments when the cleanup must learn of the file, or forget it, in
// one step with what makes or renames it, hold the ending signals off.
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
	PENDING_CLOSED,
	PENDING_COMMITTED,
	PENDING_GONE
};

struct pending_file {
	pending_state state = PENDING_NONE;
	bool is_output = false;               // made where the output is missing, and kept there
	const entry_folder *folder = nullptr; // the output's folder, held open by its owner
	std::string name;                     // its last part in that folder
	std::FILE *stream = nullptr;
	file_facts closed;                    // what it was once closed and checked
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

// NONE -> OPEN, as the missing output itself (`is_output`), made
// exclusively: a second run then finds it and keeps off.
bool create_pending_output(pending_file &pf, const entry_folder &folder, const std::string &output_last,
			   int &problem);

// OPEN -> CLOSED: flushed and closed, while a second stream keeps its lock
// (no other run takes the whole file for a killed run's meanwhile); it
// must still be the one its name leads to, in the folder that the
// folder's name still names (PROBLEM_REMOVED otherwise), or the listing
// is nowhere a build would find it.
bool close_pending_file(pending_file &pf, int &problem);

// CLOSED -> COMMITTED: renamed onto the output `output_last`, whose name
// `output` must still lead to it once renamed (PROBLEM_REMOVED); made as
// the output, kept where it stands. A rename that fails leaves it CLOSED,
// its bytes readable through `stream`, with the system's reason.
bool commit_pending_file(pending_file &pf, const std::string &output_last, const file_name &output, int &problem);

// OPEN, CLOSED -> GONE: removed while its name still leads to it (made as
// the output where its folder lets nothing be removed: emptied); other
// states as they are.
void roll_back_pending_file(pending_file &pf);

#endif
