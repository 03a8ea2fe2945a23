// bytepack-listing's word tables from end to end: every option and every
// combination of them, at the lengths where a fault would show; an odd
// input refused with the output kept; the declaration's lines.
#include <string>
#include <vector>

#include "console_texts.h"
#include "core/writer.h"
#include "program_test.h"

namespace fs = std::filesystem;

namespace {

const std::string DECLARATION = "static const uint16_t table[]";

// A declared listing of `words`, with its line ends: what it needs first,
// the declaration, the words (one zero word for none: an array of no
// elements is not C), the end.
std::string declared(const std::string &words, bool lf)
{
	const std::string end = lf ? "\n" : "\r\n";
	return "#include <stdint.h>" + end + "#if defined(__GNUC__)" + end + "__attribute__((__unused__))" + end +
	       "#endif" + end + DECLARATION + " = {" + end + (words.empty() ? "0x0000," + end : words) + "};" + end;
}

// The same as one string literal: its words (an empty literal for none),
// and, for C, the declaration's bound the number of the words.
std::string declared_string(const std::string &words, std::size_t count, bool lf)
{
	const std::string end = lf ? "\n" : "\r\n";
	std::string bounded = DECLARATION;
	bounded.insert(bounded.size() - 1, std::to_string(count));
	return "#include <stdint.h>" + end + "#if defined(__GNUC__)" + end + "#pragma GCC diagnostic push" + end +
	       "#pragma GCC diagnostic ignored \"-Woverlength-strings\"" + end + "__attribute__((__unused__))" + end +
	       "#endif" + end +
	       (count ? "#if defined(__cplusplus)" + end + DECLARATION + " =" + end + "#else" + end + bounded + " =" +
				end + "#endif" + end
		      : DECLARATION + " =" + end) +
	       (words.empty() ? "u\"\"" + end : words) + ";" + end + "#if defined(__GNUC__)" + end +
	       "#pragma GCC diagnostic pop" + end + "#endif" + end;
}

struct option_case {
	std::vector<std::string> options;
	reference_form form;
	bool declare;
};

// Every combination of the four options of a line and of --even, each
// also with --declare, and with --declare and --string, but where --bare
// forbids them.
std::vector<option_case> every_combination()
{
	std::vector<option_case> cases;
	for (int n = 0; n < 16; ++n)
		for (const int declare : {0, 1, 2}) {
			option_case c{{}, {}, declare != 0};
			c.form.big_endian = n & 1;
			c.form.lf = n & 2;
			c.form.bare = n & 4;
			c.form.even = n & 8;
			c.form.string = declare == 2;
			if (c.form.bare && declare)
				continue;
			static const char *const names[] = {"--big-endian", "--lf", "--bare", "--even"};
			for (int bit = 0; bit < 4; ++bit)
				if (n & (1 << bit))
					c.options.push_back(names[bit]);
			if (declare) {
				c.options.push_back("--declare");
				c.options.push_back(DECLARATION);
			}
			if (c.form.string)
				c.options.push_back("--string");
			cases.push_back(c);
		}
	return cases;
}

std::string words_of(const std::vector<std::string> &options)
{
	std::string s;
	for (const std::string &o : options)
		s += (s.empty() ? "" : " ") + o;
	return s.empty() ? "no options" : s;
}

class E2eWordTableTest : public ProgramTest {
protected:
	run_result list(const std::vector<std::string> &args, const std::string &stdin_bytes = "")
	{
		run_options opt;
		opt.program = LISTING_PROGRAM;
		opt.args = args;
		return run(stdin_bytes, opt);
	}
	// The listing of what comes through a pipe on standard input, onto
	// standard output.
	std::string odd_line(const std::string &input, std::size_t length, const std::string &holder = "")
	{
		return console("bytepack-listing: cannot list " + input + ": its length is odd (" +
			       std::to_string(length) + (length == 1 ? " byte)" : " bytes)") +
			       (holder.empty() ? "" : "; " + holder + " holds the words before its last byte") + "\n");
	}
};

// Each combination at the lengths where a fault would show: none, a lone
// byte, one pair, odd and even lengths, and one across the block boundary.
// An odd input with --even is refused, and no output made.
TEST_F(E2eWordTableTest, EveryCombinationGivesItsWordsAtEveryLength)
{
	const std::size_t lengths[] = {0, 1, 2, 31, 32, 33, 1001, LISTING_BLOCK + 3};
	for (const std::size_t length : lengths) {
		use_input(length, static_cast<unsigned>(length) + 7);
		for (const option_case &c : every_combination()) {
			SCOPED_TRACE(words_of(c.options) + ", " + std::to_string(length) + " bytes");
			std::vector<std::string> args = c.options;
			args.insert(args.end(), {"--", "in.bin", "out.txt"});
			const run_result r = list(args);
			if (c.form.even && length % 2) {
				EXPECT_EQ(r.status, 1);
				EXPECT_EQ(r.err, odd_line("input 'in.bin'", length));
				EXPECT_EQ(files_in(work), (std::set<std::string>{"in.bin"}));
				continue;
			}
			EXPECT_EQ(r.status, 0);
			EXPECT_EQ(r.err, "");
			const std::string words = reference_listing(data, c.form);
			const std::string expected = c.form.string ? declared_string(words, (length + 1) / 2, c.form.lf)
						     : c.declare   ? declared(words, c.form.lf)
								   : words;
			EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), expected));
			EXPECT_EQ(files_in(work), (std::set<std::string>{"in.bin", "out.txt"}));
			fs::remove(work / "out.txt");
		}
	}
}

