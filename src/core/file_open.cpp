// Opening both files, with the checks that keep a file from being destroyed.
#include "core/file_open.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/identity.h"
#include "core/lock.h"
#include "core/streams.h"
#include "platform/entries.h"

// A folder opens on POSIX, and is refused below.
bool open_input(const file_name &name, input_file &in, int &problem)
{
	std::FILE *f = open_for_reading(name);
	if (!f) {
		problem = errno;
		return false;
	}
	if (!facts_of(f, in.at_open)) {
		problem = errno;
		std::fclose(f);
		return false;
	}
	if (in.at_open.kind == KIND_FOLDER) {
		std::fclose(f);
		problem = EISDIR;
		return false;
	}
	unbuffer(f);
	in.stream = f;
	in.length = in.at_open.kind == KIND_REGULAR ? in.at_open.size : -1;
	return true;
}

bool open_standard_input(input_file &in, bool closed, int &problem)
{
	if (closed || !facts_of(stdin, in.at_open)) {
		problem = EBADF;
		return false;
	}
	set_binary(stdin);
	unbuffer(stdin);
	in.stream = stdin;
	if (in.at_open.kind == KIND_REGULAR) {
		const long long at = position_of(stdin);
		in.length = at >= 0 && at <= in.at_open.size ? in.at_open.size - at : -1;
	}
	return true;
}

// The first block of a file is compared.
constexpr std::size_t COMPARED_BLOCK = 64 * 1024;

static unsigned char kept_block[COMPARED_BLOCK], output_block[COMPARED_BLOCK];

// Some mounts (most FUSE file systems, an overlay with inode numbers of its
// own) show one file under names whose identities differ, and may still
// tell a size it no longer has. Its bytes show through all the same: an
// output that begins as the regular file `kept` does, over its first
// block (or the whole of it, when shorter), is taken for it, whatever the
// sizes say. So is a byte-identical copy; either costs a retyped name.
// Where one of the two cannot be read (a stream opened for writing alone),
// only the sizes can tell: the same size is taken for the same file. An
// empty `kept` loses nothing (nor can a view that says it is empty be
// compared).
static bool may_hold(std::FILE *out, const file_facts &out_facts, std::FILE *kept, const file_facts &kept_facts)
{
	const long long size = kept_facts.kind == KIND_REGULAR ? kept_facts.size : -1;
	if (size <= 0)
		return false;
	const long long block = static_cast<long long>(COMPARED_BLOCK);
	const std::size_t n = static_cast<std::size_t>(size < block ? size : block);
	if (!read_at(kept, kept_block, n, 0) || !read_at(out, output_block, n, 0))
		return out_facts.size == size;
	return std::memcmp(kept_block, output_block, n) == 0;
}

bool may_be_input(std::FILE *f, const file_facts &facts, const input_file &input)
{
	return may_be_same(facts, input.at_open) || may_hold(f, facts, input.stream, input.at_open);
}

// The files and pipes behind standard input, output and error are kept as
// the input is: the file of names, the log of the dialogue.
static bool may_be_a_standard_stream(std::FILE *out, const file_facts &out_facts)
{
	std::FILE *const streams[] = {stdin, stdout, stderr};
	for (int which = 0; which <= 2; ++which) {
		std::FILE *stream = streams[which];
		file_facts facts;
		if (!facts_of_standard_stream(which, facts))
			continue;
		if (may_be_same(out_facts, facts) || may_hold(out, out_facts, stream, facts))
			return true;
	}
	return false;
}

// Why the open output `f` must be left as it is: neither the input nor,
// but for standard output itself, one of the console's streams, nor being
// written by another run; locked from here on. `facts` are its own.
static int refusal(std::FILE *f, const input_file &input, bool standard_output, file_facts &facts)
{
	if (!facts_of(f, facts))
		return PROBLEM_MAY_BE_INPUT;
	if (!lock_against_other_runs(f, facts))
		return PROBLEM_HELD;
	if (facts.kind == KIND_FOLDER)
		return EISDIR;
	if (may_be_input(f, facts, input))
		return PROBLEM_MAY_BE_INPUT;
	if (!standard_output && may_be_a_standard_stream(f, facts))
		return PROBLEM_STANDARD_STREAM;
	return 0;
}

