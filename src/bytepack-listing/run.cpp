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
#include "format/memory_file.h"

// "input 'a.bin'", or the standard stream it stands for.
static std::string named(const char *what, const char *stream, const file_name &name)
{
	return names_standard_stream(name) ? std::string(stream) : std::string(what) + " " + quoted(name.bytes);
}

// "cannot read input 'a.bin': ...", "cannot write standard output: ...":
// `done` is what failed of a named file, `to_stream` of a standard stream.
static void report(std::FILE *errors, const char *done, const char *what, const char *to_stream,
		   const file_name &name, int problem, const std::string &kept_at = "")
{
	const std::string failed = names_standard_stream(name) ? std::string(to_stream)
							       : std::string(done) + " " + named(what, "", name);
	say(errors, "cannot " + failed + ": " + problem_text(problem) +
			    (kept_at.empty() ? "" : "; the whole listing is kept at " + quoted(kept_at)));
}

static bool open_listing_input(input_file &in, const file_name &name, closed_streams closed, int &problem)
{
	return names_standard_stream(name) ? open_standard_input(in, closed.in, problem) : open_input(name, in, problem);
}

// What went wrong with each file, for the report: 0 or empty for nothing.
struct run_problems {
	int open_input = 0, read = 0, write = 0;
	std::string unlisted; // why the input's words make no such table: its length is odd, say
	std::string written;  // what the output holds all the same, where a way keeps it
};

static std::string words_text(unsigned long long n)
{
	return std::to_string(n) + (n == 1 ? " word" : " words");
}

// The words of the table: the depth's, else the input's, where its length
// tells them before they are read (0 where it does not).
static unsigned long long table_words(const listing_options &o, const input_file &in)
{
	if (o.depth)
		return o.depth;
	const unsigned long long bytes =
		in.at_open.kind == KIND_REGULAR ? static_cast<unsigned long long>(in.at_open.size) : 0;
	return o.even ? bytes / 2 : (bytes + 1) / 2;
}

// Why the words read make no such table, known only once they are read (a
// pipe's); "" where they make it.
static std::string found_refusal(const listing_options &o, const listing_report &listed)
{
	if (o.even && listed.bytes % 2)
		return "its length is odd (" + std::to_string(listed.bytes) + (listed.bytes == 1 ? " byte)" : " bytes)");
	if (listed.over_depth)
		return "its " + words_text(listed.words) + " are more than --depth's " + std::to_string(o.depth);
	if ((o.mif || o.coe) && !o.depth && listed.words == 0)
		return "it is empty, and a memory file holds at least one word: give --depth";
	return "";
}

// Why an input cannot make the table asked for, where its length alone
// tells, before anything is opened for the output (which then stays as it
// was): as its words would tell once read, or, where no length is told,
// for a form that needs one first; "" where it can, so far.
static std::string known_refusal(const input_file &in, const file_name &input, const listing_options &o)
{
	if (in.at_open.kind != KIND_REGULAR && !o.depth && o.string && has_open_bound(o.declaration))
		return "--string needs its length before its words: a regular file, a bound in the declaration, or "
		       "--depth";
	if (in.at_open.kind != KIND_REGULAR && !o.depth && o.mif)
		return "--mif needs its length before its words: a regular file, or --depth";
	if (names_standard_stream(input) || in.at_open.kind != KIND_REGULAR)
		return "";
	listing_report told;
	told.bytes = static_cast<unsigned long long>(in.at_open.size);
	told.words = (told.bytes + 1) / 2;
	told.over_depth = o.depth && told.words > o.depth;
	return found_refusal(o, told);
}

// A text's lines around the words, each in one write.
static bool write_text(std::FILE *out, const std::string &text, int &problem)
{
	errno = 0;
	if (std::fwrite(text.data(), 1, text.size(), out) == text.size())
		return true;
	problem = stream_problem();
	return false;
}

// The lines before the words, in each form; the string form's C bound and
// the MIF's depth are the table's words as the input's length told them,
// which it must still be at its end.
static std::string listing_start(const listing_options &o, const input_file &in)
{
	if (o.mif)
		return mif_head(table_words(o, in), o.form.line);
	if (o.coe)
		return coe_head(o.form.line);
	if (!o.declare)
		return "";
	if (o.string)
		return string_declaration_head(o.declaration, table_words(o, in), o.form.line);
	return declaration_head(o.declaration, o.form.line);
}

