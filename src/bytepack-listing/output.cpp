// The listing's output: the choice of way, and each way's commit.
#include "bytepack-listing/output.h"

#include <cerrno>

#include "bytepack-listing/call.h"
#include "bytepack-listing/output_settings.h"
#include "core/identity.h"
#include "core/streams.h"
#include "core/writer.h"
#include "platform/files.h"

// As the dialogue writes its output, with every check of its open.
static bool open_in_place(listing_output &out, const input_file &input, int &problem)
{
	out.stream = open_output(out.name, input, problem);
	if (!out.stream)
		return false;
	out.way = OUTPUT_IN_PLACE;
	return true;
}

static void let_go_of_checked(listing_output &out)
{
	if (out.checked)
		std::fclose(out.checked);
	out.checked = nullptr;
}

// A mount point (a file bind-mounted over the output) cannot be replaced,
// and in a sticky folder only its owner, or the folder's, may replace it;
// an append-only folder lets nothing be replaced or removed.
static bool can_be_replaced(const listing_output &out, const file_facts &folder)
{
	const file_facts placed = facts_of_entry(out.folder, out.last, false);
	if (placed.mount != folder.mount || folder.append_only)
		return false;
	return !folder.sticky || folder.owned || placed.owned;
}

// The pending file at the output's own pending name, else at a unique
// one; it opens to no one else before it has the output's settings.
static bool start_replacing(listing_output &out, const input_file &input, int &problem)
{
	pending_file &pf = out.pending;
	const pending_start start = create_own_pending_file(pf, out.folder, out.last, input, true, problem);
	if (start == PENDING_HELD)
		return false;
	if (start != PENDING_STARTED && !create_unique_pending_file(pf, out.folder, out.last, input, true, problem))
		return false;
	if (give_output_settings(pending_stream(pf), out.checked))
		return true;
	problem = errno;
	roll_back_pending_file(pf);
	return false;
}

// An existing regular output, checked and locked. Replaced where a rename
// loses nothing of it, else written in place.
static bool open_replacing(listing_output &out, const file_facts &folder, const input_file &input, int &problem)
{
	file_facts facts;
	out.checked = open_replaced(out.name, input, facts, problem);
	if (!out.checked)
		return false;
	if (facts.links == 1 && can_be_replaced(out, folder)) {
		if (start_replacing(out, input, problem)) {
			out.way = OUTPUT_PENDING;
			out.stream = pending_stream(out.pending);
			out.replaces = true;
			return true;
		}
		if (problem == PROBLEM_HELD) {
			let_go_of_checked(out);
			return false;
		}
	}
	// A lock is held per open: this one goes before the output is opened
	// again.
	let_go_of_checked(out);
	return open_in_place(out, input, problem);
}

// A missing output: the pending file, or the output itself where no
// pending file can keep a second run off.
static bool open_new(listing_output &out, const file_facts &folder, const input_file &input, int &problem)
{
	pending_file &pf = out.pending;
	const pending_start start = folder.append_only
					    ? PENDING_UNUSABLE
					    : create_own_pending_file(pf, out.folder, out.last, input, false, problem);
	if (start == PENDING_HELD ||
	    (start == PENDING_UNUSABLE && !create_pending_output(pf, out.folder, out.last, problem)))
		return false;
	out.way = OUTPUT_PENDING;
	out.stream = pending_stream(pf);
	return true;
}

// A name that ends with a separator names a folder, or, where no folder is
// there, nothing a file could be.
static int no_file_named(const std::string &folder_path, name_form form)
{
	return facts_of_name({folder_path.c_str(), form}, true).kind == KIND_FOLDER ? EISDIR : ENOTDIR;
}

// What the name is, as the dialogue would open it. A symbolic link is
// written where it leads, in place, and so refused as the dialogue refuses
// it where it leads nowhere.
static bool open_named_output(listing_output &out, const input_file &input, int &problem)
{
	std::string folder_path;
	split_path(out.name.bytes, folder_path, out.last);
	if (out.last.empty() || out.last == "." || out.last == "..") {
		problem = out.last.empty() ? no_file_named(folder_path, out.name.form) : EISDIR;
		return false;
	}
	// Only a link needs a second look, at what it leads to.
	const file_facts entry = facts_of_name(out.name, false);
	const file_facts target = entry.kind == KIND_LINK ? facts_of_name(out.name, true) : entry;
	if (target.kind == KIND_FOLDER) {
		problem = EISDIR;
		return false;
	}
	if (entry.kind == KIND_LINK || (target.kind != KIND_MISSING && target.kind != KIND_REGULAR))
		return open_in_place(out, input, problem);
	file_facts folder;
	if (!open_entry_folder(folder_path, out.name.form, out.folder) || !facts_of_folder(out.folder, folder)) {
		if (target.kind == KIND_REGULAR)
			return open_in_place(out, input, problem);
		problem = errno;
		return false;
	}
	if (target.kind == KIND_REGULAR)
		return open_replacing(out, folder, input, problem);
	if (open_new(out, folder, input, problem))
		return true;
	// Made meanwhile, by another run most likely: whose lock then tells.
	if (problem == EEXIST && facts_of_name(out.name, true).kind == KIND_REGULAR)
		return open_replacing(out, folder, input, problem);
	return false;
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
	if (open_named_output(out, input, problem))
		return true;
	roll_back_listing_output(out);
	return false;
}

