// The listing's output: standard output, in place, or the pending file,
// through the states of output.h.
#include "bytepack-listing/output.h"

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "bytepack-listing/call.h"
#include "core/identity.h"
#include "core/lock.h"
#include "core/streams.h"
#include "platform/entries.h"
#include "platform/files.h"
#include "platform/signals.h"

// How the pending files' names end: what a stale one is known by, here
// and in the CMake package's clean.
constexpr char PENDING_SUFFIX[] = ".bytepack-tmp";

// The longest name of a folder entry most file systems take.
constexpr std::size_t NAME_MAX_BYTES = 255;

// FNV-1a, 32 bits: what the CMake package computes too.
static std::uint32_t name_hash(const std::string &s)
{
	std::uint32_t hash = 2166136261u;
	for (const unsigned char c : s)
		hash = (hash ^ c) * 16777619u;
	return hash;
}

// The pending name of an output whose last part is `last`, with `tag`
// ("" for the output's own, else what makes it unique) before the suffix;
// never longer than a folder entry. Cut at a character's start: a file
// system may take nothing but whole UTF-8.
static std::string pending_name(const std::string &last, const std::string &tag)
{
	const std::size_t room = NAME_MAX_BYTES - 1 - tag.size() - (sizeof PENDING_SUFFIX - 1);
	if (last.size() <= room)
		return "." + last + tag + PENDING_SUFFIX;
	char hex[10];
	std::snprintf(hex, sizeof hex, "~%08lx", static_cast<unsigned long>(name_hash(last)));
	std::size_t keep = room - 9;
	while (keep > 0 && (static_cast<unsigned char>(last[keep]) & 0xc0) == 0x80)
		--keep;
	return "." + last.substr(0, keep) + hex + tag + PENDING_SUFFIX;
}

static file_name pending_of(const listing_output &out)
{
	return {out.pending.c_str(), out.name.form};
}

enum stale_state {
	STALE_NONE,    // nothing is there
	STALE_REMOVED, // a killed run's pending file was, and is gone
	STALE_HELD,    // a running listing holds it
	STALE_KEPT     // something else is there, or what it is cannot be told: left alone
};

// Only a regular file goes (no folder, no link, nothing else), not the
// input, held by no running listing and removable by this user. A run
// locks its pending file just after creating it, so the lock tells
// whether one holds it; between the two the file may go all the same, and
// that run sees its name gone and takes another.
static stale_state remove_stale(const file_name &name, const file_facts &input)
{
	std::FILE *f = open_entry(name);
	if (!f) {
		if (errno == ENOENT)
			return STALE_NONE;
		if (errno != EBUSY)
			return STALE_KEPT;
		// Held open where it cannot be removed (Windows): by a running
		// listing, unless it is the input, which this run holds itself.
		const file_facts facts = facts_of_name(name, false);
		return facts.kind == KIND_REGULAR && !may_be_same(facts, input) ? STALE_HELD : STALE_KEPT;
	}
	stale_state state = STALE_KEPT;
	file_facts facts;
	if (facts_of(f, facts) && facts.kind == KIND_REGULAR && !may_be_same(facts, input)) {
		const lock_result lock = lock_file(f);
		if (lock == LOCK_HELD)
			state = STALE_HELD;
		else if (lock == LOCK_TAKEN && name_leads_to(name, facts, false) && remove_entry(f, name))
			state = STALE_REMOVED;
	}
	std::fclose(f);
	return state;
}

// Created with the kill signals held off until the cleanup knows its name:
// no signal finds it made but unknown, nor known but another's.
static bool create_locked(listing_output &out)
{
	hold_signals();
	out.stream = create_new_file(pending_of(out));
	if (out.stream)
		remove_at_signal(out.stream, out.pending.c_str());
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
	    name_leads_to(pending_of(out), opened, false)) {
		unbuffer(out.stream);
		return true;
	}
	forget_at_signal();
	std::fclose(out.stream);
	out.stream = nullptr;
	errno = EAGAIN;
	return false;
}

// Unique enough for the few runs that share an unusable name: the
// process, the time and the attempt.
static std::string unique_tag(int attempt)
{
	const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
	const std::uint32_t mixed =
		name_hash(std::to_string(now) + "/" + std::to_string(attempt) + "/" +
			  std::to_string(reinterpret_cast<std::uintptr_t>(&attempt)));
	char tag[11];
	std::snprintf(tag, sizeof tag, "-%08lx", static_cast<unsigned long>(mixed));
	return tag;
}

static bool start_unique(listing_output &out, const std::string &folder, const std::string &last, int &problem)
{
	for (int attempt = 0; attempt < 16; ++attempt) {
		out.pending = folder + pending_name(last, unique_tag(attempt));
		if (create_locked(out))
			return true;
		if (errno != EEXIST && errno != EAGAIN)
			break;
	}
	problem = errno;
	return false;
}