// The lines after them. A declaration of no words holds one zero word,
// since an array of no elements is not C; a MIF names the words past the
// input's in one row.
static std::string listing_end(const listing_options &o, const input_file &in, const listing_report &listed)
{
	const bool no_words = listed.words == 0 && o.depth == 0;
	if (o.mif) {
		const unsigned long long depth = table_words(o, in);
		return mif_tail(listed.words < depth ? listed.words : depth, depth, mif_address_digits(depth),
				o.form.line);
	}
	if (!o.declare)
		return "";
	if (o.string)
		return string_declaration_tail(no_words, o.form.line);
	std::string tail;
	if (no_words) {
		char zero[LINE_SIZE];
		tail.assign(zero, format_lone_byte(0, zero, o.form.line));
	}
	return tail + declaration_tail(o.form.line);
}

// What a way that keeps a partial listing holds after a refusal found at
// the end.
static std::string held_words(const listing_options &o, const listing_report &listed)
{
	if (o.even && listed.bytes % 2)
		return "the words before its last byte";
	return listed.over_depth ? "the first " + words_text(o.depth) : "";
}

// Listed, closed, committed: the output is the listing, or as it was (but
// on the ways that keep a partial listing).
static void list_into(input_file &in, listing_output &out, const listing_options &o, run_problems &p)
{
	listing_form form = o.form;
	form.depth = o.depth;
	if (o.mif)
		form.address_digits = mif_address_digits(table_words(o, in));
	listing_report listed;
	const std::string start = listing_start(o, in);
	if (start.empty() || write_text(out.stream, start, p.write)) {
		listed = list_input(in, out.stream, form, out.way == OUTPUT_IN_PLACE);
		p.read = listed.read;
		p.write = listed.input_went ? PROBLEM_MAY_BE_INPUT : listed.write;
	}
	// An input lost to the output's emptying has changed, and is said to
	// be the output alone. It stays open till the commit, which may check
	// an output against it once more.
	int problem = 0;
	if (!input_unchanged(in, problem) && !p.read && !listed.input_went)
		p.read = problem;
	if (!p.read && !p.write) {
		p.unlisted = found_refusal(o, listed);
		if (!p.unlisted.empty() && keeps_partial_listing(out.way))
			p.written = held_words(o, listed);
	}
	if (p.read || p.write || !p.unlisted.empty())
		return;
	const std::string end = listing_end(o, in, listed);
	if (!end.empty() && !write_text(out.stream, end, p.write))
		return;
	if (!commit_listing_output(out, in, problem))
		p.write = problem;
}

// "cannot list input 'a.bin': its length is odd (7 bytes)", and where the
// words that were written went all the same.
static void report_unlisted(std::FILE *errors, const file_name &input, const file_name &output, const run_problems &p)
{
	std::string line = "cannot list " + named("input", "standard input", input) + ": " + p.unlisted;
	if (!p.written.empty())
		line += "; " + (names_standard_stream(output) ? std::string("standard output") : quoted(output.bytes)) +
			" holds " + p.written;
	say(errors, line);
}

int list_file(const file_name &input, const file_name &output, closed_streams closed, const listing_options &options,
	      std::FILE *errors)
{
	run_problems p;
	input_file in;
	listing_output out;
	if (open_listing_input(in, input, closed, p.open_input)) {
		p.unlisted = known_refusal(in, input, options);
		if (p.unlisted.empty() && open_listing_output(out, output, in, closed.out, p.write))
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
	if (!p.unlisted.empty())
		report_unlisted(errors, input, output, p);
	if (p.write)
		report(errors, "write", "output", "write standard output", output, p.write, out.kept_at);
	if (!out.left_empty.empty())
		say(errors, "cannot remove " + quoted(out.left_empty) + ": " + problem_text(out.left_empty_problem) +
				    "; it is left empty");
	return p.open_input || p.read || !p.unlisted.empty() || p.write ? 1 : 0;
}
