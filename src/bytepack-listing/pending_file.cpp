// The pending file through the states of pending_file.h.
#include "bytepack-listing/pending_file.h"

#include <cerrno>
#include <vector>

#include "bytepack-listing/pending_name.h"
#include "core/identity.h"
#include "core/lock.h"
#include "core/streams.h"
#include "platform/files.h"
#include "platform/signals.h"

// A misuse fails the run rather than act on a file in another state.
static bool starts_from(const pending_file &pf, pending_state state, pending_state or_state, int &problem)
{
	if (pf.state == state || pf.state == or_state)
		return true;
	problem = EINVAL;
	return false;
}

static bool starts_from(const pending_file &pf, pending_state state, int &problem)
{
	return starts_from(pf, state, state, problem);
}

// True when the entry `last` of `folder` is, now, the file `file` (a
// snapshot of an open file), as itself: the one test of "its name still
// leads to it" for every file beside the output.
static bool entry_leads_to(const entry_folder &folder, const std::string &last, const file_facts &file)
{
	return same_file(facts_of_entry(folder, last, false), file);
}

// The two moments the cleanup's knowledge changes in one step with the
// file itself, no ending signal between: a stream made (the file created,
// with its facts told, or a second stream on it) becomes the one the
// cleanup removes; a step that leaves no file at the name of the
// cleanup's (a rename, a removal) makes it forget, where the step is done.
template <class Make>
static std::FILE *made_known_to_cleanup(const pending_file &pf, const file_facts &facts, Make make)
{
	hold_signals();
	std::FILE *f = make();
	const int e = errno;
	if (f)
		remove_at_signal(&pf, f, facts, *pf.folder, pf.name.c_str());
	release_signals();
	errno = e;
	return f;
}

template <class Step>
static bool forgotten_by_cleanup(const pending_file &pf, Step step)
{
	hold_signals();
	const bool done = step();
	const int e = errno;
	if (done)
		forget_at_signal(&pf);
	release_signals();
	errno = e;
	return done;
}

// The file open as `f`, whose facts are `facts`, at the name of `pf`:
// removed while that name still leads to it, else emptied where its
// folder lets nothing go (append-only, read-only); forgotten by the
// cleanup in the same step, and closed.
static pending_left remove_file(const pending_file &pf, std::FILE *f, const file_facts &facts)
{
	pending_left left;
	forgotten_by_cleanup(pf, [&] {
		if (entry_leads_to(*pf.folder, pf.name, facts) && !remove_entry(f, *pf.folder, pf.name)) {
			const int e = errno;
			if (truncate_to_empty(f)) {
				left.name = pf.name;
				left.problem = e;
			}
		}
		return true;
	});
	std::fclose(f);
	return left;
}

// A new file at `name` made exclusively, its facts told, or null (errno).
// One whose facts cannot be told is not known to be this run's, and is
// let be.
static std::FILE *made_with_facts(const entry_folder &folder, const std::string &name, bool owner_only,
				  file_facts &facts)
{
	std::FILE *f = create_new_file(folder, name, owner_only);
	if (f && !facts_of(f, facts)) {
		const int e = errno;
		std::fclose(f);
		errno = e;
		return nullptr;
	}
	return f;
}

// NONE -> `made` (OPEN, OPEN_AS_OUTPUT) at `name`: created, known to the
// cleanup, then locked. Between the create and the lock another run may
// take the file for a killed run's and remove it: its name then leads to
// it no more, and the file is let go (EAGAIN); one that still stands,
// whose lock could not be told, goes. False, with errno (EEXIST: the name
// is taken), and `pf` as it was.
static bool create_at(pending_file &pf, const entry_folder &folder, const std::string &name, bool owner_only,
		      pending_state made)
{
	const entry_folder *was_folder = pf.folder;
	const std::string was_name = pf.name;
	pf.folder = &folder;
	pf.name = name;
	file_facts facts;
	std::FILE *f =
		made_known_to_cleanup(pf, facts, [&] { return made_with_facts(folder, name, owner_only, facts); });
	if (f && lock_against_other_runs(f, facts) && entry_leads_to(folder, name, facts)) {
		unbuffer(f);
		pf.stream = f;
		pf.facts = facts;
		pf.state = made;
		return true;
	}
	const int e = f ? EAGAIN : errno;
	if (f)
		remove_file(pf, f, facts);
	pf.folder = was_folder;
	pf.name = was_name;
	errno = e;
	return false;
}

