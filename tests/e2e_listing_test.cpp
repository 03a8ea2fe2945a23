// bytepack-listing from end to end: the listing of any path into any
// path, each refusal and failure in one line with every file kept, the
// signals that end a run midway, a killed run's leftover, the call itself.
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "console_texts.h"
#include "fed_input.h"
#include "listing.h"
#include "mounts.h"
#include "program_test.h"

namespace fs = std::filesystem;

namespace {

// A file of the user's whose name merely ends as a new file's does.
const std::string STRANGER = "notes" + LEFTOVER;

class E2eListingTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		use_input(1001, 21);
		write_file(work / STRANGER, "the user's notes");
	}
	run_result list(const std::vector<std::string> &args, run_options opt = {}, const std::string &stdin_bytes = "")
	{
		opt.program = LISTING_PROGRAM;
		opt.args = args;
		return run(stdin_bytes, opt);
	}
	std::map<std::string, std::string> tree() const
	{
		return tree_of(work);
	}
	// A run that made the listing of `data` at `output`, said nothing and
	// left no new file beside it but those of `others` (another run's);
	// the user's file that is named like one is kept.
	void expect_listed(const run_result &r, const fs::path &output, const std::string &others = STRANGER)
	{
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, "");
		EXPECT_TRUE(same_bytes(read_file(work / output), reference_listing(data)));
		for (const std::string &name : files_in(work / output.parent_path())) {
			const bool new_file = name.size() > LEFTOVER.size() &&
					      name.compare(name.size() - LEFTOVER.size(), LEFTOVER.size(), LEFTOVER) == 0;
			EXPECT_FALSE(new_file && name != STRANGER && name != others) << name;
		}
		EXPECT_EQ(read_file(work / STRANGER), "the user's notes");
	}
	// A run that failed with status 1 and the one line `line` (the reason
	// after `because`, where a Windows build words it otherwise), and left
	// every file as it was in `before`.
	void expect_failed(const run_result &r, const std::string &line, const std::string &because,
			   const std::map<std::string, std::string> &before)
	{
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, "");
		if (testing_windows_build() && !because.empty())
			EXPECT_EQ(r.err.rfind(console("bytepack-listing: cannot " + line + ": "), 0), 0u) << r.err;
		else
			EXPECT_EQ(r.err, console("bytepack-listing: cannot " + line + ": " + because + "\n"));
		EXPECT_EQ(tree(), before);
	}
};

struct path_case {
	const char *what;
	std::string input, output;
	bool after_dashes = false; // names that begin with '-'
	bool link = false;         // the output a symbolic link to old.txt
};

// Names of any length, with blanks, beyond ASCII, beginning with '-'; an
// existing output is replaced, a missing one made. A last part of 242 to
// 255 bytes leaves no room for the new file's usual name beside it, and
// it takes a shorter one. A symbolic link is replaced by the listing, as
// the shell's mv would replace it, and its target kept.
TEST_F(E2eListingTest, AnyPathIsListedIntoAnyPath)
{
	const std::string deep =
		std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f') + "/";
	const path_case cases[] = {
		{"short names, the output new", "in.bin", "new.txt", false},
		{"short names, the output replaced", "in.bin", "old.txt", false},
		{"63 bytes each", std::string(63, 'i'), std::string(63, 'o'), false},
		{"64 bytes each", std::string(64, 'i'), std::string(64, 'o'), false},
		{"over 300 bytes, past the Windows path limit", deep + "in.bin", deep + "out.txt", false},
		{"blanks", "my firmware.bin", "its listing.txt", false},
		{"letters beyond ASCII", "\u017c\u00f3\u0142w.bin", "\u51fa\u529b.txt", false},
		{"a leading '-'", "-in.bin", "-out.txt", true},
		{"a last part of 241 bytes", "in.bin", std::string(241, 'o')},
		{"a last part of 242 bytes", "in.bin", std::string(242, 'o')},
		{"a last part of 255 bytes", "in.bin", std::string(255, 'o')},
		{"a last part of 255 bytes in a folder", "in.bin", "sub/" + std::string(255, 'o')},
		{"a symbolic link", "in.bin", "link.txt", false, true},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		fs::create_directories(work / deep);
		fs::create_directories(work / "sub");
		write_file(work / c.input, data);
		write_file(work / "old.txt", "an old listing");
		if (c.link)
			fs::create_symlink("old.txt", work / c.output);
		std::vector<std::string> args;
		if (c.after_dashes)
			args.push_back("--");
		args.insert(args.end(), {c.input, c.output});
		expect_listed(list(args), c.output);
		EXPECT_TRUE(same_bytes(read_file(work / c.input), data));
		if (c.link) {
			EXPECT_FALSE(fs::is_symlink(work / c.output));
			EXPECT_EQ(read_file(work / "old.txt"), "an old listing");
		}
		fs::remove(work / c.output);
	}
}

