// The listing's output: standard output, in place, the pending file, or
// the output made by this run, through the states of output.h.
#include "bytepack-listing/output.h"

#include <cerrno>

#include "bytepack-listing/call.h"
#include "bytepack-listing/pending_name.h"
#include "core/identity.h"
#include "core/lock.h"
#include "core/streams.h"
#include "platform/files.h"
#include "platform/signals.h"

// True when the entry `last` of the output's folder is, now, the file
// `file` (a snapshot of an open file), as itself.
static bool entry_leads_to(const listing_output &out, const std::string &last, const file_facts &file)
{
	return same_file(facts_of_entry(out.folder, last, false), file);
}

enum stale_state {
	STALE_NONE,    // nothing is there
	STALE_REMOVED, // a killed run's pending file was, and is gone
	STALE_HELD,    // a running listing holds it
	STALE_KEPT     // something else is there, or what it is cannot be told: left alone
};

// Only a regular file of this user's own goes (no folder, no link, no
// file with other names, nothing else), not the input by any way of
// naming it, held by no running listing. A run locks its pending file
// just after creating it, so the lock tells whether one holds it; between
// the two the file may go all the same, and that run sees its name gone
// and takes another.
static stale_state remove_stale(const listing_output &out, const input_file &input)
{
	std::FILE *f = open_entry(out.folder, out.pending);
	if (!f)
		return errno == ENOENT ? STALE_NONE : STALE_KEPT;
	stale_state state = STALE_KEPT;
	file_facts facts;
	if (facts_of(f, facts) && facts.kind == KIND_REGULAR && facts.users_own && facts.links == 1 &&
	    !may_be_input(f, facts, input)) {
		const lock_result lock = lock_file(f);
		if (lock == LOCK_HELD)
			state = STALE_HELD;
		else if (lock == LOCK_TAKEN && entry_leads_to(out, out.pending, facts) &&
			 remove_entry(f, out.folder, out.pending))
			state = STALE_REMOVED;
	}
	std::fclose(f);
	return state;
}

// Created with the ending signals held off until the cleanup knows it: no
// signal finds it made but unknown, nor known but another's. False, with
// errno (EAGAIN: its name went before it was locked, or leads elsewhere).
static bool create_locked(listing_output &out, const std::string &last)
{
	out.pending = last;
	hold_signals();
	out.stream = create_new_file(out.folder, out.pending);
	if (out.stream)
		remove_at_signal(out.stream, out.folder, out.pending.c_str());
	const int e = errno;
	release_signals();
	if (!out.stream) {
		errno = e;
		return false;
	}
	file_facts opened;
	// Between the create and the lock another run may take the file for
	// a killed run's and remove it: then the name leads to it no more.
	if (facts_of(out.stream, opened) && lock_against_other_runs(out.stream, opened) &&
	    entry_leads_to(out, out.pending, opened)) {
		unbuffer(out.stream);
		return true;
	}
	forget_at_signal();
	std::fclose(out.stream);
	out.stream = nullptr;
	errno = EAGAIN;
	return false;
}

enum pending_start {
	PENDING_STARTED,
	PENDING_HELD,    // another run making this output holds its own name
	PENDING_UNUSABLE // its own name holds something else, or keeps being taken
};

// The output's own pending name, a stale file there removed first.
static pending_start start_own_pending(listing_output &out, const input_file &input, int &problem)
{
	const std::string own = pending_name(out.last, "");
	for (int attempt = 0; attempt < 3; ++attempt) {
		out.pending = own;
		switch (remove_stale(out, input)) {
		case STALE_HELD:
			problem = PROBLEM_HELD;
			return PENDING_HELD;
		case STALE_KEPT:
			return PENDING_UNUSABLE;
		case STALE_NONE:
		case STALE_REMOVED:
			break;
		}
		if (create_locked(out, own))
			return PENDING_STARTED;
		problem = errno;
		// Another run making this output took the name meanwhile (it
		// holds it, or is about to), or took this one's for a stale one.
		if (errno != EEXIST && errno != EAGAIN)
			return PENDING_UNUSABLE;
	}
	return PENDING_UNUSABLE;
}

// For an output that exists, whose lock keeps other runs off.
static bool start_unique_pending(listing_output &out, int &problem)
{
	for (int attempt = 0; attempt < 16; ++attempt) {
		if (create_locked(out, pending_name(out.last, unique_tag(attempt))))
			return true;
		if (errno != EEXIST && errno != EAGAIN)
			break;
	}
	problem = errno;
	return false;
}

