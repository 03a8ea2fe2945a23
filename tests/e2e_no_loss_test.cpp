// No way of naming the output loses or garbles data while the run reports
// success: other mounts of the input (overlays, FUSE), copies of it, the
// console's own files and pipes, two runs at once, an output removed while
// written, and an output pipe whose reader leaves.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "console_texts.h"
#include "fed_input.h"
#include "core/writer.h"
#include "mounts.h"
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

struct overlay_case {
	const char *what;
	bool own_inode_numbers; // layers on two file systems, with xino=on
	const char *input, *output;
};

// The input seen through an overlay and named again in its layer. On one
// file system the two have different device numbers; with layers on two
// file systems and inode numbers made unique across them (xino=on),
// nothing about the open files tells that they are one, but their bytes
// do. The output is refused and the input stays whole.
TEST_F(E2eNoLossTest, TheInputThroughAnOverlayIsStillTheInput)
{
	const overlay_case cases[] = {
		{"the upper layer", false, "m/f.bin", "lo/upper/f.bin"},
		{"the lower layer", false, "m/g.bin", "lo/lower/g.bin"},
		{"inode numbers of its own", true, "m/g.bin", "lo/lower/g.bin"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		mounts m;
		// The lower layer in lo, the upper one and the overlay's work
		// folder in up: one tmpfs, or two.
		const fs::path lo = work / "lo", up = c.own_inode_numbers ? work / "up" : lo;
		if (!m.mount("tmpfs", lo, "size=16m") ||
		    (c.own_inode_numbers && !m.mount("tmpfs", up, "size=16m")))
			GTEST_SKIP() << m.why;
		for (const fs::path &d : {lo / "lower", up / "upper", up / "work"})
			fs::create_directories(d);
		write_file(up / "upper/f.bin", data);
		write_file(lo / "lower/g.bin", data);
		if (!m.mount("overlay", work / "m",
			     "lowerdir=" + (lo / "lower").string() + ",upperdir=" + (up / "upper").string() +
				     ",workdir=" + (up / "work").string() + (c.own_inode_numbers ? ",xino=on" : "")))
			GTEST_SKIP() << m.why;

		expect_complete(run(std::string(c.input) + " " + c.output + " out.txt"),
				IN + OUT + ERR + OUT, "out.txt", c.input);
		EXPECT_TRUE(same_bytes(read_file(work / c.output), data));
		fs::remove(work / "out.txt");
	}
}

// A FUSE file system gives each name its own inode number, hard links of
// one file included, and may keep telling a file's old size after another
// name has emptied it: every pairing of the mount and its folder is
// refused by the output's bytes, and the input stays whole.
TEST_F(E2eNoLossTest, AFuseMountNeverHidesTheInput)
{
	mounts m;
	fs::create_directories(work / "real");
	write_file(work / "real/in.bin", data);
	fs::create_hard_link(work / "real/in.bin", work / "real/link.bin");
	if (!m.union_fuse(work / "real", work / "view"))
		GTEST_SKIP() << m.why;

	const struct {
		const char *input, *output;
	} cases[] = {{"view/in.bin", "view/link.bin"},
		     {"view/in.bin", "real/in.bin"},
		     {"real/in.bin", "view/in.bin"},
		     {"view/link.bin", "real/in.bin"}};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(c.input) + " then " + c.output);
		expect_complete(run(std::string(c.input) + " " + c.output + " out.txt"),
				IN + OUT + ERR + OUT, "out.txt", c.input);
		EXPECT_TRUE(same_bytes(read_file(work / "real/in.bin"), data));
		fs::remove(work / "out.txt");
	}
}

struct compared_case {
	const char *what;
	std::size_t size;       // of the output, made from the input's bytes
	std::size_t changed_at; // the byte of it that differs, or npos
	bool refused;
};