// Standard input to standard output, through a pipe, whose length is
// known only at its end.
TEST_F(E2eWordTableTest, OptionsHoldThroughStandardStreams)
{
	use_input(4099, 3);
	const option_case c{{"--big-endian", "--lf"}, {true, true, false, false}, false};
	std::vector<std::string> args = c.options;
	args.insert(args.end(), {"-", "-"});
	const run_result r = list_pipe(args, data);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_TRUE(same_bytes(r.out, reference_listing(data, c.form)));
}

// The string form's C bound is the input's number of words, which only a
// file's length tells before its words are written: from standard input,
// or a FIFO, it is refused, unless the declaration gives a bound of its
// own, which it then keeps as it is.
TEST_F(E2eWordTableTest, TheStringFormsBoundComesFromTheInputsLength)
{
	use_input(40, 5);
	const run_result piped = list_pipe({"--declare", DECLARATION, "--string", "-", "-"}, data);
	EXPECT_EQ(piped.status, 1);
	EXPECT_EQ(piped.out, "");
	EXPECT_EQ(piped.err, console("bytepack-listing: cannot list standard input: --string needs its length before "
				     "its words: a regular file, a bound in the declaration, or --depth\n"));

	// Standard input that is a file tells its length, from where it is
	// read, as a named file does.
	write_file(work / "in.bin", "ab" + data);
	run_options from_the_third_byte;
	from_the_third_byte.program = LISTING_PROGRAM;
	from_the_third_byte.args = {"--declare", DECLARATION, "--string", "-", "-"};
	from_the_third_byte.stdin_path = (work / "in.bin").string();
	from_the_third_byte.stdin_skip = 2;
	const run_result told = run("", from_the_third_byte);
	EXPECT_EQ(told.status, 0);
	EXPECT_EQ(told.err, "");
	EXPECT_NE(told.out.find("const uint16_t table[20] =\r\n"), std::string::npos) << told.out;

	const std::string bounded = "static const uint16_t table[20]";
	const run_result kept = list_pipe({"--lf", "--declare", bounded, "--string", "-", "-"}, data);
	EXPECT_EQ(kept.status, 0);
	EXPECT_EQ(kept.err, "");
	EXPECT_NE(kept.out.find("\n" + bounded + " =\nu\"\\x"), std::string::npos) << kept.out;
	EXPECT_EQ(kept.out.find("#if defined(__cplusplus)"), std::string::npos) << kept.out;

	if (testing_windows_build())
		return;
	fed_input pipe(work / "in.pipe");
	const auto before = tree_of(work);
	const run_result fifo = list({"--declare", DECLARATION, "--string", "in.pipe", "out.txt"});
	EXPECT_EQ(fifo.status, 1);
	EXPECT_EQ(fifo.err, "bytepack-listing: cannot list input 'in.pipe': --string needs its length before its "
			    "words: a regular file, a bound in the declaration, or --depth\n");
	EXPECT_EQ(tree_of(work), before);
}

