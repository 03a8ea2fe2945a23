// bytepack-listing from end to end: the listing of any path into any
// path, each refusal and failure in one line with every file kept, the
// signals that end a run midway, a killed run's pending file, the call itself.
#include <chrono>
#include <csignal>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "console_texts.h"
#include "fed_input.h"
#include "core/writer.h"
#include "mounts.h"
#include "listing_program_test.h"

namespace fs = std::filesystem;

namespace {

struct path_case {
	const char *what;
	std::string input, output;
	bool after_dashes = false; // names that begin with '-'
	bool link = false;         // the output a symbolic link to old.txt
};

// Names of any length, with blanks, beyond ASCII, beginning with '-'; an
// existing output is replaced, a missing one made. A last part of 242 to
// 255 bytes leaves no room for the pending file's usual name beside it, and
// it takes a shorter one. A symbolic link is followed, as cp and the
// dialogue follow it: the link stays, and its target holds the listing.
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
		if (c.link && testing_windows_build())
			continue; // Wine shows a symbolic link as the file it leads to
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
			EXPECT_TRUE(fs::is_symlink(work / c.output));
			EXPECT_EQ(read_file(work / "old.txt"), read_file(work / c.output));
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
	bool words_alike = false; // the same words from a Windows build
};

// Each failure in one line with status 1: no listing, no pending file left, an
// existing output as it was.
TEST_F(E2eListingTest, FailuresSayWhatAndWhyInOneLine)
{
	fs::create_directory(work / "sub");
	write_file(work / "out.txt", "an old listing");
	const failure_case cases[] = {
		{"a missing input", {"missing.bin", "out.txt"}, "open input 'missing.bin'", "No such file or directory",
		 nullptr},
		{"a folder as the input", {"sub", "out.txt"}, "open input 'sub'", "Is a directory", nullptr, true},
		{"an input that cannot be read", {"/proc/self/mem", "out.txt"}, "read input '/proc/self/mem'",
		 "Input/output error", "/proc/self/mem"},
		{"a missing output folder", {"in.bin", "nodir/out.txt"}, "write output 'nodir/out.txt'",
		 "No such file or directory", nullptr},
		{"a full device", {"in.bin", "/dev/full"}, "write output '/dev/full'", "No space left on device",
		 "/dev/full"},
		{"a file named as a folder", {"in.bin", "out.txt/"}, "write output 'out.txt/'", "Not a directory",
		 nullptr},
		{"a missing folder named as one", {"in.bin", "nodir/"}, "write output 'nodir/'", "Not a directory",
		 nullptr},
		{"a folder", {"in.bin", "sub/"}, "write output 'sub/'", "Is a directory", nullptr},
	};
	std::string missing;
	for (const auto &c : cases) {
		if (c.needs && !fs::exists(c.needs)) {
			missing += std::string(" ") + c.needs;
			continue;
		}
		SCOPED_TRACE(c.what);
		const auto before = tree();
		expect_failed(list(c.args), c.line, c.reason, before, c.words_alike);
	}

	// The disk fills midway: the pending file goes, the old listing stays.
	run_options limited;
	limited.file_size_limit = 100000;
	use_input(3 << 20, 23);
	const auto before = tree();
	expect_failed(list({"in.bin", "out.txt"}, limited), "write output 'out.txt'", "File too large", before);
	if (!missing.empty())
		GTEST_SKIP() << "this host has no" << missing;
}

// A folder on a file system mounted read-only takes no pending file.
TEST_F(E2eListingTest, AReadOnlyOutputFolderIsAFailure)
{
	mounts m;
	if (!m.mount("tmpfs", work / "ro", "size=1m") || !m.remount_read_only(work / "ro"))
		GTEST_SKIP() << m.why;
	const auto before = tree();
	expect_failed(list({"in.bin", "ro/out.txt"}), "write output 'ro/out.txt'", "Read-only file system", before);
}

