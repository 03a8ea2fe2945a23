// Opening both files, with the checks that keep a file from being destroyed.
#include "file_open.h"

#include <cerrno>
#include <cstring>

const char *problem_text(int problem)
{
	switch (problem) {
	case PROBLEM_MAY_BE_INPUT:
		return "it is or may be the input";
	case PROBLEM_STANDARD_STREAM:
		return "it is or may be the file behind standard input, output or error";
	case PROBLEM_HELD:
		return "another run is writing it";
	case PROBLEM_REMOVED:
		return "it was removed, replaced or detached while it was written";
	case PROBLEM_CHANGED:
		return "it changed while it was read";
	default:
		return std::strerror(problem);
	}
}

// The listing writer reads and writes whole blocks of its own; without a
// stream buffer each is one system call, with no copy in between. Should
// this fail, the stream simply stays buffered.
static void unbuffer(std::FILE *f)
{
	static_cast<void>(std::setvbuf(f, nullptr, _IONBF, 0));
}

std::FILE *open_input(const file_name &name, int &problem)
{
	std::FILE *f = open_for_reading(name);
	if (!f) {
		problem = errno;
		return nullptr;
	}
	if (is_folder(f)) {
		std::fclose(f);
		problem = EISDIR;
		return nullptr;
	}
	unbuffer(f);
	return f;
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
static bool may_hold(std::FILE *out, std::FILE *kept)
{
	const long long size = regular_file_size(kept);
	if (size <= 0)
		return false;
	const long long block = static_cast<long long>(COMPARED_BLOCK);
	const std::size_t n = static_cast<std::size_t>(size < block ? size : block);
	if (!read_at(kept, kept_block, n, 0) || !read_at(out, output_block, n, 0))
		return regular_file_size(out) == size;
	return std::memcmp(kept_block, output_block, n) == 0;
}

// The regular files behind standard input, output and error are kept as
// the input is: the file of names, the log of the dialogue.
static bool may_hold_a_standard_stream(std::FILE *out)
{
	for (std::FILE *stream : {stdin, stdout, stderr})
		if (fileno(stream) != fileno(out) && may_hold(out, stream))
			return true;
	return false;
}

// Why the open output `f` must be left as it is: neither the input nor one
// of the console's streams, nor being written by another run; locked from
// here on.
static int refusal(std::FILE *f, std::FILE *input)
{
	if (!lock_output(f))
		return PROBLEM_HELD;
	if (is_folder(f))
		return EISDIR;
	if (may_be_same_file(f, input) || may_hold(f, input))
		return PROBLEM_MAY_BE_INPUT;
	if (may_be_standard_stream(f) || may_hold_a_standard_stream(f))
		return PROBLEM_STANDARD_STREAM;
	return 0;
}

// Opened without truncating, so that nothing is lost before the checks;
// emptied only then. Binary mode: the listing writes its own CR LF, which
// no text mode may double.
std::FILE *open_output(const file_name &name, std::FILE *input, int &problem)
{
	std::FILE *f = open_for_writing(name);
	if (!f) {
		problem = errno;
		return nullptr;
	}
	problem = refusal(f, input);
	if (!problem && !truncate_to_empty(f))
		problem = errno;
	if (problem) {
		std::fclose(f);
		return nullptr;
	}
	unbuffer(f);
	return f;
}

std::FILE *open_replaced(const file_name &name, std::FILE *input, int &problem)
{
	std::FILE *f = open_to_check(name);
	if (!f) {
		problem = errno;
		return nullptr;
	}
	problem = refusal(f, input);
	if (problem) {
		std::fclose(f);
		return nullptr;
	}
	return f;
}

std::FILE *open_standard_input()
{
	set_binary(stdin);
	unbuffer(stdin);
	return stdin;
}

// Another standard stream on the same file is no reason to refuse: the
// user asked for standard output.
std::FILE *open_standard_output(std::FILE *input, int &problem)
{
	set_binary(stdout);
	if (!lock_output(stdout))
		problem = PROBLEM_HELD;
	else if (may_be_same_file(stdout, input) || may_hold(stdout, input))
		problem = PROBLEM_MAY_BE_INPUT;
	else
		problem = 0;
	if (problem)
		return nullptr;
	unbuffer(stdout);
	return stdout;
}

bool is_names_pipe(std::FILE *in)
{
	return is_standard_input_pipe(in);
}

input_mark mark_input(std::FILE *in)
{
	input_mark m{};
	m.regular = regular_file_state(in, m.at_open);
	return m;
}

// Shorter now, or its first byte gone: a mount may still give the size it
// had before.
bool input_went(std::FILE *in, const input_mark &mark)
{
	if (!mark.regular || mark.at_open.size <= 0)
		return false;
	unsigned char first;
	return regular_file_size(in) < mark.at_open.size || !read_at(in, &first, 1, 0);
}

// Read to its end, a regular input is as it was when it was opened, or its
// listing is of no one state of it.
bool close_input(std::FILE *in, const input_mark &mark, int &problem)
{
	file_state now;
	problem = 0;
	if (mark.regular && (!regular_file_state(in, now) || now.size != mark.at_open.size ||
			     now.modified_seconds != mark.at_open.modified_seconds ||
			     now.modified_nanoseconds != mark.at_open.modified_nanoseconds))
		problem = PROBLEM_CHANGED;
	if (std::fclose(in) != 0 && !problem)
		problem = errno ? errno : EIO;
	return problem == 0;
}

// Whatever the stream still holds is flushed first, so that its failure
// is seen; the name is looked at while the file is still open.
bool close_output(std::FILE *out, const file_name &name, int &problem)
{
	problem = 0;
	if (std::fflush(out) != 0 || std::ferror(out))
		problem = errno ? errno : EIO;
	else if (is_removed(out) || !name_reaches(name, out))
		problem = PROBLEM_REMOVED;
	if (std::fclose(out) != 0 && !problem)
		problem = errno;
	return problem == 0;
}