// Empty, one byte, odd, and more than two of the program's blocks.
TEST_F(E2eListingTest, EveryInputSizeGivesTheSameListingAsTheDialogue)
{
	for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(1001),
				       2 * LISTING_BLOCK + 1}) {
		SCOPED_TRACE(size);
		use_input(size, static_cast<unsigned>(size));
		expect_listed(list({"in.bin", "out.txt"}), "out.txt");
	}
}

// "-" is standard input as the input, standard output as the output.
TEST_F(E2eListingTest, ADashIsAStandardStream)
{
	expect_listed(list({"-", "out.txt"}, {}, data), "out.txt");

	const run_result to_stdout = list({"in.bin", "-"});
	EXPECT_EQ(to_stdout.status, 0);
	EXPECT_EQ(to_stdout.err, "");
	EXPECT_TRUE(same_bytes(to_stdout.out, reference_listing(data)));

	const run_result both = list({"-", "-"}, {}, data);
	EXPECT_EQ(both.status, 0);
	EXPECT_TRUE(same_bytes(both.out, reference_listing(data)));
}

struct refusal_case {
	const char *what;
	std::string output;
	std::string reason;
	std::string input = "in.bin";
};

// Every refusal of the dialogue holds: the line names the output and why,
// and no file changes.
TEST_F(E2eListingTest, RefusedOutputsAreLeftAsTheyWere)
{
	fs::create_hard_link(work / "in.bin", work / "hard.bin");
	fs::create_symlink("in.bin", work / "soft.bin");
	fs::create_directory(work / "sub");
	write_file(work / "copy.bin", data);
	// A FIFO that the test holds open, so that opening it never waits.
	fed_input fifo(work / "in.pipe");
	const std::string input = "it is or may be the input";
	const refusal_case cases[] = {
		{"the input by its own name", "in.bin", input},
		{"the input by another spelling", "sub/../in.bin", input},
		{"a hard link to the input", "hard.bin", input},
		{"a symbolic link to the input", "soft.bin", input},
		{"a byte-identical copy", "copy.bin", input},
		{"a folder", "sub", "Is a directory"},
		{"the file of standard input", "../stdin", "it is or may be the file behind standard input, output or error"},
		// Listed into, it would be read again for ever.
		{"one FIFO as both", "in.pipe", input, "in.pipe"},
	};
	for (const auto &c : cases) {
		if (c.input == "in.pipe" && testing_windows_build())
			continue; // a FIFO is no Windows object
		SCOPED_TRACE(c.what);
		write_file(root / "stdin", "");
		const auto before = tree();
		expect_failed(list({c.input, c.output}), "write output '" + c.output + "'", c.reason, before);
	}

	// The file of standard output: a log that a shell's > made.
	run_options to_log;
	to_log.stdout_path = (work / "log.txt").string();
	write_file(work / "log.txt", "");
	const auto before = tree();
	const run_result r = list({"in.bin", "log.txt"}, to_log);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, console("bytepack-listing: cannot write output 'log.txt': it is or may be the file "
				 "behind standard input, output or error\n"));
	EXPECT_EQ(tree(), before);
}

struct failure_case {
	const char *what;
	std::vector<std::string> args;
	std::string line, reason; // what the line says, and the system's words
	const char *needs;        // a file of the host it names, or null
};

// Each failure in one line with status 1: no listing, no leftover, an
// existing output as it was.
TEST_F(E2eListingTest, FailuresSayWhatAndWhyInOneLine)
{
	fs::create_directory(work / "sub");
	write_file(work / "out.txt", "an old listing");
	const failure_case cases[] = {
		{"a missing input", {"missing.bin", "out.txt"}, "open input 'missing.bin'", "No such file or directory",
		 nullptr},
		{"a folder as the input", {"sub", "out.txt"}, "open input 'sub'", "Is a directory", nullptr},
		{"an input that cannot be read", {"/proc/self/mem", "out.txt"}, "read input '/proc/self/mem'",
		 "Input/output error", "/proc/self/mem"},
		{"a missing output folder", {"in.bin", "nodir/out.txt"}, "write output 'nodir/out.txt'",
		 "No such file or directory", nullptr},
		{"a full device", {"in.bin", "/dev/full"}, "write output '/dev/full'", "No space left on device",
		 "/dev/full"},
	};
	std::string missing;
	for (const auto &c : cases) {
		if (c.needs && !fs::exists(c.needs)) {
			missing += std::string(" ") + c.needs;
			continue;
		}
		SCOPED_TRACE(c.what);
		const auto before = tree();
		expect_failed(list(c.args), c.line, c.reason, before);
	}

	// The disk fills midway: the new file goes, the old listing stays.
	run_options limited;
	limited.file_size_limit = 100000;
	use_input(3 << 20, 23);
	const auto before = tree();
	expect_failed(list({"in.bin", "out.txt"}, limited), "write output 'out.txt'", "File too large", before);
	if (!missing.empty())
		GTEST_SKIP() << "this host has no" << missing;
}