// An interrupt or a termination midway ends the run as it would any
// program, and takes its pending file with it: the old listing stays, and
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
		EXPECT_EQ(tree(), (std::map<std::string, std::string>{{"in.bin", data},
								       {"out.txt", "an old listing"},
								       {STRANGER, "the user's notes"},
								       {USER_LISTING, "0x0001,\r\n"}}));
	}
}

// What a killed run left beside its output goes with the next run into
// that output, and with nothing else: a run into another output leaves
// it, and the pending file of a run still listing is never taken.
TEST_F(E2eListingTest, AKilledRunsPendingFileGoesWithTheNextRunIntoItsOutput)
{
	use_input(1 << 20, 25);
	const std::string killed = pending_file_of("killed.txt"), held_file = pending_file_of("held.txt");
	write_file(work / killed, "0x1234,\r\n0x56");
	fed_input fifo(work / "in.pipe");
	live_program held;
	ASSERT_TRUE(start_held(held, LISTING_PROGRAM, fifo, "held.txt", root));

	expect_listed(list({"in.bin", "out.txt"}), "out.txt", {killed, held_file});
	EXPECT_EQ(read_file(work / killed), "0x1234,\r\n0x56");
	expect_listed(list({"in.bin", "killed.txt"}), "killed.txt", {held_file});
	EXPECT_FALSE(fs::exists(work / killed));

	EXPECT_TRUE(fs::exists(work / held_file));
	EXPECT_TRUE(fifo.feed(data.substr(LISTING_BLOCK)));
	fifo.end();
	const run_result r = finish_program(held);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_TRUE(same_bytes(read_file(work / "held.txt"), reference_listing(data)));
	EXPECT_FALSE(fs::exists(work / held_file));
}

struct unusable_name_case {
	const char *what;
	std::string input;
	void (*make)(const fs::path &folder, const fs::path &pending);
	machine_need need;
	bool as_nobody; // the run is another user's than the pending name's
};

// The pending file's own name beside "a.txt" taken by something no run may
// remove: a folder, a symbolic link, the input itself, a file on a file
// system whose locks fail (no run can tell that it is not held), another
// user's file in a sticky folder, a FIFO, a socket. It is kept as it is,
// and the output is listed all the same, through a pending file of another
// name or, when missing, made by the run itself; nothing else is left
// beside it.
TEST_F(E2eListingTest, APendingNameThatCannotBeUsedNeverBlocksTheOutput)
{
	fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
	const unusable_name_case cases[] = {
		{"a folder", "in.bin", [](const fs::path &, const fs::path &p) {
			 fs::create_directory(p);
			 write_file(p / "kept", "kept");
		 }, NEEDS_NOTHING, false},
		{"a symbolic link", "in.bin", [](const fs::path &d, const fs::path &p) {
			 write_file(d / "target.txt", "the link's target");
			 fs::create_symlink("target.txt", p);
		 }, NEEDS_NATIVE, false},
		{"the input itself", pending_file_of("a.txt"), [](const fs::path &, const fs::path &) {}, NEEDS_NOTHING,
		 false},
		{"a file on a file system without locks", "in.bin",
		 [](const fs::path &, const fs::path &p) { write_file(p, "0x12"); }, NEEDS_NO_LOCKS, false},
		{"another user's file in a sticky folder", "in.bin", [](const fs::path &d, const fs::path &p) {
			 write_file(p, "0x12");
			 ASSERT_EQ(chown(p.c_str(), 1234, 1234), 0);
			 fs::permissions(d, fs::perms::all | fs::perms::sticky_bit);
		 }, NEEDS_ROOT, true},
		{"a FIFO", "in.bin", [](const fs::path &, const fs::path &p) {
			 ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
		 }, NEEDS_NATIVE, false},
		{"a socket", "in.bin", [](const fs::path &d, const fs::path &p) {
			 // Bound by a name from its folder: a socket's path is short.
			 const int s = socket(AF_UNIX, SOCK_STREAM, 0);
			 ASSERT_GE(s, 0);
			 sockaddr_un where{};
			 where.sun_family = AF_UNIX;
			 const std::string name = (d.filename() / p.filename()).string();
			 std::snprintf(where.sun_path, sizeof where.sun_path, "%s", name.c_str());
			 const fs::path was = fs::current_path();
			 fs::current_path(d.parent_path());
			 const int bound = bind(s, reinterpret_cast<sockaddr *>(&where), sizeof where);
			 fs::current_path(was);
			 close(s);
			 ASSERT_EQ(bound, 0);
		 }, NEEDS_NATIVE, false},
	};
	std::string skipped;
	for (const auto &c : cases) {
		if (!fresh_folder_for(c.what, c.need, c.as_nobody, skipped))
			continue;
		SCOPED_TRACE(c.what);
		const fs::path folder = work / "sub";
		write_file(folder / c.input, data);
		c.make(folder, folder / pending_file_of("a.txt"));
		const auto before = tree_of(folder);
		run_options opt;
		opt.as_nobody = c.as_nobody;
		if (c.need == NEEDS_NO_LOCKS) {
#ifdef BYTEPACK_FAULTS
			opt.environment = {"LD_PRELOAD=" BYTEPACK_FAULTS, "BYTEPACK_FAULT=no-locks"};
#endif
		}
		const run_result r = list({"sub/" + c.input, "sub/a.txt"}, opt);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.err, "");
		auto after = before;
		after["a.txt"] = reference_listing(data);
		EXPECT_EQ(tree_of(folder), after);
	}
	if (!skipped.empty())
		GTEST_SKIP() << "not tried" << skipped;
}

