// The built program from end to end: exact console bytes, exact listing
// bytes, exit status, and which files exist afterwards.
#include <chrono>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console_texts.h"
#include "program_test.h"

namespace fs = std::filesystem;

namespace {

class E2eTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		use_input(1001, 1);
	}
	std::set<std::string> files() const
	{
		return files_in(work);
	}
};

struct dialogue_case {
	const char *what;
	std::string input;
	std::string console; // before the completion message
	std::vector<std::string> args = {};
};

const std::string long_name = std::string(63, 'p') + "q";

const std::vector<dialogue_case> dialogue_cases = {
	{"one name per line", "in.bin\nout.txt\n", IN + OUT},
	{"two names on one line", "in.bin out.txt\n", IN + OUT},
	{"arguments, which are ignored", "in.bin out.txt", IN + OUT, {"--help", "other.bin", "-o"}},
	{"empty lines and leading blanks", "\n\n   \tin.bin\n\n  \t out.txt\n", IN + OUT},
	{"a missing input", "missing.bin\nin.bin\nout.txt\n", IN + ERR + IN + OUT},
	{"the rest of the line answers the same prompt again", "missing.bin in.bin out.txt\n",
	 IN + ERR + IN + OUT},
	{"a missing output folder", "in.bin\nnodir/out.txt\nout.txt\n", IN + OUT + ERR + OUT},
	{"a folder at either prompt", "sub\nin.bin\nsub\nout.txt\n", IN + ERR + IN + OUT + ERR + OUT},
	{"a name too long for the field", long_name + "\nin.bin\nout.txt\n", IN + ERR + IN + OUT},
	{"a name holding a NUL byte", std::string("in.bin\0x in.bin out.txt", 23),
	 IN + ERR + IN + OUT},
};

// Each run completes and creates out.txt and nothing else.
TEST_F(E2eTest, DialoguesThatComplete)
{
	fs::create_directory(work / "sub");
	// The 63-byte start of the over-long name exists; it must not be opened.
	const std::string start63 = long_name.substr(0, 63);
	write_file(work / start63, "not this one");
	for (const auto &c : dialogue_cases) {
		SCOPED_TRACE(c.what);
		run_options opt;
		opt.args = c.args;
		expect_complete(run(c.input, opt), c.console);
		EXPECT_EQ(files(), (std::set<std::string>{"in.bin", "out.txt", "sub", start63}));
		fs::remove(work / "out.txt");
	}
}

TEST_F(E2eTest, ExistingOutputIsEmptiedWithoutAQuestion)
{
	write_file(work / "out.txt", std::string(5000, 'x'));
	expect_complete(run("in.bin out.txt"), IN + OUT);

	write_file(work / "empty.bin", "");
	write_file(work / "out.txt", "old listing");
	const run_result r = run("empty.bin out.txt");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, console(IN + OUT + DONE));
	EXPECT_TRUE(fs::exists(work / "out.txt"));
	EXPECT_EQ(fs::file_size(work / "out.txt"), 0u);
}

TEST_F(E2eTest, NamesOf63BytesAreTakenWhole)
{
	const std::string in63(63, 'i'), out63(63, 'o');
	write_file(work / in63, data);
	expect_complete(run(in63 + "\n" + out63 + "\n"), IN + OUT, out63, in63);
}

// Cutting an over-long or NUL-holding output name short would empty the
// file named by its first bytes.
TEST_F(E2eTest, UnusableOutputNamesNeverEmptyAnotherFile)
{
	const std::string victim(63, 'v');
	const std::vector<std::string> names = {victim + "w", victim + std::string(1000, 'w'),
						victim + std::string("\0w", 2)};
	for (const auto &name : names) {
		write_file(work / victim, "precious");
		expect_complete(run("in.bin\n" + name + "\nout.txt\n"), IN + OUT + ERR + OUT);
		EXPECT_EQ(read_file(work / victim), "precious");
	}
}