enum leftover_state {
	LEFTOVER_NONE,    // nothing is there
	LEFTOVER_REMOVED, // a killed run's pending file was, and is gone
	LEFTOVER_HELD,    // a running listing holds it
	LEFTOVER_KEPT     // something else is there, or what it is cannot be told: left alone
};

// Only a regular file of this user's own goes (no folder, no link, no file
// with other names, nothing else), not the input by any way of naming it,
// held by no running listing. A run locks its pending file just after
// creating it, so the lock tells whether one holds it; between the two
// the file may go all the same, and that run sees its name gone and takes
// another.
static leftover_state remove_leftover(const entry_folder &folder, const std::string &name, const input_file &input)
{
	std::FILE *f = open_entry(folder, name);
	if (!f)
		return errno == ENOENT ? LEFTOVER_NONE : LEFTOVER_KEPT;
	leftover_state state = LEFTOVER_KEPT;
	file_facts facts;
	if (facts_of(f, facts) && facts.kind == KIND_REGULAR && facts.users_own && facts.links == 1 &&
	    !may_be_input(f, facts, input)) {
		const lock_result lock = lock_file(f);
		if (lock == LOCK_HELD)
			state = LEFTOVER_HELD;
		else if (lock == LOCK_TAKEN && entry_leads_to(folder, name, facts) && remove_entry(f, folder, name))
			state = LEFTOVER_REMOVED;
	}
	std::fclose(f);
	return state;
}

pending_start create_own_pending_file(pending_file &pf, const entry_folder &folder, const std::string &output_last,
				      const input_file &input, bool owner_only, int &problem)
{
	if (!starts_from(pf, PENDING_NONE, problem))
		return PENDING_UNUSABLE;
	const std::string own = pending_name(output_last, "");
	for (int attempt = 0; attempt < 3; ++attempt) {
		switch (remove_leftover(folder, own, input)) {
		case LEFTOVER_HELD:
			problem = PROBLEM_HELD;
			return PENDING_HELD;
		case LEFTOVER_KEPT:
			return PENDING_UNUSABLE;
		case LEFTOVER_NONE:
		case LEFTOVER_REMOVED:
			break;
		}
		if (create_at(pf, folder, own, owner_only, PENDING_OPEN))
			return PENDING_STARTED;
		problem = errno;
		// Another run making this output took the name meanwhile (it
		// holds it, or is about to), or took this one's for a leftover.
		if (errno != EEXIST && errno != EAGAIN)
			return PENDING_UNUSABLE;
	}
	return PENDING_UNUSABLE;
}

bool create_unique_pending_file(pending_file &pf, const entry_folder &folder, const std::string &output_last,
				const input_file &input, bool owner_only, int &problem)
{
	if (!starts_from(pf, PENDING_NONE, problem))
		return false;
	std::vector<std::string> names;
	if (entry_names(folder, names))
		for (const std::string &name : names)
			if (is_unique_pending_name(name, output_last))
				remove_leftover(folder, name, input);
	for (int attempt = 0; attempt < 16; ++attempt) {
		if (create_at(pf, folder, pending_name(output_last, unique_tag(attempt)), owner_only, PENDING_OPEN))
			return true;
		if (errno != EEXIST && errno != EAGAIN)
			break;
	}
	problem = errno;
	return false;
}

bool create_pending_output(pending_file &pf, const entry_folder &folder, const std::string &output_last,
			   int &problem)
{
	if (!starts_from(pf, PENDING_NONE, problem))
		return false;
	if (create_at(pf, folder, output_last, false, PENDING_OPEN_AS_OUTPUT))
		return true;
	problem = errno;
	return false;
}