struct in_place_case {
	const char *what;
	bool (*make)(const fs::path &folder, mounts &m); // false, with m.why, where it cannot be made
	machine_need need;
	bool as_nobody;
};

// Where the folder takes no pending file or the output cannot be renamed onto,
// it is written in place, as cp, the shell's > and the dialogue write it:
// a writable output in a folder its user may not add to, another user's
// writable file in a sticky folder, a file mounted over the output.
TEST_F(E2eListingTest, AnOutputThatCannotBeReplacedIsWrittenInPlace)
{
	fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
	const in_place_case cases[] = {
		{"a folder that takes no pending file", [](const fs::path &d, mounts &) {
			 fs::permissions(d / "out.txt", fs::perms::all);
			 fs::permissions(d, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
						    fs::perms::others_read | fs::perms::others_exec);
			 return true;
		 }, NEEDS_ROOT, true},
		{"another user's file in a sticky folder", [](const fs::path &d, mounts &) {
			 fs::permissions(d / "out.txt", fs::perms::all);
			 fs::permissions(d, fs::perms::all | fs::perms::sticky_bit);
			 return chown((d / "out.txt").c_str(), 1234, 1234) == 0;
		 }, NEEDS_ROOT, true},
		{"a file mounted over it", [](const fs::path &d, mounts &m) {
			 write_file(d / "mounted.txt", "another old listing");
			 return m.bind(d / "mounted.txt", d / "out.txt");
		 }, NEEDS_NATIVE_ROOT, false},
	};
	std::string skipped;
	for (const auto &c : cases) {
		if (!fresh_folder_for(c.what, c.need, c.as_nobody, skipped))
			continue;
		SCOPED_TRACE(c.what);
		const fs::path folder = work / "sub";
		write_file(folder / "out.txt", "an old listing");
		mounts m;
		if (!c.make(folder, m)) {
			skipped += std::string("; ") + c.what + ": " + m.why;
			continue;
		}
		run_options opt;
		opt.as_nobody = c.as_nobody;
		const run_result r = list({"in.bin", "sub/out.txt"}, opt);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.err, "");
		EXPECT_TRUE(same_bytes(read_file(folder / "out.txt"), reference_listing(data)));
		for (const std::string &name : files_in(folder))
			EXPECT_EQ(name.find(PENDING_SUFFIX), std::string::npos) << name;
	}
	if (!skipped.empty())
		GTEST_SKIP() << "not tried" << skipped;
}