TEST_F(E2eTest, OutputThatIsTheInputIsRefusedAndTheInputKept)
{
	fs::create_hard_link(work / "in.bin", work / "hard.bin");
	fs::create_symlink("in.bin", work / "soft.bin");
	fs::create_directory(work / "sub");
	for (const char *name : {"in.bin", "./in.bin", "sub/../in.bin", "../dir/in.bin", "hard.bin",
				 "soft.bin"}) {
		SCOPED_TRACE(name);
		expect_complete(run(std::string("in.bin ") + name + " out.txt"), IN + OUT + ERR + OUT);
		fs::remove(work / "out.txt");
	}
	// The same check when the input itself is reached through a link.
	expect_complete(run("soft.bin in.bin hard.bin out.txt"), IN + OUT + ERR + OUT + ERR + OUT);
	fs::remove(work / "out.txt");

	// One FIFO as both: listed into, it would be read again for ever. The
	// test holds it open, so that no open of it waits; once the output is
	// refused, the input is fed and ended.
	if (testing_windows_build())
		return; // a FIFO is no Windows object
	fed_input fifo(work / "in.pipe");
	live_program p;
	ASSERT_TRUE(start(p));
	type_into(p, "in.pipe in.pipe out.txt\n");
	ASSERT_TRUE(wait_for_output(p, console(ERR), 1));
	EXPECT_TRUE(fifo.feed(data));
	fifo.end();
	expect_complete(finish_program(p), IN + OUT + ERR + OUT);
}

struct end_case {
	const char *what;
	std::string input;
	std::string console;
};

const std::vector<end_case> end_cases = {
	{"nothing typed", "", IN},
	{"only blank lines", "\n \n\t\n", IN},
	{"after a failed input name", "missing.bin\n", IN + ERR + IN},
	{"at the output prompt", "in.bin\n", IN + OUT},
	{"after a failed output name", "in.bin nodir/x\n", IN + OUT + ERR + OUT},
	{"after an over-long output name", "in.bin " + std::string(80, 'z'), IN + OUT + ERR + OUT},
};

// The run ends at once with status 1, creates and empties nothing, and
// never takes the previous name again (that would empty the input).
TEST_F(E2eTest, EndOfInputAtAPromptEndsTheRun)
{
	for (const auto &c : end_cases) {
		SCOPED_TRACE(c.what);
		const run_result r = run(c.input);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, console(c.console));
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(files(), (std::set<std::string>{"in.bin"}));
		EXPECT_TRUE(same_bytes(read_file(work / "in.bin"), data));
	}
}

// Names reach the file system exactly as typed. On Windows the bytes go to
// the C runtime's narrow-name calls, which read them in the system's ANSI
// code page: there the proof is that a name typed twice names one file.
TEST_F(E2eTest, HighBytesInNamesReachTheFileSystemUnchanged)
{
	const std::string in_name = "\xe9t\xe9.bin", out_name = "\xc6\xf8.txt";
	write_file(work / "in.bin", data);
	if (!testing_windows_build()) {
		write_file(work / in_name, data);
		expect_complete(run(in_name + "\n" + out_name + "\n"), IN + OUT, out_name, in_name);
		EXPECT_EQ(files(), (std::set<std::string>{"in.bin", in_name, out_name}));
		return;
	}
	const run_result first = run("in.bin\n" + out_name + "\n");
	EXPECT_EQ(first.status, 0);
	EXPECT_EQ(files().size(), 2u);
	const run_result second = run(out_name + "\nround.txt\n");
	EXPECT_EQ(second.status, 0);
	EXPECT_TRUE(same_bytes(read_file(work / "round.txt"), reference_listing(reference_listing(data))));
}

