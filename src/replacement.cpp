// The new file beside the output: its name, leftovers of killed runs,
// creating it locked, renaming it onto the output.
#include "replacement.h"

#include <cerrno>
#include <cstdint>

#include "file_open.h"

// The longest name of a folder entry most file systems take.
constexpr std::size_t NAME_MAX_BYTES = 255;

// "." + the output's name + the suffix, or, where that is too long for a
// folder entry, the name's start and a hash of the whole, so that each
// output still has a name of its own.
static std::string replacement_name(const std::string &last)
{
	const std::size_t room = NAME_MAX_BYTES - 1 - (sizeof REPLACEMENT_SUFFIX - 1);
	if (last.size() <= room)
		return "." + last + REPLACEMENT_SUFFIX;
	std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
	for (const unsigned char c : last)
		hash = (hash ^ c) * 1099511628211ULL;
	std::size_t keep = room - 17;
	// Cut at a character's start: a file system may take nothing but
	// whole UTF-8.
	while (keep > 0 && (static_cast<unsigned char>(last[keep]) & 0xc0) == 0x80)
		--keep;
	char hex[18];
	std::snprintf(hex, sizeof hex, "~%016llx", static_cast<unsigned long long>(hash));
	return "." + last.substr(0, keep) + hex + REPLACEMENT_SUFFIX;
}

static void remove_leftovers(const std::string &folder, name_form form)
{
	for (const std::string &entry : names_ending_in(folder, REPLACEMENT_SUFFIX)) {
		if (entry[0] != '.')
			continue;
		const std::string path = folder + entry;
		remove_unless_held({path.c_str(), form});
	}
}

// The listing writer writes whole blocks of its own.
static void unbuffer(std::FILE *f)
{
	static_cast<void>(std::setvbuf(f, nullptr, _IONBF, 0));
}

bool start_replacement(replacement &r, const file_name &output, int &problem)
{
	std::string folder, last;
	split_path(output.bytes, folder, last);
	if (last.empty() || last == "." || last == "..") {
		problem = EISDIR;
		return false;
	}
	remove_leftovers(folder, output.form);
	r.name = folder + replacement_name(last);
	r.form = output.form;
	const file_name name{r.name.c_str(), r.form};
	// Between the create and the lock another run's sweep may take the
	// file for a leftover and remove it: then this run makes it again.
	for (int attempt = 0; attempt < 5; ++attempt) {
		r.stream = create_new(name);
		if (!r.stream) {
			problem = errno == EEXIST && attempt == 0 ? PROBLEM_HELD : errno;
			if (errno == EEXIST && attempt > 0)
				continue;
			return false;
		}
		remove_at_signal(r.stream, name);
		if (lock_output(r.stream) && name_reaches(name, r.stream)) {
			unbuffer(r.stream);
			return true;
		}
		forget_at_signal();
		std::fclose(r.stream);
	}
	r.stream = nullptr;
	problem = PROBLEM_HELD;
	return false;
}

bool finish_replacement(replacement &r, const file_name &output, int &problem)
{
	const file_name name{r.name.c_str(), r.form};
	// A second stream keeps the lock from the close to the rename, so that
	// no other run takes the whole file for a leftover meanwhile.
	std::FILE *held = hold_open(r.stream);
	if (!held) {
		problem = errno;
		abandon_replacement(r);
		return false;
	}
	remove_at_signal(held, name);
	const bool closed = close_output(r.stream, name, problem);
	r.stream = held;
	if (!closed || !rename_onto(held, name, output)) {
		if (closed)
			problem = errno;
		abandon_replacement(r);
		return false;
	}
	forget_at_signal();
	// Its folder detached, or the output renamed away meanwhile: the
	// listing is nowhere a build would find it.
	const bool reached = name_reaches(output, held);
	std::fclose(held);
	r.stream = nullptr;
	if (!reached)
		problem = PROBLEM_REMOVED;
	return reached;
}

void abandon_replacement(replacement &r)
{
	if (!r.stream)
		return;
	remove_open_file(r.stream, {r.name.c_str(), r.form});
	forget_at_signal();
	r.stream = nullptr;
}
