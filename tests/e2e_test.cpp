// The built program from end to end: exact console bytes, exact listing
// bytes, exit status, and which files exist afterwards.
#include <set>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The console texts; their line breaks reach the console as CR LF on
// Windows, whose C runtime writes standard output in text mode.
std::string console(std::string s)
{
	if (!testing_windows_build())
		return s;
	std::string t;
	for (char c : s) {
		if (c == '\n')
			t += '\r';
		t += c;
	}
	return t;
}

const std::string IN = "\nEnter the binary input filename: ";
const std::string OUT = "\nEnter the ASCII output filename: ";
const std::string ERR = "ERROR - Cannot open file\n\n";
const std::string DONE = "\nByte packing complete";

class E2eTest : public TempDirTest {
protected:
	void SetUp() override
	{
		TempDirTest::SetUp();
		work = root / "work";
		fs::create_directory(work);
		data = random_bytes(1001, 1);
		write_file(work / "in.bin", data);
	}
	run_result run(const std::string &input, const run_options &opt = {})
	{
		return run_program(work, root, input, opt);
	}
	std::set<std::string> files() const
	{
		std::set<std::string> names;
		for (const auto &e : fs::directory_iterator(work))
			names.insert(e.path().filename().string());
		return names;
	}
	void expect_complete(const run_result &r, const std::string &dialogue,
			     const char *out_name = "out.txt")
	{
		EXPECT_EQ(r.out, console(dialogue + DONE));
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(read_file(work / out_name), reference_listing(data));
		EXPECT_EQ(read_file(work / "in.bin"), data);
	}
	fs::path work;
	std::string data;
};

TEST_F(E2eTest, NormalRun)
{
	const run_result r = run("in.bin\nout.txt\n");
	expect_complete(r, IN + OUT);
	EXPECT_EQ(files(), (std::set<std::string>{"in.bin", "out.txt"}));
}

TEST_F(E2eTest, ArgumentsAreIgnored)
{
	run_options opt;
	opt.args = {"--help", "other.bin", "-o"};
	expect_complete(run("in.bin out.txt", opt), IN + OUT);
}

struct dialogue_case {
	const char *what;
	std::string input;
	std::string console; // before the completion message
};

const std::string long_name = std::string(63, 'p') + "q";

const std::vector<dialogue_case> dialogue_cases = {
	{"two names on one line", "in.bin out.txt\n", IN + OUT},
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

TEST_F(E2eTest, DialogueEdgeCases)
{
	fs::create_directory(work / "sub");
	// The 63-byte start of the over-long name exists; it must not be opened.
	write_file(work / long_name.substr(0, 63), "not this one");
	for (const auto &c : dialogue_cases) {
		SCOPED_TRACE(c.what);
		expect_complete(run(c.input), c.console);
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
	expect_complete(run(in63 + "\n" + out63 + "\n"), IN + OUT, out63.c_str());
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
	for (const char *name : {"in.bin", "./in.bin", "sub/../in.bin", "../work/in.bin", "hard.bin",
				 "soft.bin"}) {
		SCOPED_TRACE(name);
		expect_complete(run(std::string("in.bin ") + name + " out.txt"), IN + OUT + ERR + OUT);
		fs::remove(work / "out.txt");
	}
	// The same check when the input itself is reached through a link.
	expect_complete(run("soft.bin in.bin hard.bin out.txt"), IN + OUT + ERR + OUT + ERR + OUT);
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
		EXPECT_EQ(read_file(work / "in.bin"), data);
	}
}

} // namespace