// An output is compared with the input by its first block (64 KiB): one
// that begins as the input does is refused whatever the sizes say (it
// might be the input seen through a mount that no identity check sees
// through, and that tells a stale size); one that differs there is
// emptied as any other output.
TEST_F(E2eNoLossTest, AnOutputIsComparedWithTheInputByItsFirstBlock)
{
	use_input(300001, 15);
	const std::size_t npos = std::string::npos;
	const compared_case cases[] = {
		{"a byte-identical copy", 300001, npos, true},
		{"another first byte", 300001, 0, false},
		{"another byte at the end of the first block", 300001, 65535, false},
		{"another byte past the first block", 300001, 65536, true},
		{"another last byte", 300001, 300000, true},
		{"a longer file that begins as the input", 400000, npos, true},
		{"a shorter file that holds the first block", 70000, npos, true},
		{"a file shorter than the first block", 65535, npos, false},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		std::string copy = data.substr(0, c.size);
		copy.resize(c.size, 'x');
		if (c.changed_at != npos)
			copy[c.changed_at] = static_cast<char>(copy[c.changed_at] ^ 1);
		write_file(work / "copy.bin", copy);
		const run_result r = run("in.bin copy.bin out.txt");
		if (c.refused) {
			expect_complete(r, IN + OUT + ERR + OUT);
			EXPECT_TRUE(same_bytes(read_file(work / "copy.bin"), copy));
		} else {
			expect_complete(r, IN + OUT, "copy.bin");
		}
		fs::remove(work / "out.txt");
	}

	// An empty input loses nothing to an empty output.
	write_file(work / "empty.bin", "");
	write_file(work / "empty.txt", "");
	const run_result r = run("empty.bin empty.txt");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, console(IN + OUT + DONE));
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

// A terminal or the null device at both prompts holds nothing the output
// could destroy: the run goes ahead.
TEST_F(E2eNoLossTest, CharacterDevicesAreNeverTheInput)
{
	const run_result r = run("/dev/null /dev/null");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, console(IN + OUT + DONE));
	EXPECT_EQ(r.err, "");
}

struct second_run_case {
	program_under_test holder, second; // the run writing the output, the run that comes second
};

// A second run into an output that a run is still writing (a job
// restarted while the first still runs) would leave neither listing whole:
// the output is locked, and the second run is refused it, the dialogue
// asked again, bytepack-listing with its one line. The first run's listing
// stays whole; reading it meanwhile is not kept off.
TEST_F(E2eNoLossTest, ASecondRunIntoAnOutputBeingWrittenIsRefused)
{
	use_input(1 << 20, 13);
	const second_run_case cases[] = {
		{DIALOGUE_PROGRAM, DIALOGUE_PROGRAM},
		{DIALOGUE_PROGRAM, LISTING_PROGRAM},
		{LISTING_PROGRAM, DIALOGUE_PROGRAM},
		{LISTING_PROGRAM, LISTING_PROGRAM},
	};
	const char *names[] = {"bytepack", "bytepack-listing"};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(names[c.holder]) + " writes, " + names[c.second] + " comes second");
		write_file(work / "out.txt", "an old listing");
		fed_input fifo(work / "in.pipe");
		live_program first;
		fs::create_directories(root / "first");
		ASSERT_TRUE(start_held(first, c.holder, fifo, "out.txt", root / "first"));
		if (c.holder == DIALOGUE_PROGRAM) {
			EXPECT_FALSE(read_file(work / "out.txt").empty());
		}

		if (c.second == DIALOGUE_PROGRAM) {
			expect_complete(run("in.bin out.txt other.txt"), IN + OUT + ERR + OUT, "other.txt");
		} else {
			run_options opt;
			opt.program = LISTING_PROGRAM;
			opt.args = {"in.bin", "out.txt"};
			const run_result r = run("", opt);
			EXPECT_EQ(r.status, 1);
			EXPECT_EQ(r.err, console("bytepack-listing: cannot write output 'out.txt': another run is "
						 "writing it\n"));
		}

		EXPECT_TRUE(fifo.feed(data.substr(LISTING_BLOCK)));
		fifo.end();
		const run_result r = finish_program(first);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, c.holder == DIALOGUE_PROGRAM ? console(IN + OUT + DONE) : "");
		EXPECT_EQ(r.err, "");
		EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), reference_listing(data)));
		fs::remove(work / "in.pipe");
		fs::remove(work / "other.txt");
	}
}

struct went_case {
	const char *what;
	std::size_t at_open, then; // the input's size when it is opened, and once the output is named
	bool lost;                 // bytes went: no line is written
};