struct stream_case {
	const char *what;
	std::vector<std::string> args;
	run_options opt;
	std::string line; // the one line on standard error after "cannot ", or "" for a listing into out.txt
	bool closes;      // closes a standard descriptor, which Wine takes for its own
};

run_options with(void (*set)(run_options &))
{
	run_options opt;
	set(opt);
	return opt;
}

// The standard streams: one closed and unused is no error; "-" on a closed
// one, or one that fails, is one line naming that stream; an empty output
// name names no file.
TEST_F(E2eListingTest, StandardStreamsAndTheirFailures)
{
	const stream_case cases[] = {
		{"standard output closed, the listing into a file", {"in.bin", "out.txt"},
		 with([](run_options &o) { o.close_stdout = true; }), "", true},
		{"'-' with standard input closed", {"-", "out.txt"},
		 with([](run_options &o) { o.close_stdin = true; }),
		 "read standard input: Bad file descriptor", true},
		{"'-' with standard output closed", {"in.bin", "-"},
		 with([](run_options &o) { o.close_stdout = true; }),
		 "write standard output: Bad file descriptor", true},
		{"'-' on a full device", {"in.bin", "-"},
		 with([](run_options &o) { o.stdout_path = "/dev/full"; }),
		 "write standard output: No space left on device", false},
		{"'-' on a pipe without a reader", {"in.bin", "-"},
		 with([](run_options &o) { o.stdout_broken_pipe = true; }), "write standard output: Broken pipe",
		 false},
		{"an empty output name", {"in.bin", ""}, run_options{}, "write output '': No such file or directory",
		 false},
	};
	for (const auto &c : cases) {
		if ((c.closes && testing_windows_build()) || (c.opt.stdout_path == "/dev/full" && !fs::exists("/dev/full")))
			continue;
		SCOPED_TRACE(c.what);
		fs::remove(work / "out.txt");
		if (c.line.empty()) {
			expect_listed(list(c.args, c.opt), "out.txt");
			continue;
		}
		const auto before = tree();
		const std::string because = c.line.substr(c.line.find(": ") + 2);
		expect_failed(list(c.args, c.opt), c.line.substr(0, c.line.find(": ")), because, before);
	}
}

// Many runs at once, each into an output of its own in one folder, as a
// parallel build makes them: 32 shells of 200 runs each. None is refused,
// none sees another's file.
TEST_F(E2eListingTest, RunsIntoOneFolderNeverHoldEachOtherOff)
{
	if (testing_windows_build())
		GTEST_SKIP() << "thousands of runs take too long under Wine";
#ifdef BYTEPACK_EMULATOR
	GTEST_SKIP() << "thousands of runs take too long through an emulator; how runs share a folder is "
			"the same on every CPU";
#endif
	constexpr int workers = 32, runs = 200;
	const std::string loop = "w=$1; shift; i=0; while [ $i -lt " + std::to_string(runs) +
				 " ]; do \"$@\" in.bin \"out-$w-$i.txt\" || echo \"out-$w-$i.txt: status $?\" >&2; "
				 "i=$((i + 1)); done";
	std::vector<pid_t> shells;
	for (int w = 0; w < workers; ++w) {
		std::vector<std::string> cmd = {"/bin/sh", "-c", loop, "sh", std::to_string(w)};
		const std::vector<std::string> program = program_command({}, LISTING_PROGRAM);
		cmd.insert(cmd.end(), program.begin(), program.end());
		std::vector<char *> argv = argv_of(cmd);
		const std::string errors = (root / ("worker" + std::to_string(w))).string();
		const pid_t pid = fork();
		if (pid == 0) {
			const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			if (fd < 0 || dup2(fd, 2) < 0)
				_exit(126);
			exec_program(work, argv);
		}
		ASSERT_GT(pid, 0);
		shells.push_back(pid);
	}
	for (const pid_t pid : shells)
		EXPECT_EQ(wait_exit(pid, std::chrono::seconds(600)), 0);
	for (int w = 0; w < workers; ++w)
		EXPECT_EQ(read_file(root / ("worker" + std::to_string(w))), "");
	EXPECT_EQ(files_in(work).size(), 3u + workers * runs);
}

