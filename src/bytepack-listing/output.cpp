// The listing's output: standard output, in place, or a pending file.
#include "bytepack-listing/output.h"

#include <cerrno>
#include <string>

#include "bytepack-listing/call.h"
#include "core/streams.h"
#include "platform/files.h"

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
static bool open_in_place(listing_output &out, const file_name &name, const input_file &input, int &problem)
{
	out.stream = open_output(name, input, problem);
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

static bool open_replaced_output(listing_output &out, const file_name &name, const file_facts &target,
				 const input_file &input, int &problem)
{
	std::FILE *replaced = nullptr;
	if (target.kind == KIND_REGULAR) {
		replaced = open_replaced(name, input, problem);
		if (!replaced)
			return false;
	}
	if (start_pending(out.pending, name, replaced, input.at_open, problem)) {
		out.way = OUTPUT_REPLACED;
		out.stream = out.pending.stream;
		return true;
	}
	return target.kind == KIND_REGULAR && folder_refused(problem) && open_in_place(out, name, input, problem);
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
		return open_in_place(out, name, input, problem);
	return open_replaced_output(out, name, target, input, problem);
}

bool commit_listing_output(listing_output &out, int &problem)
{
	std::FILE *stream = out.stream;
	out.stream = nullptr;
	switch (out.way) {
	case OUTPUT_STANDARD:
		return close_stream(stream, problem);
	case OUTPUT_IN_PLACE:
		return close_output(stream, out.name, problem);
	case OUTPUT_REPLACED:
		return commit_pending(out.pending, out.name, problem);
	case OUTPUT_NONE:
		break;
	}
	return true;
}

void roll_back_listing_output(listing_output &out)
{
	if (out.way == OUTPUT_IN_PLACE && out.stream)
		std::fclose(out.stream);
	roll_back_pending(out.pending);
	out.stream = nullptr;
}
