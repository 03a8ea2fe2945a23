// Opening both files, with the checks that keep a file from being destroyed.
#include "file_open.h"

#include "platform.h"

// The listing writer reads and writes whole blocks of its own; without a
// stream buffer each is one system call, with no copy in between. Should
// this fail, the stream simply stays buffered.
static void unbuffer(std::FILE *f)
{
	static_cast<void>(std::setvbuf(f, nullptr, _IONBF, 0));
}

std::FILE *open_input(const char *name)
{
	std::FILE *f = std::fopen(name, "rb");
	if (!f)
		return nullptr;
	if (is_folder(f)) {
		std::fclose(f);
		return nullptr;
	}
	unbuffer(f);
	return f;
}

// Opened for appending first, so that nothing is truncated before the file
// is known not to be the input; emptied only then. Binary mode: the listing
// writes its own CR LF, which no text mode may double.
std::FILE *open_output(const char *name, std::FILE *input)
{
	std::FILE *f = std::fopen(name, "ab");
	if (!f)
		return nullptr;
	if (is_folder(f) || same_file(f, input) || !empty_file(f)) {
		std::fclose(f);
		return nullptr;
	}
	unbuffer(f);
	return f;
}
