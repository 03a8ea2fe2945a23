// bytepack-listing's story: input, output, listing, closing, commit or
// roll back, report.
#include "bytepack-listing/run.h"

#include <string>

#include "bytepack-listing/call.h"
#include "bytepack-listing/output.h"
#include "core/file_open.h"
#include "core/problems.h"
#include "core/writer.h"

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

// "cannot read input 'a.bin': ...", "cannot write standard output: ...".
static void report(std::FILE *errors, const char *what, const char *stream, const file_name &name, int problem)
{
	if (names_standard_stream(name))
		std::fprintf(errors, "bytepack-listing: cannot %s: %s\n", stream, problem_text(problem));
	else
		std::fprintf(errors, "bytepack-listing: cannot %s '%s': %s\n", what, shown(name.bytes).c_str(),
			     problem_text(problem));
}

static bool open_listing_input(input_file &in, const file_name &name, closed_streams closed, int &problem)
{
	return names_standard_stream(name) ? open_standard_input(in, closed.in, problem) : open_input(name, in, problem);
}

// What went wrong with each file, for the report: 0 for nothing.
struct run_problems {
	int open_input = 0, read = 0, write = 0;
};

// Listed, closed, committed: the output is the listing, or as it was.
static void list_into(input_file &in, listing_output &out, run_problems &p)
{
	listing_errors why;
	write_listing(in.stream, out.stream, &why);
	p.read = why.read;
	p.write = why.write;
	int problem;
	if (!close_input(in, problem) && !p.read)
		p.read = problem;
	if (!p.read && !p.write && !commit_listing_output(out, problem))
		p.write = problem;
}

int list_file(const file_name &input, const file_name &output, closed_streams closed, std::FILE *errors)
{
	run_problems p;
	input_file in;
	listing_output out;
	if (open_listing_input(in, input, closed, p.open_input)) {
		if (open_listing_output(out, output, in, closed.out, p.write))
			list_into(in, out, p);
		else
			std::fclose(in.stream);
	}
	roll_back_listing_output(out);

	if (p.open_input)
		report(errors, "open input", "read standard input", input, p.open_input);
	if (p.read)
		report(errors, "read input", "read standard input", input, p.read);
	if (p.write)
		report(errors, "write output", "write standard output", output, p.write);
	return p.open_input || p.read || p.write ? 1 : 0;
}
