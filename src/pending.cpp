// The pending file: its names, a killed run's leftover, creating it
// locked, committing it onto the output, rolling it back.
#include "pending.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "platform_files.h"
#include "platform_signals.h"
#include "problems.h"
#include "streams.h"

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

// Cut at a character's start: a file system may take nothing but whole
// UTF-8.
std::string new_file_name(const std::string &last, const std::string &tag)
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

// True when the pending file's name still leads to the file `opened`.
static bool named(const pending_file &p, const file_facts &opened)
{
	return same_file(facts_of_name({p.name.c_str(), p.form}, false), opened);
}

// Created with the kill signals held off until the cleanup knows its name:
// no signal finds it made but unknown, nor known but another's.
static bool create_locked(pending_file &p)
{
	hold_signals();
	const bool created = create_pending(p);
	if (created)
		remove_at_signal(p);
	const int e = errno;
	release_signals();
	errno = e;
	if (!created)
		return false;
	file_facts opened;
	// Between the create and the lock another run may take the file for
	// a killed run's and remove it: then the name reaches it no more.
	if (facts_of(p.stream, opened) && lock_output(p.stream, opened) && named(p, opened)) {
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
		p.name = folder + new_file_name(last, unique_tag(attempt));
		if (create_locked(p))
			return true;
		if (errno != EEXIST && errno != EAGAIN)
			break;
	}
	problem = errno;
	return false;
}

bool start_pending(pending_file &p, const file_name &output, const file_facts &input, int &problem)
{
	std::string folder, last;
	split_path(output.bytes, folder, last);
	p.form = output.form;
	for (int attempt = 0; attempt < 3; ++attempt) {
		p.name = folder + new_file_name(last, "");
		switch (remove_leftover({p.name.c_str(), p.form}, input)) {
		case LEFTOVER_HELD:
			problem = PROBLEM_HELD;
			return false;
		case LEFTOVER_KEPT:
			return start_unique(p, folder, last, problem);
		case LEFTOVER_NONE:
		case LEFTOVER_REMOVED:
			break;
		}
		if (create_locked(p))
			return true;
		// Another run making this output took the name meanwhile (it
		// holds it, or is about to), or took this one's for a leftover.
		if (errno != EEXIST && errno != EAGAIN) {
			problem = errno;
			return false;
		}
	}
	return start_unique(p, folder, last, problem);
}

bool commit_pending(pending_file &p, const file_name &output, int &problem)
{
	// A second stream keeps the lock from the close to the rename, so that
	// no other run takes the whole file for a killed run's meanwhile.
	std::FILE *held = hold_open(p.stream);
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
	// The file written must still be the one its name reaches.
	file_facts opened;
	if (!facts_of(held, opened) || opened.removed || !named(p, opened)) {
		problem = PROBLEM_REMOVED;
		roll_back_pending(p);
		return false;
	}
	hold_signals();
	const bool renamed = rename_pending(p, held, output);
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
	const bool reached = same_file(facts_of_name(output, false), opened);
	std::fclose(held);
	p.stream = nullptr;
	if (!reached)
		problem = PROBLEM_REMOVED;
	return reached;
}

// Removed before the cleanup forgets it, with the signals held off
// between: a signal never finds it left, nor its name another's.
void roll_back_pending(pending_file &p)
{
	if (!p.stream)
		return;
	hold_signals();
	remove_pending(p);
	forget_at_signal();
	release_signals();
}
