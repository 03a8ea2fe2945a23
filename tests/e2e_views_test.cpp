// Other views of the files a run touches, through both programs: the
// standard streams' files named again through another mount, an output
// whose name stops reaching it while it is written, an input that changes
// while it is read, the pipe the names come through named as the input.
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console_texts.h"
#include "fed_input.h"
#include "core/writer.h"
#include "mounts.h"
#include "program_test.h"

namespace fs = std::filesystem;

namespace {

const std::string STREAM_REASON = "it is or may be the file behind standard input, output or error";

class E2eViewTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		use_input(100001, 31);
	}
	// One file seen under two paths whose identities differ: `real` and a
	// `view` of it, each relative to the folder. False, with the reason in
	// `m.why`, where this machine mounts neither.
	bool two_views(mounts &m, bool fuse, std::string &real, std::string &view)
	{
		if (fuse) {
			fs::create_directories(work / "real");
			real = "real/";
			view = "view/";
			return m.union_fuse(work / "real", work / "view");
		}
		// An overlay over layers on two file systems, with inode numbers
		// of its own: its files are written in the upper layer.
		if (!m.mount("tmpfs", work / "a", "size=16m") || !m.mount("tmpfs", work / "b", "size=16m"))
			return false;
		for (const char *d : {"b/upper", "b/work"})
			fs::create_directories(work / d);
		real = "b/upper/";
		view = "m/";
		return m.mount("overlay", work / "m",
			       "lowerdir=" + (work / "a").string() + ",upperdir=" + (work / "b/upper").string() +
				       ",workdir=" + (work / "b/work").string() + ",xino=on");
	}
};

struct stream_case {
	const char *what;
	int stream;      // 0, 1 or 2
	bool through_view; // the stream opened through the view, the output named by the real path; or the reverse
};

const stream_case stream_cases[] = {
	{"standard input through the view", 0, true},
	{"standard input by its real path", 0, false},
	{"standard output through the view", 1, true},
	{"standard error through the view", 2, true},
};

// A file behind a standard stream, named as the output by a path whose
// identity no check can match, is refused by its bytes (or, where the
// stream was opened for writing alone, by its size), and stays whole: the
// file of names, the log of the dialogue, the file of errors.
TEST_F(E2eViewTest, AStandardStreamsFileThroughAnotherViewIsNeverTheOutput)
{
	for (const bool fuse : {true, false}) {
		SCOPED_TRACE(fuse ? "a FUSE union view" : "an overlay with inode numbers of its own");
		mounts m;
		std::string real, view;
		if (!two_views(m, fuse, real, view))
			GTEST_SKIP() << m.why;
		for (const auto &c : stream_cases) {
			for (const program_under_test program : {DIALOGUE_PROGRAM, LISTING_PROGRAM}) {
				// The listing program reads no names and writes no log.
				if (program == LISTING_PROGRAM && c.stream != 0)
					continue;
				SCOPED_TRACE(std::string(c.what) + (program == LISTING_PROGRAM ? ", bytepack-listing" : ""));
				const std::string file = "stream" + std::to_string(c.stream) + ".txt";
				const std::string opened = (c.through_view ? view : real) + file;
				const std::string named = (c.through_view ? real : view) + file;
				const std::string names = "in.bin " + named + " out.txt\n";
				// An earlier log or file of errors, appended to as >> does.
				const std::string earlier = c.stream == 0 ? names : "an earlier run's lines\n";
				write_file(work / opened, earlier);
				run_options opt;
				opt.program = program;
				opt.append_streams = true;
				(c.stream == 0 ? opt.stdin_path : c.stream == 1 ? opt.stdout_path : opt.stderr_path) =
					(work / opened).string();
				if (program == LISTING_PROGRAM) {
					opt.args = {"in.bin", named};
					const run_result r = run("", opt);
					EXPECT_EQ(r.status, 1);
					EXPECT_EQ(r.err, console("bytepack-listing: cannot write output '" + named +
								 "': " + STREAM_REASON + "\n"));
					EXPECT_EQ(read_file(work / real / file), earlier);
					continue;
				}
				const run_result r = run(names, opt);
				EXPECT_EQ(r.status, 0) << r.err;
				const std::string dialogue = console(IN + OUT + ERR + OUT + DONE);
				if (c.stream == 1) {
					EXPECT_EQ(read_file(work / real / file), earlier + dialogue);
				} else {
					EXPECT_EQ(read_file(work / real / file), earlier);
					EXPECT_EQ(r.out, dialogue);
				}
				EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), reference_listing(data)));
				fs::remove(work / "out.txt");
			}
		}
	}
}

enum gone_how { DETACHED, RENAMED_AWAY, REMOVED, REMOVED_THROUGH_FUSE };

struct gone_case {
	const char *what;
	gone_how how;
	const char *output;
	program_under_test program;
	std::string written; // the file the run writes, which the test waits for
};

