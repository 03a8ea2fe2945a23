// bytepack-listing's story: input, output, listing, closing, commit or
// roll back, report.
#include "bytepack-listing/run.h"

#include <cerrno>
#include <string>

#include "bytepack-listing/call.h"
#include "bytepack-listing/output.h"
#include "bytepack-listing/report.h"
#include "core/file_open.h"
#include "core/problems.h"
#include "core/streams.h"
#include "core/writer.h"
#include "format/declaration.h"

// "input 'a.bin'", or the standard stream it stands for.
static std::string named(const char *what, const char *stream, const file_name &name)
{
	return names_standard_stream(name) ? std::string(stream) : std::string(what) + " " + quoted(name.bytes);
}

// "cannot read input 'a.bin': ...", "cannot write standard output: ...":
// `done` is what failed of a named file, `to_stream` of a standard stream.
static void report(std::FILE *errors, const char *done, const char *what, const char *to_stream,
		   const file_name &name, int problem)
{
	const std::string failed = names_standard_stream(name) ? std::string(to_stream)
							       : std::string(done) + " " + named(what, "", name);
	say(errors, "cannot " + failed + ": " + problem_text(problem));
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
	std::string line = "cannot list " + named("input", "standard input", input) + ": its length is odd (" +
			   std::to_string(p.odd) + (p.odd == 1 ? " byte)" : " bytes)");
	if (p.odd_written)
		line += "; " + (names_standard_stream(output) ? std::string("standard output") : quoted(output.bytes)) +
			" holds the words before its last byte";
	say(errors, line);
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

// Listed, closed, committed: the output is the listing, or as it was (but
// on the ways that keep a partial listing).
static void list_into(input_file &in, listing_output &out, const listing_options &o, run_problems &p)
{
	listing_report listed;
	if (!o.declare || write_text(out.stream, declaration_head(o.declaration, o.form.line), p.write)) {
		listed = list_input(in, out.stream, o.form, out.way == OUTPUT_IN_PLACE);
		p.read = listed.read;
		p.write = listed.input_went ? PROBLEM_MAY_BE_INPUT : listed.write;
	}
	// An input lost to the output's emptying has changed, and is said to
	// be the output alone. It stays open till the commit, which may check
	// an output against it once more.
	int problem = 0;
	if (!input_unchanged(in, problem) && !p.read && !listed.input_went)
		p.read = problem;
	if (!p.read && !p.write && o.even && listed.bytes % 2) {
		p.odd = listed.bytes;
		p.odd_written = keeps_partial_listing(out.way);
	}
	if (p.read || p.write || p.odd)
		return;
	if (o.declare && !end_declaration(out.stream, o, listed.bytes, p.write))
		return;
	if (!commit_listing_output(out, in, problem))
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
		roll_back_listing_output(out);
		errno = 0;
		if (std::fclose(in.stream) != 0 && !p.read)
			p.read = stream_problem();
	}

	if (p.open_input)
		report(errors, "open", "input", "read standard input", input, p.open_input);
	if (p.read)
		report(errors, "read", "input", "read standard input", input, p.read);
	if (p.odd)
		report_odd(errors, input, output, p);
	if (p.write)
		report(errors, "write", "output", "write standard output", output, p.write);
	return p.open_input || p.read || p.odd || p.write ? 1 : 0;
}