// The file system will not rename here (a FUSE mount without renames,
// another's sticky folder to a process that may not act as the owner):
// the reasons of a rename that no retry mends, and that writing in place
// does not meet.
static bool rename_refused(int problem)
{
	return problem == EPERM || problem == EACCES || problem == EXDEV || problem == ENOSYS ||
	       problem == ENOTSUP || problem == EOPNOTSUPP || problem == EBUSY;
}

// What a copy of the listing met, as one problem.
static int copy_problem(const listing_report &copied)
{
	return copied.input_went ? PROBLEM_MAY_BE_INPUT : copied.read ? copied.read : copied.write;
}

// The pending file goes once the output is the listing; one that its
// folder let be emptied alone is said.
static void let_pending_go(listing_output &out)
{
	const pending_left left = roll_back_pending_file(out.pending);
	if (left.name.empty())
		return;
	out.left_empty = out.folder.path + left.name;
	out.left_empty_problem = left.problem;
}

// A missing output, made exclusively as the pending file is made as the
// output and written from its listing: a failure or a signal takes it
// again, so that no output cut short stands, newer than its input, for a
// build to take as made.
static bool write_new_in_place(listing_output &out, const input_file &input, int &problem)
{
	const listing_report copied = copy_listing(pending_stream(out.pending), input, pending_stream(out.made));
	if (listing_failed(copied)) {
		problem = copy_problem(copied);
		return false;
	}
	if (!close_pending_file(out.made, problem) ||
	    commit_pending_file(out.made, out.last, out.name, problem) != COMMIT_IN_PLACE)
		return false;
	let_pending_go(out);
	return true;
}

// An existing output written in place from the pending file's listing, as
// cp would write it. Once it is emptied, the pending file holds the one
// whole listing left: a failure keeps it (`kept_at`).
static bool write_existing_in_place(listing_output &out, const input_file &input, int &problem)
{
	if (!open_in_place(out, input, problem))
		return false;
	const listing_report copied = copy_listing(pending_stream(out.pending), input, out.stream);
	int closing = 0;
	const bool closed = close_output(out.stream, out.name, closing);
	out.stream = nullptr;
	if (closed && !listing_failed(copied)) {
		let_pending_go(out);
		return true;
	}
	problem = listing_failed(copied) ? copy_problem(copied) : closing;
	std::string kept;
	int ignored = 0;
	if (keep_pending_file(out.pending, kept, ignored) && !kept.empty())
		out.kept_at = out.folder.path + kept;
	return false;
}

// The whole listing, in the pending file, written into the output in
// place; the pending file then goes. An output missing when the run began
// is made, unless another program made it meanwhile: that one is written
// as an existing one.
static bool write_in_place(listing_output &out, const input_file &input, int &problem)
{
	if (!out.replaces) {
		if (create_pending_output(out.made, out.folder, out.last, problem))
			return write_new_in_place(out, input, problem);
		if (problem != EEXIST)
			return false;
	}
	return write_existing_in_place(out, input, problem);
}

// The steps from written to committed; any failure rolls back from there.
static bool commit_pending(listing_output &out, const input_file &input, int &problem)
{
	// Windows renames nothing onto a file that is open.
	let_go_of_checked(out);
	out.stream = nullptr;
	if (!close_pending_file(out.pending, problem))
		return false;
	switch (commit_pending_file(out.pending, out.last, out.name, problem)) {
	case COMMIT_RENAMED:
	case COMMIT_IN_PLACE:
		return true;
	case COMMIT_LEFT:
		return rename_refused(problem) && write_in_place(out, input, problem);
	case COMMIT_FAILED:
		break;
	}
	return false;
}

bool commit_listing_output(listing_output &out, const input_file &input, int &problem)
{
	bool committed = true;
	switch (out.way) {
	case OUTPUT_STANDARD:
		committed = close_stream(out.stream, problem);
		out.stream = nullptr;
		break;
	case OUTPUT_IN_PLACE:
		committed = close_output(out.stream, out.name, problem);
		out.stream = nullptr;
		break;
	case OUTPUT_PENDING:
		committed = commit_pending(out, input, problem);
		break;
	case OUTPUT_NONE:
		break;
	}
	if (!committed)
		roll_back_listing_output(out);
	close_entry_folder(out.folder);
	return committed;
}

bool names_output_of(const listing_output &out, const file_name &name)
{
	if (out.way == OUTPUT_NONE || out.way == OUTPUT_STANDARD)
		return out.way == OUTPUT_STANDARD && names_standard_stream(name);
	// The file it replaces or writes in place, where there is one.
	std::FILE *written = out.checked ? out.checked : out.way == OUTPUT_IN_PLACE ? out.stream : nullptr;
	file_facts opened;
	const file_facts named = facts_of_name(name, true);
	if (written && named.kind != KIND_MISSING && facts_of(written, opened) && same_file(named, opened))
		return true;
	if (out.way != OUTPUT_PENDING || out.replaces)
		return false;
	// A missing one: its entry, in the same folder.
	std::string folder_path, last;
	split_path(name.bytes, folder_path, last);
	if (last != out.last)
		return false;
	entry_folder folder;
	file_facts theirs, ours;
	const bool same = open_entry_folder(folder_path, name.form, folder) && facts_of_folder(folder, theirs) &&
			  facts_of_folder(out.folder, ours) && same_file(theirs, ours);
	close_entry_folder(folder);
	return same;
}

void roll_back_listing_output(listing_output &out)
{
	let_go_of_checked(out);
	if (out.way == OUTPUT_IN_PLACE && out.stream)
		std::fclose(out.stream);
	roll_back_pending_file(out.made);
	roll_back_pending_file(out.pending);
	out.stream = nullptr;
	close_entry_folder(out.folder);
}