// A signal at the moment the run's pending file appears, before it holds a
// line: that file never stays, and the output is the old listing or the
// new one.
TEST_F(E2eListingTest, ASignalAsThePendingFileAppearsLeavesNoFileBehind)
{
	if (testing_windows_build())
		GTEST_SKIP() << "under Wine a signal ends Wine itself, before the program's console handler "
				"runs";
	std::vector<std::string> cmd = program_command({}, LISTING_PROGRAM);
	cmd.insert(cmd.end(), {"in.bin", "out.txt"});
	std::vector<char *> argv = argv_of(cmd);
	const std::string pending = (work / pending_file_of("out.txt")).string();
	for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
		SCOPED_TRACE(sig);
		for (int i = 0; i < 100; ++i) {
			write_file(work / "out.txt", "an old listing");
			const pid_t pid = fork();
			if (pid == 0) {
				std::signal(SIGPIPE, SIG_DFL);
				exec_program(work, argv);
			}
			ASSERT_GT(pid, 0);
			// As soon as the pending file is there, or a second later.
			const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
			struct stat st;
			while (lstat(pending.c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline) {
			}
			signal_child(pid, sig);
			const int status = wait_exit(pid, std::chrono::seconds(60));
			ASSERT_TRUE(status == 0 || status == 128 + sig) << status;
			const std::string out = read_file(work / "out.txt");
			ASSERT_TRUE(out == "an old listing" || out == reference_listing(data));
			ASSERT_EQ(files_in(work), (std::set<std::string>{"in.bin", "out.txt", STRANGER, USER_LISTING}));
		}
	}
}

struct call_case {
	const char *what;
	std::vector<std::string> args;
	int status;
	std::string out, err;
};