// A folder on a file system mounted read-only takes no new file.
TEST_F(E2eListingTest, AReadOnlyOutputFolderIsAFailure)
{
	mounts m;
	if (!m.mount("tmpfs", work / "ro", "size=1m") || !m.remount_read_only(work / "ro"))
		GTEST_SKIP() << m.why;
	const auto before = tree();
	expect_failed(list({"in.bin", "ro/out.txt"}), "write output 'ro/out.txt'", "Read-only file system", before);
}

// An interrupt or a termination midway ends the run as it would any
// program, and takes its new file with it: the old listing stays, and
// nothing else is left.
TEST_F(E2eListingTest, ASignalMidwayLeavesNoFileBehind)
{
	if (testing_windows_build())
		GTEST_SKIP() << "under Wine a signal ends Wine itself, before the program's console handler "
				"runs; what the run leaves, the next run into the folder removes";
	use_input(1 << 20, 24);
	for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
		SCOPED_TRACE(sig);
		write_file(work / "out.txt", "an old listing");
		fed_input fifo(work / "in.pipe");
		live_program p;
		ASSERT_TRUE(start_held(p, LISTING_PROGRAM, fifo, "out.txt", root));
		ASSERT_TRUE(signal_child(p.pid, sig));
		const run_result r = finish_program(p);
		EXPECT_EQ(r.status, 128 + sig);
		EXPECT_EQ(r.err, "");
		fs::remove(work / "in.pipe");
		EXPECT_EQ(tree(), (std::map<std::string, std::string>{
					  {"in.bin", data}, {"out.txt", "an old listing"}, {STRANGER, "the user's notes"}}));
	}
}

// What a killed run left is removed by the next run into the folder; the
// new file of a run still listing is not.
TEST_F(E2eListingTest, LeftoversGoButARunningListingKeepsItsFile)
{
	use_input(1 << 20, 25);
	write_file(work / (".killed.txt" + LEFTOVER), "0x1234,\r\n0x56");
	fed_input fifo(work / "in.pipe");
	live_program held;
	ASSERT_TRUE(start_held(held, LISTING_PROGRAM, fifo, "held.txt", root));
	const fs::path held_file = work / new_file_of("held.txt");

	expect_listed(list({"in.bin", "out.txt"}), "out.txt", new_file_of("held.txt"));

	EXPECT_FALSE(fs::exists(work / (".killed.txt" + LEFTOVER)));
	EXPECT_TRUE(fs::exists(held_file));
	EXPECT_TRUE(fifo.feed(data.substr(LISTING_BLOCK)));
	fifo.end();
	const run_result r = finish_program(held);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_TRUE(same_bytes(read_file(work / "held.txt"), reference_listing(data)));
	EXPECT_FALSE(fs::exists(held_file));
}

struct call_case {
	const char *what;
	std::vector<std::string> args;
	int status;
	std::string out, err;
};

const std::string USAGE = "usage: bytepack-listing [--] INPUT OUTPUT\n";

// A wrong call gets the usage line and status 2; --help and --version
// answer on standard output.
TEST_F(E2eListingTest, TheCallItself)
{
	const call_case cases[] = {
		{"no names", {}, 2, "", USAGE},
		{"one name", {"in.bin"}, 2, "", USAGE},
		{"three names", {"in.bin", "a.txt", "b.txt"}, 2, "", USAGE},
		{"an unknown option", {"-x", "in.bin", "out.txt"}, 2, "",
		 "bytepack-listing: unknown option '-x'\n" + USAGE},
		{"--version", {"--version"}, 0, "bytepack-listing " BYTEPACK_VERSION "\n", ""},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		const auto before = tree();
		const run_result r = list(c.args);
		EXPECT_EQ(r.status, c.status);
		EXPECT_EQ(r.out, console(c.out));
		EXPECT_EQ(r.err, console(c.err));
		EXPECT_EQ(tree(), before);
	}
	const run_result help = list({"--help"});
	EXPECT_EQ(help.status, 0);
	EXPECT_EQ(help.out.rfind(console(USAGE), 0), 0u);
	EXPECT_NE(help.out.find("--version"), std::string::npos);
}

} // namespace