// A mount point (a file bind-mounted over the output) cannot be replaced,
// and in a sticky folder only its owner, or the folder's, may replace it;
// an append-only folder lets nothing be replaced or removed.
static bool can_be_replaced(const listing_output &out, const file_facts &folder)
{
	const file_facts placed = facts_of_entry(out.folder, out.last, false);
	if (placed.mount != folder.mount || folder.append_only)
		return false;
	return !folder.sticky || folder.owned || placed.owned;
}

// As the dialogue writes its output, with its last guard.
static bool open_in_place(listing_output &out, const input_file &input, int &problem)
{
	out.stream = open_output(out.name, input, problem);
	if (!out.stream)
		return false;
	out.way = OUTPUT_IN_PLACE;
	if (!input_went(input))
		return true;
	problem = PROBLEM_MAY_BE_INPUT;
	return false;
}

static void let_go_of_replaced(listing_output &out)
{
	if (out.replaced)
		std::fclose(out.replaced);
	out.replaced = nullptr;
}

// The pending file removed while its name still leads to it, and
// forgotten, with the signals held off between: a signal never finds it
// left, nor its name another's. The output made by this run goes the same
// way; where its folder lets nothing go (append-only), it is emptied.
static void remove_own_file(listing_output &out)
{
	hold_signals();
	file_facts opened;
	if (facts_of(out.stream, opened) && entry_leads_to(out, out.pending, opened) &&
	    !remove_entry(out.stream, out.folder, out.pending) && out.way == OUTPUT_MADE)
		truncate_to_empty(out.stream);
	forget_at_signal();
	std::fclose(out.stream);
	out.stream = nullptr;
	release_signals();
}

// An existing regular output, checked and locked. Replaced where a rename
// loses nothing of it, else written in place.
static bool open_replacing(listing_output &out, const file_facts &folder, const input_file &input, int &problem)
{
	file_facts facts;
	out.replaced = open_replaced(out.name, input, facts, problem);
	if (!out.replaced)
		return false;
	if (facts.links == 1 && can_be_replaced(out, folder)) {
		const pending_start start = start_own_pending(out, input, problem);
		if (start == PENDING_HELD) {
			let_go_of_replaced(out);
			return false;
		}
		if (start == PENDING_STARTED || start_unique_pending(out, problem)) {
			out.way = OUTPUT_REPLACED;
			if (take_over_settings(out.stream, out.replaced))
				return true;
			remove_own_file(out);
			out.way = OUTPUT_NONE;
		}
	}
	// A lock is held per open: this one goes before the output is opened
	// again.
	let_go_of_replaced(out);
	return open_in_place(out, input, problem);
}

// The missing output made exclusively, as a pending file is.
static bool make_output(listing_output &out, int &problem)
{
	if (!create_locked(out, out.last)) {
		problem = errno;
		return false;
	}
	out.way = OUTPUT_MADE;
	return true;
}

// A missing output: the pending file, or the output itself where no
// pending file can keep a second run off.
static bool open_new(listing_output &out, const file_facts &folder, const input_file &input, int &problem)
{
	if (!folder.append_only) {
		switch (start_own_pending(out, input, problem)) {
		case PENDING_STARTED:
			out.way = OUTPUT_REPLACED;
			return true;
		case PENDING_HELD:
			return false;
		case PENDING_UNUSABLE:
			break;
		}
	}
	return make_output(out, problem);
}

// What the name is, as the dialogue would open it.
static bool open_named_output(listing_output &out, const input_file &input, int &problem)
{
	std::string folder_path;
	split_path(out.name.bytes, folder_path, out.last);
	if (out.last.empty() || out.last == "." || out.last == "..") {
		problem = EISDIR;
		return false;
	}
	// Only a link needs a second look, at what it leads to.
	const file_facts entry = facts_of_name(out.name, false);
	const int looked_at_entry = errno;
	const file_facts target = entry.kind == KIND_LINK ? facts_of_name(out.name, true) : entry;
	const int looked = entry.kind == KIND_LINK ? errno : looked_at_entry;
	if (entry.kind == KIND_LINK && target.kind == KIND_MISSING && looked == ENOENT) {
		problem = PROBLEM_DANGLING_LINK;
		return false;
	}
	if (target.kind == KIND_FOLDER) {
		problem = EISDIR;
		return false;
	}
	// A link is followed, and its target written where it stands.
	if (target.kind != KIND_MISSING && (target.kind != KIND_REGULAR || entry.kind == KIND_LINK))
		return open_in_place(out, input, problem);
	file_facts folder;
	if (!open_entry_folder(folder_path, out.name.form, out.folder) || !facts_of_folder(out.folder, folder)) {
		if (target.kind == KIND_REGULAR)
			return open_in_place(out, input, problem);
		problem = errno;
		return false;
	}
	if (target.kind == KIND_REGULAR)
		return open_replacing(out, folder, input, problem);
	if (open_new(out, folder, input, problem))
		return true;
	// Made meanwhile, by another run most likely: whose lock then tells.
	if (problem == EEXIST && facts_of_name(out.name, true).kind == KIND_REGULAR)
		return open_replacing(out, folder, input, problem);
	return false;
}

