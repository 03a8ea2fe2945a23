// Opening both files, with the checks that keep a file from being destroyed.
#include "file_open.h"

#include <cstring>

// The listing writer reads and writes whole blocks of its own; without a
// stream buffer each is one system call, with no copy in between. Should
// this fail, the stream simply stays buffered.
static void unbuffer(std::FILE *f)
{
	static_cast<void>(std::setvbuf(f, nullptr, _IONBF, 0));
}

std::FILE *open_input(const typed_name &name)
{
	std::FILE *f = open_for_reading(name);
	if (!f)
		return nullptr;
	if (is_folder(f)) {
		std::fclose(f);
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

// Opened without truncating, so that nothing is lost before the file is
// known to be neither the input nor one of the console's streams, nor being
// written by another run; emptied only then. Binary mode: the listing writes
// its own CR LF, which no text mode may double.
std::FILE *open_output(const typed_name &name, std::FILE *input)
{
	std::FILE *f = open_for_writing(name);
	if (!f)
		return nullptr;
	if (!lock_output(f) || is_folder(f) || may_be_same_file(f, input) ||
	    may_be_standard_stream(f) || may_hold_the_input(f, input) || !truncate_to_empty(f)) {
		std::fclose(f);
		return nullptr;
	}
	unbuffer(f);
	return f;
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
bool close_output(std::FILE *out)
{
	bool ok = std::fflush(out) == 0 && !std::ferror(out) && !is_removed(out);
	if (std::fclose(out) != 0)
		ok = false;
	return ok;
}
