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
		return "it was removed while it was written";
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

// The first and the last block of each file are compared.
constexpr std::size_t COMPARED_BLOCK = 64 * 1024;

static unsigned char input_block[COMPARED_BLOCK], output_block[COMPARED_BLOCK];

// A block that either file fails to give whole tells nothing: it is taken
// for one that does not differ.
static bool differs_at(std::FILE *out, std::FILE *in, std::size_t n, long long offset)
{
	return read_at(in, input_block, n, offset) && read_at(out, output_block, n, offset) &&
	       std::memcmp(input_block, output_block, n) != 0;
}

// Some mounts (most FUSE file systems, an overlay with inode numbers of its
// own) show one file under names whose identities differ. Its bytes show
// through all the same: a regular output of the input's size that begins
// and ends as the input does is taken for the input. So is a byte-identical
// copy, and an output of that size that cannot be read; each costs a
// retyped name. An empty input loses nothing to an empty output.
static bool may_hold_the_input(std::FILE *out, std::FILE *in)
{
	const long long size = regular_file_size(in);
	if (size <= 0 || regular_file_size(out) != size)
		return false;
	const long long block = static_cast<long long>(COMPARED_BLOCK);
	const std::size_t n = static_cast<std::size_t>(size < block ? size : block);
	if (differs_at(out, in, n, 0))
		return false;
	return size <= block || !differs_at(out, in, n, size - block);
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
	if (may_be_same_file(f, input) || may_hold_the_input(f, input))
		return PROBLEM_MAY_BE_INPUT;
	if (may_be_standard_stream(f))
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
	else if (may_be_same_file(stdout, input) || may_hold_the_input(stdout, input))
		problem = PROBLEM_MAY_BE_INPUT;
	else
		problem = 0;
	if (problem)
		return nullptr;
	unbuffer(stdout);
	return stdout;
}

long long input_size(std::FILE *in)
{
	return regular_file_size(in);
}

// Shorter now, or its first byte gone: a mount may still give the size it
// had before.
bool input_went(std::FILE *in, long long size_before)
{
	if (size_before <= 0)
		return false;
	unsigned char first;
	return regular_file_size(in) < size_before || !read_at(in, &first, 1, 0);
}

// Whatever the stream still holds is flushed first, so that its failure
// is seen; the removed output is looked at while it is still open.
bool close_output(std::FILE *out, int &problem)
{
	problem = 0;
	if (std::fflush(out) != 0 || std::ferror(out))
		problem = errno ? errno : EIO;
	else if (is_removed(out))
		problem = PROBLEM_REMOVED;
	if (std::fclose(out) != 0 && !problem)
		problem = errno;
	return problem == 0;
}