// `folder` and `last` are the output's name split at its last separator.
static bool start_pending(listing_output &out, const std::string &folder, const std::string &last,
			  const file_facts &input, int &problem)
{
	for (int attempt = 0; attempt < 3; ++attempt) {
		out.pending = folder + pending_name(last, "");
		switch (remove_stale(pending_of(out), input)) {
		case STALE_HELD:
			problem = PROBLEM_HELD;
			return false;
		case STALE_KEPT:
			return start_unique(out, folder, last, problem);
		case STALE_NONE:
		case STALE_REMOVED:
			break;
		}
		if (create_locked(out))
			return true;
		// Another run making this output took the name meanwhile (it
		// holds it, or is about to), or took this one's for a stale one.
		if (errno != EEXIST && errno != EAGAIN) {
			problem = errno;
			return false;
		}
	}
	return start_unique(out, folder, last, problem);
}

// The output's own folder entry, not what a link there leads to, is what
// a rename replaces: a mount point (a file bind-mounted over it) cannot be
// replaced, and in a sticky folder only its owner, or the folder's, may.
static bool can_be_replaced(const file_name &name, const std::string &folder)
{
	const file_facts placed = facts_of_name(name, false);
	const std::string folder_name = folder.empty() ? "." : folder;
	const file_facts parent = facts_of_name({folder_name.c_str(), name.form}, true);
	if (parent.kind != KIND_FOLDER)
		return true;
	if (placed.mount != parent.mount)
		return false;
	return !parent.sticky || parent.owned || placed.owned;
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

// A folder that takes no new file may still let its files be written.
static bool folder_refused(int problem)
{
	return problem == EACCES || problem == EPERM || problem == EROFS;
}

static void let_go_of_replaced(listing_output &out)
{
	if (out.replaced)
		std::fclose(out.replaced);
	out.replaced = nullptr;
}

static bool open_replaced_output(listing_output &out, const file_facts &target, const std::string &folder,
				 const std::string &last, const input_file &input, int &problem)
{
	if (target.kind == KIND_REGULAR) {
		out.replaced = open_replaced(out.name, input, problem);
		if (!out.replaced)
			return false;
	}
	if (start_pending(out, folder, last, input.at_open, problem)) {
		out.way = OUTPUT_REPLACED;
		return true;
	}
	let_go_of_replaced(out);
	return target.kind == KIND_REGULAR && folder_refused(problem) && open_in_place(out, input, problem);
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
	const file_facts target = facts_of_name(name, true);
	std::string folder, last;
	split_path(name.bytes, folder, last);
	if (target.kind == KIND_FOLDER || last.empty() || last == "." || last == "..") {
		problem = EISDIR;
		return false;
	}
	if ((target.kind != KIND_REGULAR && target.kind != KIND_MISSING) ||
	    (target.kind == KIND_REGULAR && !can_be_replaced(name, folder)))
		return open_in_place(out, input, problem);
	return open_replaced_output(out, target, folder, last, input, problem);
}

// The steps from written to committed; any failure rolls back from there.
static bool commit_pending(listing_output &out, int &problem)
{
	// Windows renames nothing onto a file that is open.
	let_go_of_replaced(out);
	// A second stream keeps the lock from the close to the rename, so that
	// no other run takes the whole file for a killed run's meanwhile.
	std::FILE *held = duplicate_stream(out.stream);
	if (!held) {
		problem = errno;
		return false;
	}
	const bool closed = close_stream(out.stream, problem);
	out.stream = held;
	if (!closed)
		return false;
	// The file written must still be the one its name leads to.
	file_facts opened;
	if (!facts_of(held, opened) || opened.removed || !name_leads_to(pending_of(out), opened, false)) {
		problem = PROBLEM_REMOVED;
		return false;
	}
	hold_signals();
	const bool renamed = rename_entry(held, pending_of(out), out.name);
	if (renamed)
		forget_at_signal();
	problem = renamed ? 0 : errno;
	release_signals();
	if (!renamed)
		return false;
	// Its folder detached, or the output renamed away meanwhile: the
	// listing is nowhere a build would find it.
	out.stream = nullptr;
	std::fclose(held);
	if (!name_leads_to(out.name, opened, false))
		problem = PROBLEM_REMOVED;
	return problem == 0;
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
	case OUTPUT_NONE:
		break;
	}
	if (!committed)
		roll_back_listing_output(out);
	return committed;
}

// The pending file is removed before the cleanup forgets it, with the
// signals held off between: a signal never finds it left, nor its name
// another's. By now the name may lead to another file, which stays.
void roll_back_listing_output(listing_output &out)
{
	let_go_of_replaced(out);
	if (!out.stream)
		return;
	if (out.way == OUTPUT_REPLACED) {
		hold_signals();
		file_facts opened;
		if (facts_of(out.stream, opened) && name_leads_to(pending_of(out), opened, false))
			remove_entry(out.stream, pending_of(out));
		forget_at_signal();
		std::fclose(out.stream);
		release_signals();
	} else if (out.way == OUTPUT_IN_PLACE) {
		std::fclose(out.stream);
	}
	out.stream = nullptr;
}
