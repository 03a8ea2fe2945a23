// The run's story: input, output, listing, closing, report.
#include "listing_run.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "file_open.h"
#include "listing.h"
#include "replacement.h"

// A name as it can stand in one line of a message: control bytes as \xhh,
// everything else as it is, so that a path can be found in a build log.
static std::string shown(const char *name)
{
	std::string s;
	for (const char *p = name; *p; ++p) {
		const unsigned char c = static_cast<unsigned char>(*p);
		if (c < 0x20 || c == 0x7f) {
			char esc[5];
			std::snprintf(esc, sizeof esc, "\\x%02x", c);
			s += esc;
		} else {
			s += static_cast<char>(c);
		}
	}
	return s;
}

static void report(std::FILE *errors, const char *what, const file_name &name, int problem)
{
	std::fprintf(errors, "bytepack-listing: cannot %s '%s': %s\n", what, shown(name.bytes).c_str(),
		     problem_text(problem));
}

static bool is_dash(const file_name &name)
{
	return std::strcmp(name.bytes, "-") == 0;
}

// Where the listing goes, and how it gets there.
struct listing_output {
	std::FILE *stream = nullptr;
	std::FILE *replaced = nullptr; // the output it replaces, locked till then
	replacement fresh{};           // the new file, when it is one
	bool standard = false;         // standard output
};

static bool open_listing_output(listing_output &out, const file_name &name, std::FILE *in, int &problem)
{
	if (is_dash(name)) {
		out.standard = true;
		out.stream = open_standard_output(in, problem);
		return out.stream != nullptr;
	}
	switch (kind_of(name)) {
	case KIND_FOLDER:
		problem = EISDIR;
		return false;
	case KIND_OTHER:
		out.stream = open_output(name, in, problem);
		return out.stream != nullptr;
	case KIND_REGULAR:
		out.replaced = open_replaced(name, in, problem);
		if (!out.replaced)
			return false;
		break;
	case KIND_MISSING:
		break;
	}
	if (!start_replacement(out.fresh, name, problem)) {
		if (out.replaced)
			std::fclose(out.replaced);
		return false;
	}
	out.stream = out.fresh.stream;
	return true;
}

// The output that is replaced is let go first: Windows renames nothing
// onto a file that is open.
static bool close_listing_output(listing_output &out, const file_name &name, int &problem)
{
	if (out.replaced)
		std::fclose(out.replaced);
	if (out.standard) {
		if (std::fflush(out.stream) == 0 && !std::ferror(out.stream))
			return true;
		problem = errno ? errno : EIO;
		return false;
	}
	if (out.fresh.stream)
		return finish_replacement(out.fresh, name, problem);
	return close_output(out.stream, name, problem);
}

int list_file(const file_name &input, const file_name &output, std::FILE *errors)
{
	int problem = 0;
	std::FILE *in = is_dash(input) ? open_standard_input() : open_input(input, problem);
	if (!in) {
		report(errors, "open input", input, problem);
		return 1;
	}
	const input_mark mark = mark_input(in);
	listing_output out;
	if (!open_listing_output(out, output, in, problem)) {
		report(errors, "write output", output, problem);
		std::fclose(in);
		return 1;
	}

	listing_errors why;
	write_listing(in, out.stream, &why);
	int read_problem = why.read, write_problem = why.write;
	if (!close_input(in, mark, problem) && !read_problem)
		read_problem = problem;
	if (read_problem || write_problem) {
		if (out.fresh.stream)
			abandon_replacement(out.fresh);
		else if (!out.standard)
			std::fclose(out.stream);
		if (out.replaced)
			std::fclose(out.replaced);
	} else if (!close_listing_output(out, output, problem)) {
		write_problem = problem;
	}

	if (read_problem)
		report(errors, "read input", input, read_problem);
	if (write_problem)
		report(errors, "write output", output, write_problem);
	return read_problem || write_problem ? 1 : 0;
}
