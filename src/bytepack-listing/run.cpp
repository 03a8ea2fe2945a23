// bytepack-listing's story: input, what its length tells, output, table,
// closing, commit or roll back, report.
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
#include "format/frame.h"
#include "rules.h"

// "input 'a.bin'", or the standard stream it stands for.
static std::string named(const char *what, const char *stream, const file_name &name)
{
	return names_standard_stream(name) ? std::string(stream) : std::string(what) + " " + quoted(name.bytes);
}

// "cannot read input 'a.bin': ...", "cannot write standard output: ...":
// `done` is what failed of a named file, `to_stream` of a standard stream;
// `more` what the line adds.
static void report(std::FILE *errors, const char *done, const char *what, const char *to_stream,
		   const file_name &name, int problem, const std::string &more)
{
	const std::string failed = names_standard_stream(name) ? std::string(to_stream)
							       : std::string(done) + " " + named(what, "", name);
	say(errors, "cannot " + failed + ": " + problem_text(problem) + more);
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
	const struct listing_output *failed = nullptr; // the file a write problem is of
};

// Why the input's words make no such table, in words.
static std::string refusal_text(const table &t, const listing_report &listed)
{
	switch (listed.refused) {
	case REFUSAL_ODD:
		return "its length is odd (" + std::to_string(listed.bytes) + (listed.bytes == 1 ? " byte)" : " bytes)");
	case REFUSAL_OVER_DEPTH:
		return "its " + words_text(listed.words) + " are more than --depth's " + std::to_string(t.depth);
	case REFUSAL_PAST_ADDRESSES:
		return "a memory of " + words_text(t.depth ? t.depth : listed.words) + " is more than " +
		       form_option(t.form) + " can hold (" + words_text(FRAMES[t.form].most_words) + " at most)";
	case REFUSAL_EMPTY:
		return "it is empty, and a memory file holds at least one word: give --depth";
	case REFUSAL_NONE:
		break;
	}
	return "";
}

// Why an input cannot make the table asked for, where its length alone
// tells, before anything is opened for the output (which then stays as it
// was): as its words would tell once read, or, where no length is told,
// for a form whose head needs one; "" where it can, so far.
static std::string known_refusal(const input_file &in, const table &t)
{
	listing_report told;
	if (in.length < 0) {
		// A depth past the form's addresses, whatever the input.
		told.refused = refusal_of(t, 0);
		if (told.refused == REFUSAL_PAST_ADDRESSES)
			return refusal_text(t, told);
		return needs_length(t) ? std::string(form_option(t.form)) + " needs its length before its words: " +
						 FRAMES[t.form].length_from
				       : "";
	}
	told.bytes = static_cast<unsigned long long>(in.length);
	told.words = words_of_bytes(told.bytes);
	told.refused = refusal_of(t, told.bytes);
	return refusal_text(t, told);
}

// What a way that keeps a partial listing holds after a failed read or a
// refusal found at the end: the head and the words, never what finishes
// the table.
static std::string held_words(const table &t, const listing_report &listed)
{
	if (listed.read)
		return "the words of every byte read";
	if (listed.refused == REFUSAL_ODD)
		return "the words before its last byte";
	if (listed.refused == REFUSAL_PAST_ADDRESSES)
		return "the first " + words_text(FRAMES[t.form].most_words);
	return listed.refused == REFUSAL_OVER_DEPTH ? "the first " + words_text(t.depth) : "";
}

// The files a run writes, each by the output's own ways (output.h): the
// one its words go into, OUTPUT itself or, where the form writes them
// beside OUTPUT, the file named OUTPUT and the suffix, whose source is
// then OUTPUT; and the header. The last two are made whole once the words
// are read.
struct run_files {
	std::string words_name;
	listing_output words, source, header;
};

// What a failure's line calls one of them.
static const char *what_file(const run_files &f, const listing_output *out)
{
	return out == &f.header ? "header" : "output";
}

// One of them, opened, unless it names a file the run opened already.
static bool open_file_of_run(listing_output &out, const file_name &name, const input_file &in, bool stdout_closed,
			     const run_files &f, int &problem)
{
	for (const listing_output *opened : {&f.words, &f.source, &f.header})
		if (opened != &out && names_output_of(*opened, name)) {
			out.name = name;
			problem = PROBLEM_ANOTHER_OUTPUT;
			return false;
		}
	return open_listing_output(out, name, in, stdout_closed, problem);
}

// Every file of the run opened, or none: one that cannot be written is
// named in the failure's line, and those opened before it are rolled
// back by the caller.
static bool open_files_of_run(run_files &f, const file_name &output, const input_file &in, const table &t,
			      bool stdout_closed, run_problems &p)
{
	const bool beside = FRAMES[t.form].words_beside;
	f.words_name = beside ? std::string(output.bytes) + rules::SWAPPED_SUFFIX : std::string(output.bytes);
	const file_name words{f.words_name.c_str(), output.form}, header{t.header.c_str(), output.form};
	p.failed = &f.words;
	if (!open_file_of_run(f.words, words, in, stdout_closed, f, p.write))
		return false;
	p.failed = &f.source;
	if (beside && !open_file_of_run(f.source, output, in, stdout_closed, f, p.write))
		return false;
	p.failed = &f.header;
	if (!t.header.empty() && !open_file_of_run(f.header, header, in, stdout_closed, f, p.write))
		return false;
	// Till a file beside them fails, the words' problems are theirs.
	p.failed = &f.words;
	return true;
}