// A create-open of another's file in a sticky folder that others may write
// is refused where the system protects such files (Linux's
// fs.protected_regular), as the dialogue's create-open and cp's are: unless
// the file is this user's or the folder owner's. Both programs open an
// existing output without creating it, which the system does not guard,
// and refuse it here in the same words.
static bool guarded_in_sticky_folder(const file_name &name, const file_facts &facts)
{
	if (facts.kind != KIND_REGULAR || facts.users_own)
		return false;
	entry_folder folder;
	std::string last;
	split_path(name.bytes, folder.path, last);
	const std::string named = folder_name(folder);
	const file_facts held = facts_of_name({named.c_str(), name.form}, true);
	if (held.kind != KIND_FOLDER || !held.sticky || held.owner == facts.owner ||
	    !(held.others_may_write || held.group_may_write))
		return false;
	const int level = sticky_folder_protection();
	return (held.others_may_write && level >= 1) || (held.group_may_write && level >= 2);
}

// Why the open of the output `name` failed: the system's reason, or, where
// it found the name taken though nothing was there to open, a symbolic
// link that leads nowhere, which neither program creates a file through.
static int open_failure(const file_name &name)
{
	const int e = errno;
	if (e == EEXIST && facts_of_name(name, false).kind == KIND_LINK)
		return PROBLEM_DANGLING_LINK;
	return e;
}

// The output `f` just opened as `name` (null when it did not open),
// unless refused.
static std::FILE *unless_refused(std::FILE *f, const file_name &name, const input_file &input, file_facts &facts,
				 int &problem)
{
	if (!f) {
		problem = open_failure(name);
		return nullptr;
	}
	problem = refusal(f, input, false, facts);
	if (!problem && guarded_in_sticky_folder(name, facts))
		problem = EACCES;
	if (!problem)
		return f;
	std::fclose(f);
	return nullptr;
}

// Opened without truncating, so that nothing is lost before the checks;
// emptied only then. Binary mode: the listing writes its own CR LF, which
// no text mode may double.
std::FILE *open_output(const file_name &name, const input_file &input, int &problem)
{
	file_facts facts;
	std::FILE *f = unless_refused(open_for_writing(name), name, input, facts, problem);
	if (f && facts.kind == KIND_REGULAR && !truncate_to_empty(f)) {
		problem = errno;
		std::fclose(f);
		return nullptr;
	}
	if (f)
		unbuffer(f);
	return f;
}

std::FILE *open_replaced(const file_name &name, const input_file &input, file_facts &facts, int &problem)
{
	return unless_refused(open_to_check(name), name, input, facts, problem);
}

bool take_standard_output(const input_file &input, bool closed, int &problem)
{
	file_facts facts;
	problem = closed ? EBADF : refusal(stdout, input, true, facts);
	if (problem)
		return false;
	set_binary(stdout);
	unbuffer(stdout);
	return true;
}

// Shorter now, or its first byte gone: a mount may still give the size it
// had before.
bool input_went(const input_file &in)
{
	if (in.at_open.kind != KIND_REGULAR || in.at_open.size <= 0)
		return false;
	file_facts now;
	unsigned char first;
	return !facts_of(in.stream, now) || now.size < in.at_open.size || !read_at(in.stream, &first, 1, 0);
}

// Read to its end, a regular input is as it was when it was opened, or its
// listing is of no one state of it. The change time moves with a write
// through a shared mapping that leaves the modification time; neither
// moves for one made before the open, nor within a tick on a file system
// whose times are whole seconds.
bool input_unchanged(const input_file &in, int &problem)
{
	const file_facts &was = in.at_open;
	file_facts now;
	if (was.kind == KIND_REGULAR &&
	    (!facts_of(in.stream, now) || now.size != was.size || now.modified_seconds != was.modified_seconds ||
	     now.modified_nanoseconds != was.modified_nanoseconds || now.changed_seconds != was.changed_seconds ||
	     now.changed_nanoseconds != was.changed_nanoseconds)) {
		problem = PROBLEM_CHANGED;
		return false;
	}
	return true;
}

bool close_input(input_file &in, int &problem)
{
	problem = 0;
	errno = 0;
	if (std::fclose(in.stream) != 0)
		problem = stream_problem();
	in.stream = nullptr;
	return problem == 0;
}

// A regular file must still be reached by its name; anything else (a
// device, a FIFO) holds no listing that could be lost.
static bool reached(std::FILE *out, const file_name &name)
{
	file_facts opened;
	if (!facts_of(out, opened))
		return false;
	if (opened.kind != KIND_REGULAR)
		return true;
	return !opened.removed && name_leads_to(name, opened, true);
}

// Whatever the stream still holds is flushed first, so that its failure
// is seen; the name is looked at while the file is still open.
bool close_output(std::FILE *out, const file_name &name, int &problem)
{
	problem = 0;
	if (flush_stream(out, problem) && !reached(out, name))
		problem = PROBLEM_REMOVED;
	int closing = 0;
	if (!close_stream(out, closing) && !problem)
		problem = closing;
	return problem == 0;
}