// The string form's C bound goes into the declarator's own "[]": never
// into a string or an attribute that holds "[]" too, which stay as they
// are written; a declaration whose only "[]" is in a string has a bound
// of its own, and takes a pipe.
TEST_F(E2eWordTableTest, TheStringFormsBoundGoesIntoTheDeclaratorAlone)
{
	use_input(6, 7);
	struct bound_case {
		const char *what;
		std::string declaration;
		bool through_pipe;
		std::string bounded; // C's declaration of the three words, or "" where it is the declaration itself
	};
	const bound_case cases[] = {
		{"'[]' in a section's name", "__attribute__((section(\".tab[]\"))) const uint16_t t[]", false,
		 "__attribute__((section(\".tab[]\"))) const uint16_t t[3]"},
		{"'[]' in a character literal", "const uint16_t t[] __attribute__((aligned(sizeof '[]')))", false,
		 "const uint16_t t[3] __attribute__((aligned(sizeof '[]')))"},
		{"an empty attribute", "[[]] const uint16_t t[]", false, "[[]] const uint16_t t[3]"},
		{"'[]' in a section's name, a bound of its own, from a pipe",
		 "__attribute__((section(\".tab[]\"))) const uint16_t t[4]", true, ""},
	};
	for (const bound_case &c : cases) {
		SCOPED_TRACE(c.what);
		const std::vector<std::string> args = {"--lf", "--declare", c.declaration, "--string",
						       c.through_pipe ? "-" : "in.bin", "-"};
		const run_result r = c.through_pipe ? list_pipe(args, data) : list(args);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.err, "");
		const std::string lines = c.bounded.empty() ? "#endif\n" + c.declaration + " =\nu\"\\x"
							    : "#if defined(__cplusplus)\n" + c.declaration + " =\n#else\n" +
								      c.bounded + " =\n#endif\nu\"\\x";
		EXPECT_NE(r.out.find(lines), std::string::npos) << r.out;
	}
}

// An odd input with --even leaves the output as it was: an old listing
// stays, a missing output is not made, and no pending file is left,
// whether the length is known at the open (a named file) or only at the
// end (a pipe). Standard output as the output already holds the words
// before the last byte where the length was known only at the end, and
// the line says so.
TEST_F(E2eWordTableTest, AnOddInputWithEvenLeavesTheOutputAsItWas)
{
	use_input(1001, 9);
	write_file(work / "old.txt", "an old listing");
	struct even_case {
		const char *what;
		std::vector<std::string> args;
		bool through_pipe;
		std::string out, err;
	};
	const std::string before_last = reference_listing(data.substr(0, 1000));
	const even_case cases[] = {
		{"an old listing", {"--even", "in.bin", "old.txt"}, false, "", odd_line("input 'in.bin'", 1001)},
		{"a missing output", {"--even", "in.bin", "new.txt"}, false, "", odd_line("input 'in.bin'", 1001)},
		{"a named input onto standard output", {"--even", "in.bin", "-"}, false, "",
		 odd_line("input 'in.bin'", 1001)},
		{"a pipe onto an old listing", {"--even", "-", "old.txt"}, true, "", odd_line("standard input", 1001)},
		{"a pipe onto standard output", {"--even", "-", "-"}, true, before_last,
		 odd_line("standard input", 1001, "standard output")},
		{"a declaration from a pipe onto standard output",
		 {"--even", "--declare", DECLARATION, "-", "-"},
		 true,
		 declared(before_last, false).substr(0, declared(before_last, false).size() - 4),
		 odd_line("standard input", 1001, "standard output")},
	};
	for (const even_case &c : cases) {
		SCOPED_TRACE(c.what);
		const auto before = tree_of(work);
		const run_result r = c.through_pipe ? list_pipe(c.args, data) : list(c.args);
		EXPECT_EQ(r.status, 1);
		EXPECT_TRUE(same_bytes(r.out, c.out));
		EXPECT_EQ(r.err, c.err);
		EXPECT_EQ(tree_of(work), before);
	}
}

// A missing output that the run makes itself, where its pending name is
// taken, is rolled back as a pending file is: where the length is known
// only at the end, the line says nothing of the words, which went with
// it.
TEST_F(E2eWordTableTest, AnOddPipeIntoAnOutputTheRunMadeLeavesNothingBehind)
{
	use_input(1001, 9);
	fs::create_directory(work / pending_file_of("new.txt"));
	const auto before = tree_of(work);
	const run_result r = list_pipe({"--even", "-", "new.txt"}, data);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, odd_line("standard input", 1001));
	EXPECT_EQ(tree_of(work), before);
	EXPECT_FALSE(fs::exists(work / "new.txt"));
}

} // namespace
