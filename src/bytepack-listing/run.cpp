// bytepack-listing's story: input, output, listing, closing, commit or
// roll back, report.
#include "bytepack-listing/run.h"

#include <cerrno>
#include <string>

#include "bytepack-listing/call.h"
#include "bytepack-listing/output.h"
#include "core/file_open.h"
#include "core/problems.h"
#include "core/streams.h"
#include "core/writer.h"
#include "format/declaration.h"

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
	unsigned long long odd = 0; // the length of an input refused for being odd
	bool odd_written = false;   // the words before its last byte are in the output all the same
};

// "cannot list input 'a.bin': its length is odd (7 bytes)", and where the
// words before its last byte went all the same.
static void report_odd(std::FILE *errors, const file_name &input, const file_name &output, const run_problems &p)
{
	const std::string listed =
		names_standard_stream(input) ? "standard input" : "input '" + shown(input.bytes) + "'";
	std::string holder;
	if (p.odd_written)
		holder = names_standard_stream(output) ? "standard output" : "'" + shown(output.bytes) + "'";
	std::fprintf(errors, "bytepack-listing: cannot list %s: its length is odd (%llu byte%s)%s%s\n", listed.c_str(),
		     p.odd, p.odd == 1 ? "" : "s", holder.empty() ? "" : "; ",
		     holder.empty() ? "" : (holder + " holds the words before its last byte").c_str());
}

// A declaration's lines around the words, each in one write.
static bool write_text(std::FILE *out, const std::string &text, int &problem)
{
	errno = 0;
	if (std::fwrite(text.data(), 1, text.size(), out) == text.size())
		return true;
	problem = stream_problem();
	return false;
}

// The declaration's end: an empty input's words are one zero word, since
// an array of no elements is not C.
static bool end_declaration(std::FILE *out, const listing_options &o, unsigned long long bytes, int &problem)
{
	std::string tail;
	if (bytes == 0) {
		char zero[LINE_SIZE];
		tail.assign(zero, format_lone_byte(0, zero, o.form.line));
	}
	return write_text(out, tail + declaration_tail(o.form.line), problem);
}

// Listed, closed, committed: the output is the listing, or as it was.
static void list_into(input_file &in, listing_output &out, const listing_options &o, run_problems &p)
{
	listing_report report;
	if (!o.declare || write_text(out.stream, declaration_head(o.declaration, o.form.line), p.write)) {
		write_listing(in.stream, out.stream, &report, o.form);
		p.read = report.read;
		p.write = report.write;
	}
	int problem;
	if (!close_input(in, problem) && !p.read)
		p.read = problem;
	if (!p.read && !p.write && o.even && report.bytes % 2) {
		p.odd = report.bytes;
		p.odd_written = out.way != OUTPUT_REPLACED;
	}
	if (p.read || p.write || p.odd)
		return;
	if (o.declare && !end_declaration(out.stream, o, report.bytes, p.write))
		return;
	if (!commit_listing_output(out, problem))
		p.write = problem;
}

// A named regular input tells its length before anything is opened for
// the output, which then stays as it was; any other input only once it
// has been read.
static bool refused_as_odd(const input_file &in, const file_name &input, const listing_options &o, run_problems &p)
{
	if (!o.even || names_standard_stream(input) || in.at_open.kind != KIND_REGULAR || in.at_open.size % 2 == 0)
		return false;
	p.odd = static_cast<unsigned long long>(in.at_open.size);
	return true;
}

int list_file(const file_name &input, const file_name &output, closed_streams closed, const listing_options &options,
	      std::FILE *errors)
{
	run_problems p;
	input_file in;
	listing_output out;
	if (open_listing_input(in, input, closed, p.open_input)) {
		if (!refused_as_odd(in, input, options, p) && open_listing_output(out, output, in, closed.out, p.write))
			list_into(in, out, options, p);
		else
			std::fclose(in.stream);
	}
	roll_back_listing_output(out);

	if (p.open_input)
		report(errors, "open input", "read standard input", input, p.open_input);
	if (p.read)
		report(errors, "read input", "read standard input", input, p.read);
	if (p.odd)
		report_odd(errors, input, output, p);
	if (p.write)
		report(errors, "write output", "write standard output", output, p.write);
	return p.open_input || p.read || p.odd || p.write ? 1 : 0;
}