// True once `pid` waits in its open of a FIFO for a reader to come; false
// after a minute, or where the system does not tell.
bool waits_for_a_reader(pid_t pid)
{
	const std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
	for (int i = 0; i < 6000; ++i) {
		if (read_file(wchan) == "wait_for_partner")
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return false;
}

// The input made `at_open` bytes long then `then` bytes long, in place:
// the open input is this same file.
void change_input(const fs::path &input, const std::string &data, const went_case &c)
{
	if (c.then == c.at_open)
		return;
	ASSERT_EQ(truncate(input.c_str(), static_cast<off_t>(std::min(c.at_open, c.then))), 0);
	if (c.then > c.at_open)
		write_file(input, data.substr(0, c.then));
}

// The last guard: a regular input that had bytes when it was opened and
// has lost some once the output is emptied was that output by a way no
// check saw through. The run fails before it writes a line. One that grew
// is listed as read, and fails as an input that changed while it was
// read; an input empty when opened has nothing to lose. The dialogue is
// held at its output prompt; bytepack-listing, which writes in place an
// output it cannot replace, at its open of an output FIFO that has no
// reader yet.
TEST_F(E2eNoLossTest, AnInputThatLostBytesOnceTheOutputWasEmptiedFailsTheRun)
{
	use_input(1002, 17);
	const went_case cases[] = {
		{"unchanged", 1001, 1001, false},
		{"emptied", 1001, 0, true},
		{"one byte shorter", 1001, 1000, true},
		{"grown", 1001, 1002, false},
		{"empty when opened", 0, 0, false},
	};
	const bool fifo_held = !testing_windows_build() && fs::exists("/proc/self/wchan");
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		const bool whole = c.then == c.at_open;
		const std::string listing = c.lost ? "" : reference_listing(data.substr(0, c.then));

		write_file(work / "in.bin", data.substr(0, c.at_open));
		live_program p;
		ASSERT_TRUE(start(p));
		type_into(p, "in.bin\n");
		ASSERT_TRUE(wait_for_output(p, console(OUT), 1));
		change_input(work / "in.bin", data, c);
		type_into(p, "out.txt\n");
		const run_result r = finish_program(p);
		EXPECT_EQ(r.status, whole ? 0 : 1);
		EXPECT_EQ(r.out, console(IN + OUT + (whole ? DONE : "")));
		EXPECT_EQ(r.err, whole ? "" : console(READ_ERROR));
		EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), listing));
		fs::remove(work / "out.txt");
		if (!fifo_held)
			continue;

		SCOPED_TRACE("bytepack-listing");
		write_file(work / "in.bin", data.substr(0, c.at_open));
		ASSERT_EQ(mkfifo((work / "listing.pipe").c_str(), 0600), 0);
		run_options opt;
		opt.program = LISTING_PROGRAM;
		opt.args = {"in.bin", "listing.pipe"};
		live_program l;
		ASSERT_TRUE(start(l, root, opt));
		ASSERT_TRUE(waits_for_a_reader(l.pid));
		change_input(work / "in.bin", data, c);
		EXPECT_TRUE(same_bytes(read_file(work / "listing.pipe"), listing));
		const run_result lr = finish_program(l);
		EXPECT_EQ(lr.status, whole ? 0 : 1);
		EXPECT_EQ(lr.err, whole	 ? ""
				  : c.lost ? "bytepack-listing: cannot write output 'listing.pipe': it is or may be the input\n"
					   : "bytepack-listing: cannot read input 'in.bin': it changed while it was read; "
					     "'listing.pipe' holds the words of every byte read\n");
		fs::remove(work / "listing.pipe");
	}
	if (!fifo_held)
		GTEST_SKIP() << "bytepack-listing not tried: a FIFO is no Windows object, or this system tells "
				"no process's wait (/proc/PID/wchan)";
}

// An output removed while it is written, the file or its whole folder,
// takes the listing with it: the run fails with a write error instead of
// reporting a listing that exists nowhere.
TEST_F(E2eNoLossTest, AnOutputRemovedWhileWrittenIsAWriteError)
{
	use_input(1 << 20, 16);
	const struct {
		const char *what, *output, *removed;
	} cases[] = {{"the file", "out.txt", "out.txt"}, {"its folder", "sub/out.txt", "sub"}};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		fs::create_directory(work / "sub");
		fed_input fifo(work / "in.pipe");
		live_program p;
		ASSERT_TRUE(start_held(p, DIALOGUE_PROGRAM, fifo, c.output, root));
		fs::remove_all(work / c.removed);
		EXPECT_TRUE(fifo.feed(data.substr(LISTING_BLOCK)));
		fifo.end();
		const run_result r = finish_program(p);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, console(IN + OUT));
		EXPECT_EQ(r.err, console(WRITE_ERROR));
		fs::remove(work / "in.pipe");
	}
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
