// Opening both files, with the checks that keep a file from being destroyed.
#include "file_open.h"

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

// Opened without truncating, so that nothing is lost before the file is
// known to be neither the input nor one of the console's streams; emptied
// only then. Binary mode: the listing writes its own CR LF, which no text
// mode may double.
std::FILE *open_output(const typed_name &name, std::FILE *input)
{
	std::FILE *f = open_for_writing(name);
	if (!f)
		return nullptr;
	if (is_folder(f) || may_be_same_file(f, input) || may_be_standard_stream(f) ||
	    !truncate_to_empty(f)) {
		std::fclose(f);
		return nullptr;
	}
	unbuffer(f);
	return f;
}
