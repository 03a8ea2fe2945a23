// No way of naming the output loses or garbles data while the run reports
// success: other mounts of the input, the console's own files and pipes,
// two runs at once, and an output pipe whose reader leaves.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

#include "console_texts.h"
#include "program_test.h"

namespace fs = std::filesystem;

namespace {

class E2eNoLossTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		use_input(100001, 12);
	}
};

// Mounts for one test, taken down again (lazily, should a file still be
// open) when it ends.
class mounts {
public:
	~mounts()
	{
		for (auto it = points.rbegin(); it != points.rend(); ++it)
			umount2(it->c_str(), MNT_DETACH);
	}
	// False, with the reason in `why`, when this machine does not allow it.
	bool mount(const char *type, const fs::path &at, const std::string &options)
	{
		fs::create_directories(at);
		if (::mount(type, at.c_str(), type, 0, options.c_str()) != 0) {
			why = std::string("cannot mount ") + type + ": " + std::strerror(errno);
			return false;
		}
		points.push_back(at);
		return true;
	}
	std::string why = "mounting needs root";

private:
	std::vector<fs::path> points;
};

// An overlay on one file system: the file seen through the overlay and the
// same file in its layer have different device numbers.
TEST_F(E2eNoLossTest, TheInputThroughAnOverlayIsStillTheInput)
{
	mounts m;
	const fs::path t = work / "t";
	if (geteuid() != 0 || !m.mount("tmpfs", t, "size=16m"))
		GTEST_SKIP() << m.why;
	for (const char *d : {"lower", "upper", "work"})
		fs::create_directories(t / d);
	write_file(t / "upper/f.bin", data);
	write_file(t / "lower/g.bin", data);
	if (!m.mount("overlay", t / "merged",
		     "lowerdir=" + (t / "lower").string() + ",upperdir=" + (t / "upper").string() +
			     ",workdir=" + (t / "work").string()))
		GTEST_SKIP() << m.why;

	const struct {
		const char *input, *output;
	} cases[] = {{"t/merged/f.bin", "t/upper/f.bin"}, {"t/merged/g.bin", "t/lower/g.bin"}};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.output);
		expect_complete(run(std::string(c.input) + " " + c.output + " out.txt"),
				IN + OUT + ERR + OUT, "out.txt", c.input);
		EXPECT_TRUE(same_bytes(read_file(work / c.output), data));
		fs::remove(work / "out.txt");
	}
}

// Layers on two file systems with inode numbers made unique across them:
// nothing about the open files tells that they are one. The output is
// emptied, and the run must say that its input went, not report success.
TEST_F(E2eNoLossTest, AnInputEmptiedUnseenFailsTheRun)
{
	mounts m;
	if (geteuid() != 0 || !m.mount("tmpfs", work / "a", "size=16m") ||
	    !m.mount("tmpfs", work / "b", "size=16m"))
		GTEST_SKIP() << m.why;
	fs::create_directories(work / "a/lower");
	fs::create_directories(work / "b/upper");
	fs::create_directories(work / "b/work");
	write_file(work / "a/lower/g.bin", data);
	if (!m.mount("overlay", work / "m",
		     "lowerdir=" + (work / "a/lower").string() + ",upperdir=" +
			     (work / "b/upper").string() + ",workdir=" + (work / "b/work").string() +
			     ",xino=on"))
		GTEST_SKIP() << m.why;

	const run_result r = run("m/g.bin a/lower/g.bin");
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, console(IN + OUT));
	EXPECT_EQ(r.err, console(READ_ERROR));
}

// The dialogue's own files: the one standard output writes to, the one
// standard input reads the names from, the one standard error goes to.
TEST_F(E2eNoLossTest, TheConsolesFilesAreNeverTheOutput)
{
	run_options to_file;
	to_file.stdout_path = (work / "log.txt").string();
	const run_result r = run("in.bin log.txt out.txt", to_file);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(read_file(work / "log.txt"), console(IN + OUT + ERR + OUT + DONE));
	EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), reference_listing(data)));
	fs::remove(work / "out.txt");

	// run() keeps standard input and standard error in the folder above.
	for (const std::string name : {"../stdin", "../stderr"}) {
		SCOPED_TRACE(name);
		const std::string typed = "in.bin " + name + " out.txt\n";
		expect_complete(run(typed), IN + OUT + ERR + OUT);
		EXPECT_EQ(read_file(root / "stdin"), typed);
		fs::remove(work / "out.txt");
	}
}

// /dev/stdin is the pipe the names come through; writing the listing into
// it would fill it, and the program would wait on itself for ever.
TEST_F(E2eNoLossTest, ThePipeOfTheNamesIsNeverTheOutput)
{
	if (testing_windows_build())
		GTEST_SKIP() << "no Windows name designates an anonymous pipe";
	live_program p;
	ASSERT_TRUE(start(p));
	type_into(p, "in.bin /dev/stdin out.txt\n");
	expect_complete(finish_program(p), IN + OUT + ERR + OUT);
}

// A terminal or the null device at both prompts holds nothing the output
// could destroy: the run goes ahead.
TEST_F(E2eNoLossTest, CharacterDevicesAreNeverTheInput)
{
	const run_result r = run("/dev/null /dev/null");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, console(IN + OUT + DONE));
	EXPECT_EQ(r.err, "");
}

// Two runs writing one output at once (a job restarted while the first
// still runs): both write the same bytes at the same offsets, so the file
// ends as one whole listing, never as two interleaved ones.
TEST_F(E2eNoLossTest, TwoRunsAtOnceLeaveOneWholeListing)
{
	use_input(64 << 20, 13);
	live_program runs[2];
	for (int i = 0; i < 2; ++i) {
		const fs::path scratch = root / ("run" + std::to_string(i));
		fs::create_directory(scratch);
		ASSERT_TRUE(start(runs[i], scratch));
		type_into(runs[i], "in.bin\n");
		ASSERT_TRUE(wait_for_output(runs[i], console(OUT), 1)) << runs[i].out;
	}
	// Both wait at the output prompt; answer both at once.
	for (auto &p : runs)
		type_into(p, "out.txt\n");
	const run_result first = finish_program(runs[0]), second = finish_program(runs[1]);
	expect_complete(first, IN + OUT);
	expect_complete(second, IN + OUT);
}

// A reader that leaves the output FIFO midway is a failed write, reported,
// not a death by SIGPIPE without a word.
TEST_F(E2eNoLossTest, AnOutputPipeWhoseReaderLeavesIsAWriteError)
{
	if (testing_windows_build())
		GTEST_SKIP() << "a FIFO is no Windows object, and Wine's writes to one whose "
				"reader left wait for ever";
	use_input(3 << 20, 14);
	std::string received;
	fifo_reader reader;
	ASSERT_TRUE(start_fifo_reader(reader, work / "listing.pipe", [&](const char *b, std::size_t n) {
		received.assign(b, n);
		return false;
	}));
	const run_result r = run("in.bin listing.pipe");
	join_fifo_reader(reader);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, console(IN + OUT));
	EXPECT_EQ(r.err, console(WRITE_ERROR));
	EXPECT_FALSE(received.empty());
	EXPECT_TRUE(same_bytes(received, reference_listing(data).substr(0, received.size())));
}

} // namespace