// An output whose name stops reaching the file written (its file system
// detached, the file renamed away, removed, or removed through a FUSE mount
// that keeps it under a hidden name till its close) holds no listing a
// build would find: the run fails, and says so.
TEST_F(E2eViewTest, AnOutputNoNameReachesIsAWriteError)
{
	use_input(1 << 20, 32);
	const gone_case cases[] = {
		{"its file system detached", DETACHED, "t/out.txt", DIALOGUE_PROGRAM, "t/out.txt"},
		{"its file system detached", DETACHED, "t/out.txt", LISTING_PROGRAM, "t/.out.txt" + std::string(PENDING_SUFFIX)},
		{"the file renamed away", RENAMED_AWAY, "out.txt", DIALOGUE_PROGRAM, "out.txt"},
		{"its pending file removed", REMOVED, "out.txt", LISTING_PROGRAM, ".out.txt" + std::string(PENDING_SUFFIX)},
		{"removed through a FUSE mount", REMOVED_THROUGH_FUSE, "view/out.txt", DIALOGUE_PROGRAM, "view/out.txt"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(c.what) + (c.program == LISTING_PROGRAM ? ", bytepack-listing" : ""));
		mounts m;
		if (c.how == DETACHED && !m.mount("tmpfs", work / "t", "size=16m"))
			GTEST_SKIP() << m.why;
		if (c.how == REMOVED_THROUGH_FUSE) {
			fs::create_directories(work / "real");
			if (!m.union_fuse(work / "real", work / "view"))
				GTEST_SKIP() << m.why;
		}
		fed_input fifo(work / "in.pipe");
		run_options opt;
		opt.program = c.program;
		if (c.program == LISTING_PROGRAM)
			opt.args = {"in.pipe", c.output};
		live_program p;
		ASSERT_TRUE(start(p, root, opt));
		if (c.program == DIALOGUE_PROGRAM)
			type_into(p, std::string("in.pipe ") + c.output + "\n");
		ASSERT_TRUE(fifo.feed(data.substr(0, LISTING_BLOCK)));
		ASSERT_TRUE(wait_until_written(work / c.written));
		if (c.how == DETACHED)
			ASSERT_TRUE(m.detach(work / "t")) << m.why;
		else if (c.how == RENAMED_AWAY)
			fs::rename(work / c.output, work / "moved.txt");
		else
			fs::remove(work / c.written);
		EXPECT_TRUE(fifo.feed(data.substr(LISTING_BLOCK)));
		fifo.end();
		const run_result r = finish_program(p);
		EXPECT_EQ(r.status, 1);
		if (c.program == DIALOGUE_PROGRAM) {
			EXPECT_EQ(r.out, console(IN + OUT));
			EXPECT_EQ(r.err, console(WRITE_ERROR));
		} else {
			EXPECT_EQ(r.out, "");
			EXPECT_EQ(r.err, console(std::string("bytepack-listing: cannot write output '") + c.output +
						 "': it was removed, replaced or detached while it was written\n"));
		}
		fs::remove(work / "in.pipe");
		fs::remove(work / "moved.txt");
	}
}

struct change_case {
	const char *what;
	void (*change)(const fs::path &input);
};

constexpr std::size_t CHANGED_INPUT = 8 << 20;

void cut_short(const fs::path &p)
{
	ASSERT_EQ(truncate(p.c_str(), 1 << 20), 0);
}

