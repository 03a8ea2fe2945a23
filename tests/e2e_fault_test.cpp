// Failures of the files and the console are never reported as success.
#include <string>
#include <utility>

#include "console_texts.h"
#include "program_test.h"

namespace fs = std::filesystem;

namespace {

const std::string DIALOGUE = IN + OUT;

class E2eFaultTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		use_input(3 << 20, 2);
	}
};

struct failure_case {
	const char *what;
	std::string typed;
	std::string err;
	const char *needs; // the file of the host it names
};

const failure_case failure_cases[] = {
	// Reading this process's own memory from address 0 fails with EIO.
	{"an input that cannot be read", "/proc/self/mem out.txt", READ_ERROR, "/proc/self/mem"},
	// The Windows build reaches the same device through Wine's drive for
	// the root folder.
	{"a full device", "in.bin /dev/full", WRITE_ERROR, "/dev/full"},
};

// The failure is reported, the run not completed, and the output, where it
// is a file, is left empty.
TEST_F(E2eFaultTest, FailedReadsAndWritesAreReportedAndNotCompleted)
{
	std::string missing;
	for (const auto &c : failure_cases) {
		if (!fs::exists(c.needs)) {
			missing += std::string(" ") + c.needs;
			continue;
		}
		SCOPED_TRACE(c.what);
		const run_result r = run(c.typed);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, console(DIALOGUE));
		EXPECT_EQ(r.err, console(c.err));
		EXPECT_EQ(read_file(work / "out.txt"), "");
	}
	if (!missing.empty())
		GTEST_SKIP() << "this host has no" << missing;
}

// A file-size limit makes the disk fill up partway through the listing:
// at the first large write, in the middle, or one byte short of the end.
// On Linux SIGXFSZ is at its default action, which would kill the run
// mid-line: the program must turn it into a reported write error. (The
// captured console shares the limit, so it stays above its size.)
TEST_F(E2eFaultTest, DiskFillingUpMidwayIsReported)
{
	const std::size_t full = (data.size() + 1) / 2 * 9;
	for (long long limit : {200LL, 4096LL, 1000001LL, static_cast<long long>(full) - 1}) {
		SCOPED_TRACE(limit);
		run_options opt;
		opt.file_size_limit = limit;
		const run_result r = run("in.bin out.txt", opt);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, console(DIALOGUE));
		EXPECT_EQ(r.err, console(WRITE_ERROR));
		// What the disk took is the listing's start, up to the limit.
		const std::string listing = read_file(work / "out.txt");
		EXPECT_EQ(listing.size(), static_cast<std::size_t>(limit));
		EXPECT_TRUE(same_bytes(listing, reference_listing(data).substr(0, listing.size())));
	}
	// Exactly enough room is a success.
	run_options opt;
	opt.file_size_limit = static_cast<long long>(full);
	const run_result r = run("in.bin out.txt", opt);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, console(DIALOGUE + DONE));
	EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), reference_listing(data)));
}

// The listing is made, but the person never saw the dialogue: status 1.
// Standard output fails as a full device, as a closed descriptor, or as a
// pipe whose reader has left before the program starts.
TEST_F(E2eFaultTest, StandardOutputThatFailsGivesStatus1)
{
	run_options full, closed, broken_pipe;
	full.stdout_path = "/dev/full";
	closed.close_stdout = true;
	broken_pipe.stdout_broken_pipe = true;
	const std::pair<const char *, run_options> cases[] = {
		{"a full device", full},
		{"a closed descriptor", closed},
		{"a pipe without a reader", broken_pipe},
	};
	for (const auto &[what, opt] : cases) {
		if (opt.stdout_path == "/dev/full" && !fs::exists("/dev/full"))
			continue; // the skip at the end says so
		SCOPED_TRACE(what);
		const run_result r = run("in.bin out.txt", opt);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, console("ERROR - Cannot write standard output\n"));
		EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), reference_listing(data)));
		EXPECT_TRUE(same_bytes(read_file(work / "in.bin"), data));
		fs::remove(work / "out.txt");
	}
	if (!fs::exists("/dev/full"))
		GTEST_SKIP() << "this host has no /dev/full";
}

// With standard output and standard error closed, the two files take their
// numbers; the error message must still never land in the listing (it is
// written only once both files are closed).
TEST_F(E2eFaultTest, ClosedStandardStreamsNeverReceiveAFile)
{
	if (testing_windows_build())
		GTEST_SKIP() << "Wine started with these closed takes the number of standard error "
				"for its own server socket, and the program's error text then corrupts "
				"Wine's traffic";
	run_options opt;
	opt.close_stdout = true;
	opt.close_stderr = true;
	if (!fs::exists("/proc/self/mem"))
		GTEST_SKIP() << "this host has no /proc/self/mem";
	const run_result r = run("/proc/self/mem out.txt", opt);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(read_file(work / "out.txt"), "");
}

} // namespace