// A wrong call says in one line what is wrong, then how to call, with
// status 2; --help (or -h) and --version answer on standard output.
TEST_F(E2eListingTest, TheCallItself)
{
	const call_case cases[] = {
		{"no names", {}, 2, "", wrong_call("missing INPUT and OUTPUT")},
		{"one name", {"in.bin"}, 2, "", wrong_call("missing OUTPUT")},
		{"three names", {"in.bin", "a.txt", "b.txt"}, 2, "", wrong_call("one name too many: 'b.txt'")},
		{"an unknown option", {"-x", "in.bin", "out.txt"}, 2, "", wrong_call("unknown option '-x'")},
		{"an option after --", {"--", "--lf", "in.bin", "out.txt"}, 2, "", wrong_call("one name too many: 'out.txt'")},
		{"--bare with --declare", {"--bare", "--declare", "const uint16_t t[]", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--bare and --declare cannot be given together")},
		{"--declare without its declaration", {"in.bin", "out.txt", "--declare"}, 2, "",
		 wrong_call("option '--declare' needs a declaration")},
		{"--declare twice", {"--declare=const uint16_t a[]", "--declare", "const uint16_t b[]", "in.bin", "out.txt"},
		 2, "", wrong_call("option '--declare' given twice")},
		{"a declaration with a brace", {"--declare", "const uint16_t t[] = {", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare 'const uint16_t t[] = {': it must hold no '{', '}' or ';'")},
		{"a declaration with a semicolon", {"--declare=int a; int b[]", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare 'int a; int b[]': it must hold no '{', '}' or ';'")},
		{"a declaration of two lines", {"--declare", "const uint16_t\nt[]", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare 'const uint16_t\\x0at[]': it must be one line")},
		{"an empty declaration", {"--declare", "", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare '': it must not be empty")},
		{"a blank declaration", {"--declare", " \t ", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare ' \\x09 ': it must not be empty")},
		{"a declaration ending in a comment", {"--declare", "const uint16_t t[] // the table", "in.bin", "out.txt"},
		 2, "", wrong_call("--declare 'const uint16_t t[] // the table': it must hold no comment ('//' or '/*')")},
		{"a declaration opening a comment", {"--declare", "const uint16_t t[] /* the table", "in.bin", "out.txt"},
		 2, "", wrong_call("--declare 'const uint16_t t[] /* the table': it must hold no comment ('//' or '/*')")},
		{"a preprocessor line", {"--declare", "#pragma once", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare '#pragma once': it must be no preprocessor line ('#' first)")},
		{"a declaration ending in a backslash", {"--declare", "const uint16_t t[] \\", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare 'const uint16_t t[] \\': it must hold no '\\'")},
		{"a declaration of other bytes than ASCII", {"--declare", "const uint16_t t\xc3\xa9[]", "in.bin", "out.txt"},
		 2, "", wrong_call("--declare 'const uint16_t t\xc3\xa9[]': it must be ASCII text")},
		{"a declaration with a string left open",
		 {"--declare", "__attribute__((section(\".tables))) const uint16_t t[]", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare '__attribute__((section(\".tables))) const uint16_t t[]': it must close every "
			    "string it opens")},
		{"a preprocessor line after a blank", {"--declare", " #define t", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare ' #define t': it must be no preprocessor line ('#' first)")},
		{"a declaration with three quotes",
		 {"--declare", "__attribute__((section(\".a\" \".b))) const uint16_t t[]", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare '__attribute__((section(\".a\" \".b))) const uint16_t t[]': it must close every "
			    "string it opens")},
		{"a character literal left open", {"--declare", "const uint16_t t[sizeof '\"]", "in.bin", "out.txt"}, 2,
		 "", wrong_call("--declare 'const uint16_t t[sizeof '\"]': it must close every character literal it opens")},
		{"a preprocessor line in a trigraph", {"--declare", "?\?=define X", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare '?\?=define X': it must hold no trigraph (two '?' in a row)")},
		{"a preprocessor line in a digraph", {"--declare", "%:define t_words 3", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare '%:define t_words 3': it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')")},
		{"a function's body in digraphs",
		 {"--declare",
		  "__attribute__((constructor)) static void f(void) <% if (__builtin_puts(\"injected\")) <% %> %> const "
		  "uint16_t t[]",
		  "in.bin", "out.txt"},
		 2, "",
		 wrong_call("--declare '__attribute__((constructor)) static void f(void) <% if (__builtin_puts(\"injected\")) "
			    "<% %> %> const uint16_t t[]': it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')")},
		{"an open bound in digraphs", {"--declare", "const uint16_t t<::>", "--string", "in.bin", "out.txt"}, 2, "",
		 wrong_call("--declare 'const uint16_t t<::>': it must hold no digraph ('<%', '%>', '%:', '<:' or ':>')")},
		{"an unknown option with a line end and an escape", {"-x\n\x1b[2J", "in.bin", "out.txt"}, 2, "",
		 wrong_call("unknown option '-x\\x0a\\x1b[2J'")},
		{"one name too many with an escape", {"in.bin", "a.txt", "b\x1b[1m.txt"}, 2, "",
		 wrong_call("one name too many: 'b\\x1b[1m.txt'")},
		{"--string without --declare", {"--string", "in.bin", "out.txt"}, 2, "",
		 wrong_call("option '--string' needs --declare DECL")},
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
	for (const std::string option : {"--help", "-h"}) {
		SCOPED_TRACE(option);
		const run_result help = list({option});
		EXPECT_EQ(help.status, 0);
		EXPECT_EQ(help.out.rfind(console(USAGE), 0), 0u);
		for (const char *listed :
		     {"--big-endian", "--even", "--lf", "--bare", "--declare DECL", "--string", "--version"})
			EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
	}
}

} // namespace