std::FILE *pending_stream(const pending_file &pf)
{
	switch (pf.state) {
	case PENDING_OPEN:
	case PENDING_OPEN_AS_OUTPUT:
	case PENDING_CLOSED:
	case PENDING_CLOSED_AS_OUTPUT:
		return pf.stream;
	case PENDING_NONE:
	case PENDING_COMMITTED:
	case PENDING_KEPT:
	case PENDING_GONE:
		break;
	}
	return nullptr;
}

// The folder held open must still be the one its name names: one moved
// aside meanwhile holds no output a build would find.
static bool folder_still_named(const entry_folder &folder)
{
	file_facts held;
	const std::string named = folder_name(folder);
	return facts_of_folder(folder, held) && same_file(facts_of_name({named.c_str(), folder.form}, true), held);
}

bool close_pending_file(pending_file &pf, int &problem)
{
	if (!starts_from(pf, PENDING_OPEN, PENDING_OPEN_AS_OUTPUT, problem))
		return false;
	std::FILE *written = pf.stream;
	std::FILE *keeper = made_known_to_cleanup(pf, pf.facts, [&] { return duplicate_stream(written); });
	if (!keeper) {
		problem = errno;
		return false;
	}
	pf.stream = keeper;
	pf.state = pf.state == PENDING_OPEN ? PENDING_CLOSED : PENDING_CLOSED_AS_OUTPUT;
	if (!close_stream(written, problem))
		return false;
	if (!facts_of(keeper, pf.facts) || pf.facts.removed || !entry_leads_to(*pf.folder, pf.name, pf.facts) ||
	    !folder_still_named(*pf.folder)) {
		problem = PROBLEM_REMOVED;
		return false;
	}
	return true;
}

// Closed, once the cleanup has forgotten it: it is no file of the run's
// any more.
static void let_go(pending_file &pf, pending_state state)
{
	std::fclose(pf.stream);
	pf.stream = nullptr;
	pf.state = state;
}

pending_commit commit_pending_file(pending_file &pf, const std::string &output_last, const file_name &output,
				   int &problem)
{
	if (!starts_from(pf, PENDING_CLOSED, PENDING_CLOSED_AS_OUTPUT, problem))
		return COMMIT_FAILED;
	if (pf.state == PENDING_CLOSED_AS_OUTPUT) {
		forgotten_by_cleanup(pf, [] { return true; });
		let_go(pf, PENDING_COMMITTED);
		return COMMIT_IN_PLACE;
	}
	if (!forgotten_by_cleanup(pf, [&] { return rename_entry(pf.stream, *pf.folder, pf.name, output_last); })) {
		problem = errno;
		return COMMIT_LEFT;
	}
	let_go(pf, PENDING_COMMITTED);
	// Its folder detached, or the output renamed away meanwhile: the
	// listing is nowhere a build would find it.
	if (!name_leads_to(output, pf.facts, false)) {
		problem = PROBLEM_REMOVED;
		return COMMIT_FAILED;
	}
	return COMMIT_RENAMED;
}

bool keep_pending_file(pending_file &pf, std::string &name, int &problem)
{
	if (!starts_from(pf, PENDING_CLOSED, problem))
		return false;
	forgotten_by_cleanup(pf, [] { return true; });
	name = entry_leads_to(*pf.folder, pf.name, pf.facts) ? pf.name : "";
	let_go(pf, PENDING_KEPT);
	return true;
}

pending_left roll_back_pending_file(pending_file &pf)
{
	switch (pf.state) {
	case PENDING_OPEN:
	case PENDING_OPEN_AS_OUTPUT:
	case PENDING_CLOSED:
	case PENDING_CLOSED_AS_OUTPUT: {
		const pending_left left = remove_file(pf, pf.stream, pf.facts);
		pf.stream = nullptr;
		pf.state = PENDING_GONE;
		return left;
	}
	case PENDING_NONE:
	case PENDING_COMMITTED:
	case PENDING_KEPT:
	case PENDING_GONE:
		break;
	}
	return {};
}