// A text made once the words are read, into a file of the run opened
// for it, in one write.
static bool put_whole(listing_output &out, const std::string &text, int &problem)
{
	errno = 0;
	if (std::fwrite(text.data(), 1, text.size(), out.stream) == text.size())
		return true;
	problem = stream_problem();
	return false;
}

// The files committed in an order that leaves OUTPUT, the file a build
// looks at, to the last: every file beside it first (the header, the
// words beside a source), so that OUTPUT is never newer than what it
// names. A failure stops there: OUTPUT, as it was, is older than the
// input, and the next build makes all again; what was committed before
// stays.
static bool commit_files_of_run(run_files &f, const input_file &in, run_problems &p)
{
	for (listing_output *out : {&f.header, &f.words, &f.source}) {
		if (out->way == OUTPUT_NONE)
			continue;
		// A commit may meet a problem it then mends (a rename refused, the
		// listing written in place): only a failure's is the run's.
		int problem = 0;
		if (!commit_listing_output(*out, in, problem)) {
			p.failed = out;
			p.write = problem;
			return false;
		}
	}
	return true;
}

// Listed, closed, committed: the files are the table, or as they were
// (but on the ways that keep a partial listing).
static void list_into(input_file &in, run_files &f, const table &t, const file_name &input, run_problems &p)
{
	const listing_output *emptied = nullptr;
	for (const listing_output *out : {&f.words, &f.source, &f.header})
		if (!emptied && out->way == OUTPUT_IN_PLACE)
			emptied = out;
	const listing_report listed = list_input(in, f.words.stream, t, emptied != nullptr);
	if (listed.input_went)
		p.failed = emptied;
	// An input lost to the output's emptying has changed, and is said to
	// be the output alone. It stays open till the commit, which may check
	// an output against it once more.
	p.read = listed.input_went ? 0 : listed.read;
	p.write = listed.input_went ? PROBLEM_MAY_BE_INPUT : listed.write;
	if (!p.write && (p.read || listed.refused)) {
		p.unlisted = p.read ? "" : refusal_text(t, listed);
		if (keeps_partial_listing(f.words.way))
			p.written = held_words(t, listed);
	}
	if (p.read || p.write || !p.unlisted.empty())
		return;
	p.failed = &f.source;
	if (f.source.stream &&
	    !put_whole(f.source, frame_source(t, input.bytes, listed.bytes, digest_text(listed.digest)), p.write))
		return;
	p.failed = &f.header;
	if (f.header.stream && !put_whole(f.header, frame_header(t, listed.words), p.write))
		return;
	commit_files_of_run(f, in, p);
}

// Where the words that were written went all the same: "; standard
// output holds the first 500 words".
static std::string held_in(const file_name &output, const run_problems &p)
{
	if (p.written.empty())
		return "";
	return "; " + (names_standard_stream(output) ? std::string("standard output") : quoted(output.bytes)) +
	       " holds " + p.written;
}

// "cannot list input 'a.bin': its length is odd (7 bytes)", and where the
// words that were written went.
static void report_unlisted(std::FILE *errors, const file_name &input, const file_name &output, const run_problems &p)
{
	say(errors, "cannot list " + named("input", "standard input", input) + ": " + p.unlisted + held_in(output, p));
}

int list_file(const file_name &input, const file_name &output, closed_streams closed, const table &options,
	      std::FILE *errors)
{
	run_problems p;
	input_file in;
	run_files f;
	if (open_listing_input(in, input, closed, p.open_input)) {
		p.unlisted = known_refusal(in, options);
		if (p.unlisted.empty() && open_files_of_run(f, output, in, options, closed.out, p))
			list_into(in, f, options, input, p);
		for (listing_output *out : {&f.words, &f.source, &f.header})
			roll_back_listing_output(*out);
		int closing = 0;
		if (!close_input(in, closing) && !p.read)
			p.read = closing;
	}

	const file_name words{f.words_name.c_str(), output.form};
	if (p.open_input)
		report(errors, "open", "input", "read standard input", input, p.open_input, "");
	if (p.read)
		report(errors, "read", "input", "read standard input", input, p.read, held_in(words, p));
	if (!p.unlisted.empty())
		report_unlisted(errors, input, words, p);
	if (p.write) {
		const listing_output &failed = p.failed ? *p.failed : f.words;
		const file_name failed_name = failed.name.bytes ? failed.name : words;
		report(errors, "write", what_file(f, &failed), "write standard output", failed_name, p.write,
		       failed.kept_at.empty() ? "" : "; the whole listing is kept at " + quoted(failed.kept_at));
	}
	// The listing stands all the same: a line, not a failure.
	for (const listing_output *out : {&f.header, &f.words, &f.source})
		if (!out->left_empty.empty())
			say(errors, "cannot remove " + quoted(out->left_empty) + ": " +
					    problem_text(out->left_empty_problem) + "; it is left empty");
	return p.open_input || p.read || !p.unlisted.empty() || p.write ? 1 : 0;
}