void rewrite_in_place(const fs::path &p)
{
	const int fd = open(p.c_str(), O_WRONLY);
	ASSERT_GE(fd, 0);
	const std::string other = random_bytes(CHANGED_INPUT, 99);
	ASSERT_EQ(pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
	close(fd);
}

// Through a shared mapping, as a program that maps its file writes it, and
// its modification time put back: only the change time tells.
void rewrite_through_a_mapping(const fs::path &p)
{
	const int fd = open(p.c_str(), O_RDWR);
	ASSERT_GE(fd, 0);
	struct stat was;
	ASSERT_EQ(fstat(fd, &was), 0);
	void *map = mmap(nullptr, CHANGED_INPUT, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	ASSERT_NE(map, MAP_FAILED);
	const std::string other = random_bytes(CHANGED_INPUT, 98);
	std::memcpy(map, other.data(), other.size());
	ASSERT_EQ(msync(map, CHANGED_INPUT, MS_SYNC), 0);
	munmap(map, CHANGED_INPUT);
	const struct timespec times[2] = {was.st_atim, was.st_mtim};
	ASSERT_EQ(futimens(fd, times), 0);
	close(fd);
}

void cut_and_grow(const fs::path &p)
{
	ASSERT_EQ(truncate(p.c_str(), 1 << 20), 0);
	ASSERT_EQ(truncate(p.c_str(), static_cast<off_t>(CHANGED_INPUT)), 0);
}

void append(const fs::path &p)
{
	const int fd = open(p.c_str(), O_WRONLY | O_APPEND);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(write(fd, "more", 4), 4);
	close(fd);
}

// A regular input that changes while it is read gives a listing of no one
// state of it: the run fails with the input's error. The output is a pipe
// whose reader changes the input once the first lines arrive, while the
// program, which cannot write on, has read a block or two.
TEST_F(E2eViewTest, AnInputThatChangesWhileReadFailsTheRun)
{
	const change_case cases[] = {
		{"cut short", cut_short},
		{"rewritten in place", rewrite_in_place},
		{"rewritten through a mapping, its modification time put back", rewrite_through_a_mapping},
		{"cut and grown again", cut_and_grow},
		{"appended to", append},
	};
	for (const auto &c : cases)
		for (const program_under_test program : {DIALOGUE_PROGRAM, LISTING_PROGRAM}) {
			SCOPED_TRACE(std::string(c.what) + (program == LISTING_PROGRAM ? ", bytepack-listing" : ""));
			use_input(CHANGED_INPUT, 33);
			bool changed = false;
			fifo_reader reader;
			ASSERT_TRUE(start_fifo_reader(reader, work / "listing.pipe", [&](const char *, std::size_t) {
				if (!changed)
					c.change(work / "in.bin");
				changed = true;
				return true;
			}));
			run_options opt;
			opt.program = program;
			opt.args = {"in.bin", "listing.pipe"};
			const run_result r = run(program == DIALOGUE_PROGRAM ? "in.bin listing.pipe\n" : "", opt);
			join_fifo_reader(reader);
			EXPECT_TRUE(changed);
			EXPECT_EQ(r.status, 1);
			if (program == DIALOGUE_PROGRAM) {
				EXPECT_EQ(r.out, console(IN + OUT));
				EXPECT_EQ(r.err, console(READ_ERROR));
			} else {
				EXPECT_EQ(r.err, console("bytepack-listing: cannot read input 'in.bin': it changed while "
							 "it was read; 'listing.pipe' holds the words of every byte read\n"));
			}
			fs::remove(work / "listing.pipe");
		}
}

struct names_pipe_case {
	const char *what;
	program_under_test program;
	std::string typed;         // the dialogue's names, or bytepack-listing's standard input
	std::vector<std::string> args;
	std::string out, err;      // the dialogue's console, bytepack-listing's line
	bool listed;               // out.txt holds the listing
};

// /dev/stdin is the pipe standard input comes through. Into it the listing
// would fill the pipe the program reads, and it would wait on itself for
// ever; as the dialogue's input, the program's stream has read ahead of
// the names there, so the input's first bytes would be lost. Each is
// refused as a name that does not open. bytepack-listing reads no names:
// the pipe is an input like any other there.
TEST_F(E2eViewTest, ThePipeOfStandardInput)
{
	if (testing_windows_build())
		GTEST_SKIP() << "no Windows name designates an anonymous pipe";
	const names_pipe_case cases[] = {
		{"the dialogue's output", DIALOGUE_PROGRAM, "in.bin /dev/stdin out.txt\n", {},
		 IN + OUT + ERR + OUT + DONE, "", true},
		{"the dialogue's input", DIALOGUE_PROGRAM, "/dev/stdin in.bin out.txt\n", {},
		 IN + ERR + IN + OUT + DONE, "", true},
		{"bytepack-listing's output", LISTING_PROGRAM, "", {"in.bin", "/dev/stdin"}, "",
		 "bytepack-listing: cannot write output '/dev/stdin': " + STREAM_REASON + "\n", false},
		{"bytepack-listing's input", LISTING_PROGRAM, data, {"/dev/stdin", "out.txt"}, "", "", true},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		run_options opt;
		opt.program = c.program;
		opt.args = c.args;
		live_program p;
		ASSERT_TRUE(start(p, root, opt));
		type_into(p, c.typed);
		const run_result r = finish_program(p);
		EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
		EXPECT_EQ(r.out, c.out);
		EXPECT_EQ(r.err, c.err);
		EXPECT_EQ(read_file(work / "out.txt"), c.listed ? reference_listing(data) : "");
		EXPECT_TRUE(same_bytes(read_file(work / "in.bin"), data));
		fs::remove(work / "out.txt");
	}
}

// Standard output appended to the input through another view of it, with
// "-" as the output: no identity matches, but the input is refused all the
// same and stays whole, where the listing would have been appended to it.
TEST_F(E2eViewTest, StandardOutputOntoTheInputThroughAnotherViewIsRefused)
{
	for (const bool fuse : {true, false}) {
		SCOPED_TRACE(fuse ? "a FUSE union view" : "an overlay with inode numbers of its own");
		mounts m;
		std::string real, view;
		if (!two_views(m, fuse, real, view))
			GTEST_SKIP() << m.why;
		write_file(work / real / "in.bin", data);
		run_options opt;
		opt.program = LISTING_PROGRAM;
		opt.args = {view + "in.bin", "-"};
		opt.stdout_path = (work / real / "in.bin").string();
		opt.append_streams = true;
		const run_result r = run("", opt);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, console("bytepack-listing: cannot write standard output: it is or may be the input\n"));
		EXPECT_TRUE(same_bytes(read_file(work / real / "in.bin"), data));
	}
}

} // namespace
