// No way of naming the output loses or garbles data while the run reports
// success: other mounts of the input (overlays, FUSE), copies of it, the
// console's own files and pipes, two runs at once, an output removed while
// written, and an output pipe whose reader leaves.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mount.h>
#endif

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
#ifdef __linux__
		for (auto it = points.rbegin(); it != points.rend(); ++it)
			umount2(it->c_str(), MNT_DETACH);
#endif
	}
	// False, with the reason in `why`, when this machine does not allow it.
	bool mount(const char *type, const fs::path &at, const std::string &options)
	{
#ifdef __linux__
		fs::create_directories(at);
		if (::mount(type, at.c_str(), type, 0, options.c_str()) != 0) {
			why = std::string("cannot mount ") + type + ": " + std::strerror(errno);
			return false;
		}
		points.push_back(at);
		return true;
#else
		(void)at;
		(void)options;
		why = std::string("the tests' ") + type + " mounts are Linux's";
		return false;
#endif
	}
	// The FUSE union file system `unionfs -o cow real=RW view`, which
	// numbers the inodes of `view` itself.
	bool union_fuse(const fs::path &real, const fs::path &view)
	{
#ifndef __linux__
		(void)real;
		(void)view;
		why = "the tests' FUSE mount is Linux's";
		return false;
#else
		fs::create_directories(view);
		const pid_t pid = fork();
		if (pid == 0) {
			const std::string branch = real.string() + "=RW";
			execlp("unionfs", "unionfs", "-o", "cow", branch.c_str(), view.c_str(),
			       static_cast<char *>(nullptr));
			_exit(127);
		}
		int st = 0;
		struct stat r, v;
		if (pid < 0 || waitpid(pid, &st, 0) != pid || !WIFEXITED(st) || WEXITSTATUS(st) != 0 ||
		    stat(real.c_str(), &r) != 0 || stat(view.c_str(), &v) != 0 || r.st_dev == v.st_dev) {
			why = WIFEXITED(st) && WEXITSTATUS(st) == 127
				      ? "unionfs is not installed (Debian: unionfs-fuse)"
				      : "cannot mount unionfs (needs /dev/fuse)";
			return false;
		}
		points.push_back(view);
		return true;
#endif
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
// nothing about the open files tells that they are one, but their bytes do.
// The output is refused and the input stays whole.
TEST_F(E2eNoLossTest, AnOverlayWithInodeNumbersOfItsOwnNeverHidesTheInput)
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

	expect_complete(run("m/g.bin a/lower/g.bin out.txt"), IN + OUT + ERR + OUT, "out.txt",
			"m/g.bin");
	EXPECT_TRUE(same_bytes(read_file(work / "a/lower/g.bin"), data));
}

// A FUSE file system gives each name its own inode number, hard links of
// one file included, and may keep telling a file's old size after another
// name has emptied it: every pairing of the mount and its folder is
// refused by the output's bytes, and the input stays whole.
TEST_F(E2eNoLossTest, AFuseMountNeverHidesTheInput)
{
	mounts m;
	if (geteuid() != 0)
		GTEST_SKIP() << m.why;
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

struct same_size_case {
	const char *what;
	std::size_t changed_at; // the byte of the copy that differs, or npos
	bool refused;
};

// An output of the input's size is compared with it, block by block at
// both ends: a copy is refused (it might be the input seen through a mount
// that no identity check sees through), a file that differs in either end
// block is emptied as any other output. Bytes between the end blocks are
// not compared: a file that differs only there is refused as a copy.
TEST_F(E2eNoLossTest, AnOutputOfTheInputsSizeIsComparedByItsBytes)
{
	use_input(300001, 15);
	const same_size_case cases[] = {
		{"a byte-identical copy", std::string::npos, true},
		{"another first byte", 0, false},
		{"another last byte", 300000, false},
		{"another byte between the end blocks", 150000, true},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		std::string copy = data;
		if (c.changed_at != std::string::npos)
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

// An input FIFO that the test fills while the program lists it, so that
// a run can be held midway. The test's own end reads too, so that neither
// side's open waits for the other; no program started holds a copy of it,
// which would keep the input from ending.
class fed_input {
public:
	explicit fed_input(const fs::path &p)
	{
		if (mkfifo(p.c_str(), 0600) == 0)
			fd = open(p.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
	}
	~fed_input()
	{
		end();
	}
	// Writes all of `bytes` as the program takes them; false when it
	// stops taking them for a minute.
	bool feed(const std::string &bytes)
	{
		for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
			pollfd p{fd, POLLOUT, 0};
			if (poll(&p, 1, 60000) <= 0)
				return false;
			const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
			if (n < 0 && errno != EAGAIN)
				return false;
			if (n > 0)
				done += static_cast<std::size_t>(n);
		}
		return fd >= 0;
	}
	// The end of the input, once the program has read all that was fed.
	void end()
	{
		if (fd >= 0)
			close(fd);
		fd = -1;
	}

private:
	int fd = -1;
};

// True once `p` holds something; false after a minute.
bool wait_until_written(const fs::path &p)
{
	for (int i = 0; i < 6000; ++i) {
		std::error_code ec;
		if (fs::file_size(p, ec) > 0 && !ec)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return false;
}

// What the program reads before it writes the lines of it in one piece.
constexpr std::size_t PROGRAM_BLOCK = 256 * 1024;

// The input, a FIFO, is fed one block and then held: the run waits midway through its
// listing of `data`.
bool start_held_run(live_program &p, const std::string &names, fed_input &input,
		    const std::string &data, const fs::path &output)
{
	type_into(p, names);
	return input.feed(data.substr(0, PROGRAM_BLOCK)) && wait_until_written(output);
}

// A second run into an output that a run is still writing (a job
// restarted while the first still runs) would leave neither listing whole:
// the output is locked, and the second run is refused it and asked again.
// The first run's listing stays whole; reading it meanwhile is not kept off.
TEST_F(E2eNoLossTest, ASecondRunIntoAnOutputBeingWrittenIsRefused)
{
	use_input(1 << 20, 13);
	fed_input fifo(work / "in.pipe");
	live_program first;
	fs::create_directory(root / "first");
	ASSERT_TRUE(start(first, root / "first"));
	ASSERT_TRUE(start_held_run(first, "in.pipe out.txt\n", fifo, data, work / "out.txt"));
	EXPECT_FALSE(read_file(work / "out.txt").empty());

	expect_complete(run("in.bin out.txt other.txt"), IN + OUT + ERR + OUT, "other.txt");

	EXPECT_TRUE(fifo.feed(data.substr(PROGRAM_BLOCK)));
	fifo.end();
	expect_complete(finish_program(first), IN + OUT);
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
		ASSERT_TRUE(start(p, root));
		ASSERT_TRUE(start_held_run(p, std::string("in.pipe ") + c.output + "\n", fifo, data,
					   work / c.output));
		fs::remove_all(work / c.removed);
		EXPECT_TRUE(fifo.feed(data.substr(PROGRAM_BLOCK)));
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