// A Ctrl+Z byte (0x1A) from a pipe or a file is a byte of the name it is in,
// on every system: on Windows, too, standard input is read in binary mode,
// so that a name is never cut short at it and the rest opened, and the
// input ends only where it ends. No Windows name may hold it: there such a
// name fails to open. CR LF line ends change nothing either way.
TEST_F(E2eTest, ACtrlZByteIsPartOfAName)
{
	const bool windows = testing_windows_build();
	// Cut at the Ctrl+Z, the name would be that of this file.
	write_file(work / "out", "keep");
	const run_result cut = run("in.bin out\x1a.txt x.txt\n");
	const std::string listing = windows ? "x.txt" : "out\x1a.txt";
	expect_complete(cut, windows ? IN + OUT + ERR + OUT : IN + OUT, listing);
	EXPECT_EQ(files(), (std::set<std::string>{"in.bin", "out", listing}));
	EXPECT_EQ(read_file(work / "out"), "keep");
	fs::remove(work / listing);

	// Alone on a line, as it ends the input at a Windows console.
	const run_result alone = run("in.bin\r\n\x1a\r\n");
	if (windows) {
		EXPECT_EQ(alone.status, 1);
		EXPECT_EQ(alone.out, console(IN + OUT + ERR + OUT));
		EXPECT_EQ(files(), (std::set<std::string>{"in.bin", "out"}));
	} else {
		expect_complete(alone, IN + OUT, "\x1a");
	}
}

// NUL is the null device on Windows, in every folder: it opens as the
// output, takes the listing and is neither emptied nor taken for the input.
// Elsewhere it is a name like any other.
TEST_F(E2eTest, DeviceNamesFollowThePlatform)
{
	const run_result r = run("in.bin NUL\n");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, console(IN + OUT + DONE));
	if (testing_windows_build())
		EXPECT_EQ(files(), (std::set<std::string>{"in.bin"}));
	else
		EXPECT_TRUE(same_bytes(read_file(work / "NUL"), reference_listing(data)));
}

// A standard input that the program starting this one left non-blocking
// says "nothing yet" until the names come: that is no end of the input,
// and the run waits for them.
TEST_F(E2eTest, ANonBlockingStandardInputIsWaitedFor)
{
	run_options nonblocking;
	nonblocking.nonblocking_stdin = true;
	live_program p;
	ASSERT_TRUE(start(p, root, nonblocking));
	EXPECT_TRUE(wait_for_output(p, console(IN), 1));
	// The names come a while after the prompt, once the program waits.
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	type_into(p, "in.bin out.txt\n");
	expect_complete(finish_program(p), IN + OUT);
}

// Through pipes nothing but the program's own flush puts a prompt out
// before it waits: each prompt is there before its name is typed.
TEST_F(E2eTest, PromptsReachAPipeBeforeTheNameIsTyped)
{
	use_input(77, 5);
	live_program p;
	ASSERT_TRUE(start(p));
	const bool shown = wait_for_output(p, console(IN), 1);
	EXPECT_TRUE(shown) << p.out;
	if (shown) {
		type_into(p, "in.bin\n");
		EXPECT_TRUE(wait_for_output(p, console(OUT), 1)) << p.out;
		type_into(p, "out.txt\n");
	}
	const run_result r = finish_program(p);
	EXPECT_EQ(r.status, shown ? 0 : 1);
	EXPECT_EQ(r.out, console(IN + (shown ? OUT + DONE : "")));
}

// Files dated past 2038 open as any other, the input and an existing
// output alike: a 32-bit build without 64-bit time could not look at them,
// and would refuse every output.
TEST_F(E2eTest, FilesDatedPast2038AreOpened)
{
	const std::time_t year_2040 = static_cast<std::time_t>(2208988800LL);
	const timespec times[2] = {{year_2040, 0}, {year_2040, 0}};
	for (const char *dated : {"in.bin", "out.txt"}) {
		SCOPED_TRACE(dated);
		write_file(work / "in.bin", data);
		write_file(work / "out.txt", "old listing");
		ASSERT_EQ(utimensat(AT_FDCWD, (work / dated).c_str(), times, 0), 0);
		struct stat st;
		ASSERT_EQ(stat((work / dated).c_str(), &st), 0);
		ASSERT_EQ(st.st_mtime, year_2040);
		expect_complete(run("in.bin out.txt"), IN + OUT);
		EXPECT_EQ(files(), (std::set<std::string>{"in.bin", "out.txt"}));
	}
}

} // namespace
