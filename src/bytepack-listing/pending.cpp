// The pending file: its names, a stale one removed, making it locked,
// committing it onto the output, rolling it back, in the states of
// pending.h.
#include "bytepack-listing/pending.h"

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "core/identity.h"
#include "core/lock.h"
#include "core/problems.h"
#include "core/streams.h"
#include "platform/entries.h"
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

static file_name name_of(const pending_file &p)
{
	return {p.name.c_str(), p.form};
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
		return errno == EBUSY ? STALE_HELD : STALE_KEPT;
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
static bool create_locked(pending_file &p)
{
	hold_signals();
	p.stream = create_new_file(name_of(p));
	if (p.stream)
		remove_at_signal(p.stream, p.name.c_str());
	const int e = errno;
	release_signals();
	if (!p.stream) {
		errno = e;
		return false;
	}
	file_facts opened;
	// Between the create and the lock another run may take the file for
	// a killed run's and remove it: then the name leads to it no more.
	if (facts_of(p.stream, opened) && lock_against_other_runs(p.stream, opened) &&
	    name_leads_to(name_of(p), opened, false)) {
		unbuffer(p.stream);
		return true;
	}
	forget_at_signal();
	std::fclose(p.stream);
	p.stream = nullptr;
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

static bool start_unique(pending_file &p, const std::string &folder, const std::string &last, int &problem)
{
	for (int attempt = 0; attempt < 16; ++attempt) {
		p.name = folder + pending_name(last, unique_tag(attempt));
		if (create_locked(p))
			return true;
		if (errno != EEXIST && errno != EAGAIN)
			break;
	}
	problem = errno;
	return false;
}

static bool start_named(pending_file &p, const file_name &output, const file_facts &input, int &problem)
{
	std::string folder, last;
	split_path(output.bytes, folder, last);
	p.form = output.form;
	for (int attempt = 0; attempt < 3; ++attempt) {
		p.name = folder + pending_name(last, "");
		switch (remove_stale(name_of(p), input)) {
		case STALE_HELD:
			problem = PROBLEM_HELD;
			return false;
		case STALE_KEPT:
			return start_unique(p, folder, last, problem);
		case STALE_NONE:
		case STALE_REMOVED:
			break;
		}
		if (create_locked(p))
			return true;
		// Another run making this output took the name meanwhile (it
		// holds it, or is about to), or took this one's for a stale one.
		if (errno != EEXIST && errno != EAGAIN) {
			problem = errno;
			return false;
		}
	}
	return start_unique(p, folder, last, problem);
}

static void let_go_of_replaced(pending_file &p)
{
	if (p.replaced)
		std::fclose(p.replaced);
	p.replaced = nullptr;
}

bool start_pending(pending_file &p, const file_name &output, std::FILE *replaced, const file_facts &input,
		   int &problem)
{
	p.replaced = replaced;
	if (start_named(p, output, input, problem))
		return true;
	let_go_of_replaced(p);
	return false;
}

bool commit_pending(pending_file &p, const file_name &output, int &problem)
{
	let_go_of_replaced(p);
	// A second stream keeps the lock from the close to the rename, so that
	// no other run takes the whole file for a killed run's meanwhile.
	std::FILE *held = duplicate_stream(p.stream);
	if (!held) {
		problem = errno;
		roll_back_pending(p);
		return false;
	}
	const bool closed = close_stream(p.stream, problem);
	p.stream = held;
	if (!closed) {
		roll_back_pending(p);
		return false;
	}
	// The file written must still be the one its name leads to.
	file_facts opened;
	if (!facts_of(held, opened) || opened.removed || !name_leads_to(name_of(p), opened, false)) {
		problem = PROBLEM_REMOVED;
		roll_back_pending(p);
		return false;
	}
	hold_signals();
	const bool renamed = rename_entry(held, name_of(p), output);
	if (renamed)
		forget_at_signal();
	problem = renamed ? 0 : errno;
	release_signals();
	if (!renamed) {
		roll_back_pending(p);
		return false;
	}
	// Its folder detached, or the output renamed away meanwhile: the
	// listing is nowhere a build would find it.
	const bool reached = name_leads_to(output, opened, false);
	std::fclose(held);
	p.stream = nullptr;
	if (!reached)
		problem = PROBLEM_REMOVED;
	return reached;
}

// Removed before the cleanup forgets it, with the signals held off
// between: a signal never finds it left, nor its name another's. By now
// the name may lead to another file, which stays.
void roll_back_pending(pending_file &p)
{
	let_go_of_replaced(p);
	if (!p.stream)
		return;
	hold_signals();
	file_facts opened;
	if (facts_of(p.stream, opened) && name_leads_to(name_of(p), opened, false))
		remove_entry(p.stream, name_of(p));
	forget_at_signal();
	std::fclose(p.stream);
	p.stream = nullptr;
	release_signals();
}