bool open_listing_output(listing_output &out, const file_name &name, const input_file &input,
			 bool stdout_closed, int &problem)
{
	out.name = name;
	if (names_standard_stream(name)) {
		if (!take_standard_output(input, stdout_closed, problem))
			return false;
		out.way = OUTPUT_STANDARD;
		out.stream = stdout;
		return true;
	}
	if (!*name.bytes) {
		problem = ENOENT;
		return false;
	}
	if (open_named_output(out, input, problem))
		return true;
	roll_back_listing_output(out);
	return false;
}

// The folder held open must still be the one the output's name is in: one
// moved aside meanwhile holds no output a build would find.
static bool folder_still_named(const listing_output &out)
{
	file_facts held;
	const std::string path = out.folder.path.empty() ? "." : out.folder.path;
	return facts_of_folder(out.folder, held) && same_file(facts_of_name({path.c_str(), out.name.form}, true), held);
}

// The written file closed and checked, while a second stream keeps its
// lock, so that no other run takes the whole file for a killed run's
// meanwhile, and keeps it the cleanup's; `out.stream` is that stream. The
// file must still be the one its name leads to, in the folder the
// output's name is in.
static bool close_keeping_lock(listing_output &out, file_facts &opened, int &problem)
{
	std::FILE *held = duplicate_stream(out.stream);
	if (!held) {
		problem = errno;
		return false;
	}
	hold_signals();
	remove_at_signal(held, out.folder, out.pending.c_str());
	release_signals();
	const bool closed = close_stream(out.stream, problem);
	out.stream = held;
	if (!closed)
		return false;
	if (!facts_of(held, opened) || opened.removed || !entry_leads_to(out, out.pending, opened) ||
	    !folder_still_named(out)) {
		problem = PROBLEM_REMOVED;
		return false;
	}
	return true;
}

// The steps from written to committed; any failure rolls back from there.
static bool commit_pending(listing_output &out, int &problem)
{
	// Windows renames nothing onto a file that is open.
	let_go_of_replaced(out);
	file_facts opened;
	if (!close_keeping_lock(out, opened, problem))
		return false;
	hold_signals();
	const bool renamed = rename_entry(out.stream, out.folder, out.pending, out.last);
	if (renamed)
		forget_at_signal();
	problem = renamed ? 0 : errno;
	release_signals();
	if (!renamed)
		return false;
	// Its folder detached, or the output renamed away meanwhile: the
	// listing is nowhere a build would find it.
	std::fclose(out.stream);
	out.stream = nullptr;
	if (!name_leads_to(out.name, opened, false))
		problem = PROBLEM_REMOVED;
	return problem == 0;
}

// Closed where it stands, and checked while it is still the cleanup's: its
// name is the output's own, in the output's folder.
static bool commit_made(listing_output &out, int &problem)
{
	file_facts opened;
	if (!close_keeping_lock(out, opened, problem))
		return false;
	hold_signals();
	forget_at_signal();
	release_signals();
	std::fclose(out.stream);
	out.stream = nullptr;
	return true;
}

bool commit_listing_output(listing_output &out, int &problem)
{
	bool committed = true;
	switch (out.way) {
	case OUTPUT_STANDARD:
		committed = close_stream(out.stream, problem);
		out.stream = nullptr;
		break;
	case OUTPUT_IN_PLACE:
		committed = close_output(out.stream, out.name, problem);
		out.stream = nullptr;
		break;
	case OUTPUT_REPLACED:
		committed = commit_pending(out, problem);
		break;
	case OUTPUT_MADE:
		committed = commit_made(out, problem);
		break;
	case OUTPUT_NONE:
		break;
	}
	if (!committed)
		roll_back_listing_output(out);
	close_entry_folder(out.folder);
	return committed;
}

void roll_back_listing_output(listing_output &out)
{
	let_go_of_replaced(out);
	if (out.stream && (out.way == OUTPUT_REPLACED || out.way == OUTPUT_MADE))
		remove_own_file(out);
	else if (out.stream && out.way == OUTPUT_IN_PLACE)
		std::fclose(out.stream);
	out.stream = nullptr;
	close_entry_folder(out.folder);
}
