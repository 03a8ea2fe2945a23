// bytepack-listing's output as cp would leave it: refused where the
// dialogue refuses it, its permissions, owner, attributes and other names
// kept, written in place where nothing can be made or replaced beside it,
// at every path the system takes; its pending file its own, found by what
// it is, gone at every ending signal; two runs into one output kept apart
// by nothing but each other.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "listing_program_test.h"
#include "mounts.h"
#include "platform/signals.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;

// True when the regular file `p` begins with `start`.
bool begins_with(const fs::path &p, const std::string &start)
{
	std::string got(start.size(), '\0');
	const int fd = open(p.c_str(), O_RDONLY | O_NONBLOCK);
	struct stat st;
	const bool regular = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
	const bool read_whole = regular && read(fd, &got[0], got.size()) == static_cast<ssize_t>(got.size());
	if (fd >= 0)
		close(fd);
	return read_whole && got == start;
}

class E2eOutputTest : public E2eListingTest {
protected:
	// Runs `script` in /bin/sh in the folder, the listing program's
	// command after it as "$@"; its status.
	int run_shell(const std::string &script)
	{
		std::vector<std::string> cmd = {"/bin/sh", "-c", script, "sh"};
		const std::vector<std::string> program = program_command({}, LISTING_PROGRAM);
		cmd.insert(cmd.end(), program.begin(), program.end());
		std::vector<char *> argv = argv_of(cmd);
		const pid_t pid = fork();
		if (pid == 0)
			exec_program(work, argv);
		if (pid < 0)
			return -1;
		return wait_exit(pid, std::chrono::seconds(120));
	}
	// Starts bytepack-listing from in.pipe into `output` and feeds it the
	// first block: true once a file of the folder begins with that block's
	// first line, wherever the run writes it.
	bool start_writing(live_program &p, fed_input &fifo, const std::string &output)
	{
		run_options opt;
		opt.program = LISTING_PROGRAM;
		opt.args = {"in.pipe", output};
		// Its standard error apart from the other runs'.
		fs::create_directories(root / "held");
		if (!start(p, root / "held", opt) || !fifo.feed(data.substr(0, LISTING_BLOCK)))
			return false;
		const std::string first = reference_listing(data.substr(0, 2));
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		while (std::chrono::steady_clock::now() < deadline) {
			for (const std::string &name : files_in(work))
				if (name != "in.bin" && begins_with(work / name, first))
					return true;
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
		return false;
	}
	// The folder's tree is `expected`: its names, then each file's bytes,
	// compared without a diff of whole listings.
	static void expect_tree(const fs::path &folder, const std::map<std::string, std::string> &expected)
	{
		const auto actual = tree_of(folder);
		std::set<std::string> names, expected_names;
		for (const auto &entry : actual)
			names.insert(entry.first);
		for (const auto &entry : expected)
			expected_names.insert(entry.first);
		EXPECT_EQ(names, expected_names);
		for (const auto &[name, bytes] : expected) {
			const auto found = actual.find(name);
			EXPECT_TRUE(found == actual.end() || same_bytes(found->second, bytes)) << name;
		}
	}
	// Feeds the rest and waits for the end of a run started so.
	run_result finish_writing(live_program &p, fed_input &fifo)
	{
		fifo.feed(data.substr(LISTING_BLOCK));
		fifo.end();
		return finish_program(p);
	}
};

struct refused_case {
	const char *what;
	void (*make)(const fs::path &folder);
	std::string reason;
	machine_need need;
	bool as_nobody;
};

// Where the dialogue could not open an output for writing, it is refused
// and kept, never replaced: a file the caller may not write, a symbolic
// link that leads nowhere (nothing is made where it points).
TEST_F(E2eOutputTest, AnOutputTheDialogueCannotOpenIsRefused)
{
	fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
	const refused_case cases[] = {
		{"its own read-only file, as another user", [](const fs::path &d) {
			 fs::permissions(d, fs::perms::all);
			 fs::permissions(d / "out.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
			 ASSERT_EQ(chown((d / "out.txt").c_str(), NOBODY, NOBODY), 0);
		 }, "Permission denied", NEEDS_ROOT, true},
		{"another user's file in a folder the caller may write", [](const fs::path &d) {
			 fs::permissions(d, fs::perms::all);
		 }, "Permission denied", NEEDS_ROOT, true},
		{"a symbolic link that leads nowhere", [](const fs::path &d) {
			 fs::remove(d / "out.txt");
			 fs::create_symlink("nowhere.txt", d / "out.txt");
		 }, "it is a symbolic link that leads nowhere", NEEDS_NATIVE, false},
	};
	std::string skipped;
	for (const auto &c : cases) {
		if (!fresh_folder_for(c.what, c.need, c.as_nobody, skipped))
			continue;
		SCOPED_TRACE(c.what);
		write_file(work / "sub" / "out.txt", "an old listing");
		c.make(work / "sub");
		const auto before = tree();
		run_options opt;
		opt.as_nobody = c.as_nobody;
		expect_failed(list({"in.bin", "sub/out.txt"}, opt), "write output 'sub/out.txt'", c.reason, before);
	}
	if (!skipped.empty())
		GTEST_SKIP() << "not tried" << skipped;
}

// The dialogue refuses the dangling link as every other output it cannot
// open, and takes the next name.
TEST_F(E2eOutputTest, TheDialogueRefusesASymbolicLinkThatLeadsNowhere)
{
	if (!lacks(NEEDS_NATIVE, false).empty())
		GTEST_SKIP() << lacks(NEEDS_NATIVE, false);
	fs::create_symlink("nowhere.txt", work / "link.txt");
	const run_result r = run("in.bin link.txt out.txt\n");
	expect_complete(r, IN + OUT + ERR + OUT);
	EXPECT_FALSE(fs::exists(work / "nowhere.txt"));
	EXPECT_TRUE(fs::is_symlink(work / "link.txt"));
}

// Which file holds the listing afterwards: the output's own, written in
// place, or a new one renamed onto its name.
enum kept_file { EITHER_FILE, THE_SAME_FILE, A_NEW_FILE };

struct kept_case {
	const char *what;
	// Makes sub/out.txt what the row keeps; false (and why) where the
	// machine cannot.
	bool (*make)(const fs::path &out, std::string &why);
	// Whether the listing at sub/out.txt kept it.
	void (*check)(const fs::path &folder);
	machine_need need;
	bool as_nobody = false;       // the run is the user nobody's
	const char *fault = nullptr;  // BYTEPACK_FAULT for the run, as faults.cpp names them
	kept_file file = EITHER_FILE; // by its inode number before and after
};

// The identity of the file at `p` (not following a link); 0 where there
// is none.
ino_t inode_of(const fs::path &p)
{
	struct stat st;
	return lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Puts BYTEPACK_FAULT=`fault` into a run of the program, through the
// faults library loaded before the C library; false, and why, where no
// fault can go into the program under test.
bool with_fault(run_options &opt, const char *fault, std::string &why)
{
#ifdef BYTEPACK_FAULTS
	if (!testing_windows_build()) {
		opt.environment = {"LD_PRELOAD=" BYTEPACK_FAULTS, std::string("BYTEPACK_FAULT=") + fault};
		return true;
	}
	why = "the faults go into the C library's calls of a Linux program, which a Windows program does not make";
#else
	(void)opt;
	(void)fault;
	why = "no way to put faults into the program here (Linux's loader, natively)";
#endif
	return false;
}

// Gives `out` the owner `uid`, the group `gid`, then `mode`: its set-ID
// bits last, since a change of owner clears them. False, and why, where the
// build under test sees no such settings.
bool owned_with_mode(const fs::path &out, uid_t uid, gid_t gid, mode_t mode, std::string &why)
{
	why = "Windows has no such permissions: Wine gives a new file its own";
	if (testing_windows_build())
		return false;
	return chown(out.c_str(), uid, gid) == 0 && chmod(out.c_str(), mode) == 0;
}

// The output in `folder` has that owner, group and mode.
void expect_owned_with_mode(const fs::path &folder, uid_t uid, gid_t gid, mode_t mode)
{
	struct stat st;
	ASSERT_EQ(stat((folder / "out.txt").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, mode) << "mode " << std::oct << (st.st_mode & 07777);
	EXPECT_EQ(st.st_uid, uid);
	EXPECT_EQ(st.st_gid, gid);
}

// What a rename would take from a replaced output is kept, as cp keeps
// it: its permissions, never wider, the set-user-ID and set-group-ID bits
// among them; its owner and group; its extended attributes; its other
// names, which see the new listing too. Where a new file cannot take
// them (an owner the run may not give, an attribute refused), the output
// is written in place, its own file, and keeps them so.
TEST_F(E2eOutputTest, AReplacedOutputKeepsWhatCpKeeps)
{
	// The user nobody's runs reach the folder.
	fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
	const kept_case cases[] = {
		{"permissions narrower than the umask's", [](const fs::path &out, std::string &why) {
			 why = "Windows has no such permissions: Wine gives a new file its own";
			 if (testing_windows_build())
				 return false;
			 fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
			 return true;
		 }, [](const fs::path &d) {
			 EXPECT_EQ(fs::status(d / "out.txt").permissions() & fs::perms::all,
				   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
		 }, NEEDS_NOTHING},
		{"another user's file, replaced by root", [](const fs::path &out, std::string &why) {
			 why = "a Windows program gives a new file its folder's inherited access, and Wine the user's";
			 if (testing_windows_build())
				 return false;
			 return chown(out.c_str(), NOBODY, NOBODY) == 0;
		 }, [](const fs::path &d) {
			 struct stat st;
			 ASSERT_EQ(stat((d / "out.txt").c_str(), &st), 0);
			 EXPECT_EQ(st.st_uid, NOBODY);
			 EXPECT_EQ(st.st_gid, NOBODY);
		 }, NEEDS_ROOT},
		{"an extended attribute", [](const fs::path &out, std::string &why) {
			 why = "a Windows program sees no extended attribute of Linux's";
			 if (testing_windows_build())
				 return false;
			 if (setxattr(out.c_str(), "user.origin", "radio", 5, 0) == 0)
				 return true;
			 why = "this file system takes no extended attribute of the user's";
			 return false;
		 }, [](const fs::path &d) {
			 char value[16] = {};
			 EXPECT_EQ(getxattr((d / "out.txt").c_str(), "user.origin", value, sizeof value), 5);
			 EXPECT_STREQ(value, "radio");
		 }, NEEDS_NOTHING},
		{"another name of the file", [](const fs::path &out, std::string &) {
			 fs::create_hard_link(out, out.parent_path() / "other.txt");
			 return true;
		 }, [](const fs::path &d) {
			 EXPECT_TRUE(fs::equivalent(d / "out.txt", d / "other.txt"));
			 EXPECT_EQ(read_file(d / "other.txt"), read_file(d / "out.txt"));
		 }, NEEDS_NOTHING},
		{"the set-user-ID and set-group-ID bits, replaced by root", [](const fs::path &out, std::string &why) {
			 why = "Windows has no such permissions: Wine gives a new file its own";
			 if (testing_windows_build())
				 return false;
			 return chmod(out.c_str(), 06750) == 0;
		 }, [](const fs::path &d) {
			 struct stat st;
			 ASSERT_EQ(stat((d / "out.txt").c_str(), &st), 0);
			 EXPECT_EQ(st.st_mode & 07777, 06750u) << "mode " << std::oct << (st.st_mode & 07777);
			 EXPECT_EQ(st.st_uid, 0u);
		 }, NEEDS_ROOT, false, nullptr, A_NEW_FILE},
		{"the set-ID bits of another user's file of another group, replaced by root",
		 [](const fs::path &out, std::string &why) { return owned_with_mode(out, NOBODY, NOBODY, 06750, why); },
		 [](const fs::path &d) { expect_owned_with_mode(d, NOBODY, NOBODY, 06750); }, NEEDS_ROOT, false, nullptr,
		 A_NEW_FILE},
		{"the same, root's file of another group",
		 [](const fs::path &out, std::string &why) { return owned_with_mode(out, 0, 1234, 06750, why); },
		 [](const fs::path &d) { expect_owned_with_mode(d, 0, 1234, 06750); }, NEEDS_ROOT, false, nullptr,
		 A_NEW_FILE},
		{"the set-user-ID bit alone, another user's file of root's group",
		 [](const fs::path &out, std::string &why) { return owned_with_mode(out, NOBODY, 0, 04640, why); },
		 [](const fs::path &d) { expect_owned_with_mode(d, NOBODY, 0, 04640); }, NEEDS_ROOT, false, nullptr,
		 A_NEW_FILE},
		{"root's file of another group, replaced by root", [](const fs::path &out, std::string &why) {
			 why = "a Windows program gives a new file its folder's inherited access, and Wine the user's";
			 if (testing_windows_build())
				 return false;
			 return chown(out.c_str(), 0, 1234) == 0;
		 }, [](const fs::path &d) {
			 struct stat st;
			 ASSERT_EQ(stat((d / "out.txt").c_str(), &st), 0);
			 EXPECT_EQ(st.st_uid, 0u);
			 EXPECT_EQ(st.st_gid, 1234u);
		 }, NEEDS_ROOT, false, nullptr, A_NEW_FILE},
		{"an owner the run cannot give, outside a sticky folder", [](const fs::path &out, std::string &) {
			 fs::permissions(out.parent_path(), fs::perms::all);
			 fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
						      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
			 return chown(out.c_str(), 1234, 1234) == 0;
		 }, [](const fs::path &d) {
			 struct stat st;
			 ASSERT_EQ(stat((d / "out.txt").c_str(), &st), 0);
			 EXPECT_EQ(st.st_uid, 1234u);
			 EXPECT_EQ(st.st_gid, 1234u);
			 EXPECT_EQ(st.st_mode & 07777, 0666u) << "mode " << std::oct << (st.st_mode & 07777);
		 }, NEEDS_ROOT, true, nullptr, THE_SAME_FILE},
		{"extended attributes the new file cannot take", [](const fs::path &out, std::string &why) {
			 why = "a Windows program sees no extended attribute of Linux's";
			 if (testing_windows_build())
				 return false;
			 if (setxattr(out.c_str(), "user.origin", "radio", 5, 0) == 0 &&
			     setxattr(out.c_str(), "user.board", "rev-b", 5, 0) == 0)
				 return true;
			 why = "this file system takes no extended attribute of the user's";
			 return false;
		 }, [](const fs::path &d) {
			 const std::string out = (d / "out.txt").string();
			 char value[16] = {};
			 EXPECT_EQ(getxattr(out.c_str(), "user.origin", value, sizeof value), 5);
			 EXPECT_STREQ(value, "radio");
			 char other[16] = {};
			 EXPECT_EQ(getxattr(out.c_str(), "user.board", other, sizeof other), 5);
			 EXPECT_STREQ(other, "rev-b");
		 }, NEEDS_NOTHING, false, "xattr-refused", THE_SAME_FILE},
	};
	std::string skipped;
	for (const auto &c : cases) {
		if (!fresh_folder_for(c.what, c.need, c.as_nobody, skipped))
			continue;
		run_options opt;
		opt.as_nobody = c.as_nobody;
		std::string why;
		if (c.fault && !with_fault(opt, c.fault, why)) {
			skipped += std::string("; ") + c.what + ": " + why;
			continue;
		}
		SCOPED_TRACE(c.what);
		const fs::path out = work / "sub" / "out.txt";
		write_file(out, "an old listing");
		if (!c.make(out, why)) {
			skipped += std::string("; ") + c.what + ": " + why;
			continue;
		}
		const ino_t before = inode_of(out);
		expect_listed(list({"in.bin", "sub/out.txt"}, opt), "sub/out.txt");
		c.check(work / "sub");
		if (c.file == THE_SAME_FILE) {
			EXPECT_EQ(inode_of(out), before) << "not written in place";
		} else if (c.file == A_NEW_FILE) {
			EXPECT_NE(inode_of(out), before) << "not replaced by a new file";
		}
	}
	if (!skipped.empty())
		GTEST_SKIP() << "not tried" << skipped;
}

// A POSIX access list as the system keeps it in an extended attribute:
// version 2, then each entry's tag, permissions and id, in the order of
// their tags. The owner's, a named user's, the group's, the mask and the
// others' entries.
std::string access_list(unsigned owner, unsigned user_id, unsigned user, unsigned group, unsigned mask,
			unsigned others)
{
	std::string bytes;
	auto put = [&bytes](std::uint32_t v, int size) {
		for (int i = 0; i < size; ++i)
			bytes += static_cast<char>(v >> (8 * i) & 0xff);
	};
	const std::uint32_t none = 0xffffffff;
	put(2, 4);
	const std::uint32_t entries[][3] = {
		{0x01, owner, none}, {0x02, user, user_id}, {0x04, group, none}, {0x10, mask, none}, {0x20, others, none}};
	for (const auto &e : entries) {
		put(e[0], 2);
		put(e[1], 2);
		put(e[2], 4);
	}
	return bytes;
}

// A program file's capabilities as the system keeps them: revision 2, the
// permitted and inheritable sets of two words each; here CAP_NET_RAW.
std::string net_raw_capability()
{
	const std::uint32_t words[] = {0x02000000, 1u << 13, 0, 0, 0};
	return std::string(reinterpret_cast<const char *>(words), sizeof words);
}

// The access of a replaced output is its own, exactly: in a folder whose
// default access list would let another user read a new file, the pending
// file's inherited list goes, and the output's permissions and lack of a
// list stay, so that the user who could not read it still cannot.
TEST_F(E2eOutputTest, AReplacedOutputKeepsItsOwnAccessExactly)
{
	if (testing_windows_build())
		GTEST_SKIP() << "a Windows program sees no POSIX access list";
	fs::create_directory(work / "sub");
	const fs::path out = work / "sub" / "out.txt";
	write_file(out, "an old listing");
	fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
	const std::string inherited = access_list(7, NOBODY, 4, 5, 7, 5);
	if (setxattr((work / "sub").c_str(), "system.posix_acl_default", inherited.data(), inherited.size(), 0) != 0)
		GTEST_SKIP() << "this file system takes no default access list: " << std::strerror(errno);
	expect_listed(list({"in.bin", "sub/out.txt"}), "sub/out.txt");
	EXPECT_LT(getxattr(out.c_str(), "system.posix_acl_access", nullptr, 0), 0);
	EXPECT_EQ(errno, ENODATA);
	EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
		  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

struct dropped_case {
	const char *what;
	// Gives the output what a write drops; false (and why) where the
	// machine cannot.
	bool (*make)(const fs::path &out, std::string &why);
	// Whether it is gone.
	void (*check)(const fs::path &out);
	bool as_nobody;
};

// What a write to the output drops, a listing drops too, as cp's
// truncate-and-write does for the same caller, on either way and whatever
// the input's length: the capabilities of a program file, for everyone;
// the set-user-ID bit, for a user who may not keep it.
TEST_F(E2eOutputTest, WhatAWriteDropsAListingDrops)
{
	if (testing_windows_build())
		GTEST_SKIP() << "a Windows program sees no capability or set-ID bit";
	fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
	const dropped_case cases[] = {
		{"a program file's capabilities, by root", [](const fs::path &out, std::string &why) {
			 const std::string capability = net_raw_capability();
			 if (setxattr(out.c_str(), "security.capability", capability.data(), capability.size(), 0) == 0)
				 return true;
			 why = std::string("this file system takes no capability: ") + std::strerror(errno);
			 return false;
		 }, [](const fs::path &out) {
			 EXPECT_LT(getxattr(out.c_str(), "security.capability", nullptr, 0), 0);
		 }, false},
		{"the set-user-ID bit of a user's own file, by that user", [](const fs::path &out, std::string &why) {
			 why = "cannot give the file to nobody";
			 if (chown(out.c_str(), NOBODY, NOBODY) != 0 || chown(out.parent_path().c_str(), NOBODY, NOBODY) != 0)
				 return false;
			 fs::permissions(out, fs::perms::set_uid | fs::perms::owner_all | fs::perms::group_read |
						      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
			 return true;
		 }, [](const fs::path &out) {
			 EXPECT_EQ(fs::status(out).permissions() & (fs::perms::all | fs::perms::set_uid),
				   fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
					   fs::perms::others_read | fs::perms::others_exec);
		 }, true},
	};
	std::string skipped;
	for (const auto &c : cases)
		for (const bool in_place : {false, true})
			for (const bool empty : {false, true}) {
				const std::string what = std::string(c.what) + (in_place ? ", in place" : ", renamed onto") +
							 (empty ? ", an empty input" : "");
				if (!fresh_folder_for(what.c_str(), NEEDS_ROOT, c.as_nobody, skipped))
					continue;
				SCOPED_TRACE(what);
				const fs::path out = work / "sub" / "out.txt";
				write_file(out, "an old listing");
				write_file(work / "sub" / "in.bin", empty ? "" : data);
				std::string why;
				if (!c.make(out, why)) {
					skipped += "; " + what + ": " + why;
					continue;
				}
				// Another name of the file keeps it from any rename.
				if (in_place)
					fs::create_hard_link(out, work / "sub" / "other.txt");
				run_options opt;
				opt.as_nobody = c.as_nobody;
				const run_result r = list({"sub/in.bin", "sub/out.txt"}, opt);
				EXPECT_EQ(r.status, 0);
				EXPECT_EQ(r.err, "");
				EXPECT_TRUE(same_bytes(read_file(out), reference_listing(empty ? "" : data)));
				c.check(out);
			}
	if (!skipped.empty())
		GTEST_SKIP() << "not tried" << skipped;
}

// An append-only folder takes new files but lets none be renamed or
// removed: an output there is written in place, a missing one made, and no
// pending file is ever left.
TEST_F(E2eOutputTest, AnAppendOnlyFolderIsWrittenInPlace)
{
	if (!lacks(NEEDS_NATIVE_ROOT, false).empty())
		GTEST_SKIP() << lacks(NEEDS_NATIVE_ROOT, false);
	fs::create_directory(work / "sub");
	write_file(work / "sub" / "old.txt", "an old listing");
	const std::string folder = (work / "sub").string();
	if (run_shell("chattr +a '" + folder + "' 2>/dev/null") != 0)
		GTEST_SKIP() << "chattr +a failed: no chattr here, or a file system without that flag";
	const run_result old_one = list({"in.bin", "sub/old.txt"});
	const run_result new_one = list({"in.bin", "sub/new.txt"});
	const std::set<std::string> left = files_in(work / "sub");
	ASSERT_EQ(run_shell("chattr -a '" + folder + "'"), 0);
	EXPECT_EQ(old_one.status, 0);
	EXPECT_EQ(old_one.err, "");
	EXPECT_EQ(new_one.status, 0);
	EXPECT_EQ(new_one.err, "");
	EXPECT_EQ(left, (std::set<std::string>{"old.txt", "new.txt"}));
	expect_listed(old_one, "sub/old.txt");
	expect_listed(new_one, "sub/new.txt");
}

// A signal while a run writes a missing output in an append-only folder,
// which lets the run's own file be emptied but not removed: it is left
// empty, as a failed run leaves it, never partly written.
TEST_F(E2eOutputTest, ASignalInAnAppendOnlyFolderLeavesTheOutputItMadeEmpty)
{
	if (!lacks(NEEDS_NATIVE_ROOT, false).empty())
		GTEST_SKIP() << lacks(NEEDS_NATIVE_ROOT, false);
	use_input(1 << 20, 40);
	const fs::path sub = work / "sub";
	fs::create_directory(sub);
	const std::string folder = sub.string();
	if (run_shell("chattr +a '" + folder + "' 2>/dev/null") != 0)
		GTEST_SKIP() << "chattr +a failed: no chattr here, or a file system without that flag";
	fed_input fifo(work / "in.pipe");
	live_program p;
	run_options opt;
	opt.program = LISTING_PROGRAM;
	opt.args = {"in.pipe", "sub/new.txt"};
	bool written = start(p, root, opt) && fifo.feed(data.substr(0, LISTING_BLOCK));
	const std::string first = reference_listing(data.substr(0, 2));
	for (int i = 0; written && i < 12000 && !begins_with(sub / "new.txt", first); ++i)
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	written = written && begins_with(sub / "new.txt", first);
	if (written) {
		EXPECT_TRUE(signal_child(p.pid, SIGTERM));
	}
	fifo.end();
	const run_result r = finish_program(p);
	ASSERT_EQ(run_shell("chattr -a '" + folder + "'"), 0);
	ASSERT_TRUE(written) << read_file(root / "stderr");
	EXPECT_EQ(r.status, 128 + SIGTERM);
	EXPECT_EQ(files_in(sub), std::set<std::string>{"new.txt"});
	EXPECT_EQ(fs::file_size(sub / "new.txt"), 0u);
}

// A folder made append-only while a run writes its pending file: the
// rename is refused, the output written in place from the pending file,
// which can then be emptied but not removed; the run succeeds, and says
// what it left.
TEST_F(E2eOutputTest, APendingFileThatCanOnlyBeEmptiedIsSaid)
{
	if (!lacks(NEEDS_NATIVE_ROOT, false).empty())
		GTEST_SKIP() << lacks(NEEDS_NATIVE_ROOT, false);
	use_input(1 << 20, 41);
	const fs::path sub = work / "sub";
	fs::create_directory(sub);
	write_file(sub / "old.txt", "an old listing");
	const std::string folder = sub.string();
	fed_input fifo(work / "in.pipe");
	live_program p;
	ASSERT_TRUE(start_held(p, LISTING_PROGRAM, fifo, "sub/old.txt", root));
	const bool append_only = run_shell("chattr +a '" + folder + "' 2>/dev/null") == 0;
	const run_result r = finish_writing(p, fifo);
	if (!append_only)
		GTEST_SKIP() << "chattr +a failed: no chattr here, or a file system without that flag";
	ASSERT_EQ(run_shell("chattr -a '" + folder + "'"), 0);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "bytepack-listing: cannot remove 'sub/" + pending_file_of("old.txt") +
				 "': Operation not permitted; it is left empty\n");
	expect_tree(sub, {{"old.txt", reference_listing(data)}, {pending_file_of("old.txt"), ""}});
}

// /dev/fd/3 leads to the file open there; no file can be made beside it,
// and it is written where it is.
TEST_F(E2eOutputTest, AnOutputNamedByAnOpenDescriptorIsWrittenInPlace)
{
	if (testing_windows_build())
		GTEST_SKIP() << "Windows names no open file so";
	write_file(work / "out.txt", "an old listing");
	EXPECT_EQ(run_shell("exec 3<>out.txt 2>../err && exec \"$@\" in.bin /dev/fd/3"), 0);
	EXPECT_EQ(read_file(root / "err"), "");
	EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), reference_listing(data)));
	EXPECT_EQ(files_in(work), (std::set<std::string>{"in.bin", "out.txt", STRANGER, USER_LISTING}));
}

// Folders of 250 bytes below the folder, then a last part that makes the
// whole path from there `length` bytes; made and read through descriptors,
// as no path that long is taken whole from the test's own folder.
static int deep_folder(const fs::path &work, std::size_t length, std::string &path, std::string &last)
{
	int fd = open(work.c_str(), O_RDONLY | O_DIRECTORY);
	path.clear();
	while (fd >= 0 && length - path.size() > 251 + 20) {
		const std::string name(250, static_cast<char>('a' + path.size() / 251 % 26));
		const int made = mkdirat(fd, name.c_str(), 0755) == 0 ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY) : -1;
		close(fd);
		fd = made;
		path += name + "/";
	}
	last = std::string(length - path.size(), 'o');
	path += last;
	return fd;
}

static std::string read_at_folder(int fd, const std::string &last)
{
	std::string bytes;
	const int f = openat(fd, last.c_str(), O_RDONLY);
	char buf[4096];
	for (ssize_t n; f >= 0 && (n = read(f, buf, sizeof buf)) > 0;)
		bytes.append(buf, static_cast<std::size_t>(n));
	if (f >= 0)
		close(f);
	return bytes;
}

// Up to the longest path the system takes (4095 bytes on Linux): the
// pending file is named within the output's folder, never by a longer path.
TEST_F(E2eOutputTest, OutputPathsUpToTheSystemsLimitAreListed)
{
	if (testing_windows_build())
		GTEST_SKIP() << "Windows has path limits of its own, tested with the other paths";
	for (const std::size_t length : {std::size_t(4081), std::size_t(4095)})
		for (const bool replaced : {false, true}) {
			SCOPED_TRACE(std::to_string(length) + (replaced ? ", replaced" : ", new"));
			fs::remove_all(work / std::string(250, 'a'));
			std::string path, last;
			const int fd = deep_folder(work, length, path, last);
			ASSERT_GE(fd, 0);
			ASSERT_EQ(path.size(), length);
			if (replaced) {
				const int f = openat(fd, last.c_str(), O_WRONLY | O_CREAT, 0644);
				ASSERT_GE(f, 0);
				ASSERT_EQ(write(f, "old", 3), 3);
				close(f);
			}
			const run_result r = list({"in.bin", path});
			EXPECT_EQ(r.status, 0);
			EXPECT_EQ(r.err, "");
			EXPECT_TRUE(same_bytes(read_at_folder(fd, last), reference_listing(data)));
			close(fd);
		}
	fs::remove_all(work / std::string(250, 'a'));
}

// A build tree moved aside while a run writes into it: the run fails, and
// its pending file goes with it from wherever the folder now is.
TEST_F(E2eOutputTest, AFolderMovedAsideTakesTheRunsPendingFileWithIt)
{
	if (testing_windows_build())
		GTEST_SKIP() << "Windows moves no folder that holds an open file; Wine, moved from the Linux side, "
				"leaves the run's file where the folder went";
	use_input(1 << 20, 31);
	fs::create_directory(work / "sub");
	write_file(work / "sub" / "out.txt", "an old listing");
	fed_input fifo(work / "in.pipe");
	live_program p;
	ASSERT_TRUE(start_held(p, LISTING_PROGRAM, fifo, "sub/out.txt", root));
	fs::rename(work / "sub", work / "moved");
	const run_result r = finish_writing(p, fifo);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, console("bytepack-listing: cannot write output 'sub/out.txt': it was removed, replaced or "
				 "detached while it was written\n"));
	EXPECT_EQ(tree_of(work / "moved"), (std::map<std::string, std::string>{{"out.txt", "an old listing"}}));
}

// Every signal that ends a run by default takes its pending file with it,
// and only that file: one that stands at its name by then (another run's)
// stays.
TEST_F(E2eOutputTest, EveryEndingSignalRemovesOnlyTheRunsOwnFile)
{
	if (testing_windows_build())
		GTEST_SKIP() << "under Wine a signal ends Wine itself, before the program's console handler runs";
	const struct rlimit no_core = {0, 0};
	ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0); // SIGQUIT's and SIGXCPU's
	use_input(1 << 20, 32);
	// The program's own list of them.
	std::vector<int> signals = ending_signals();
#ifdef BYTEPACK_EMULATOR
	// qemu-user keeps the host's last two for itself: no guest can send them.
	signals.erase(std::remove_if(signals.begin(), signals.end(), [](int sig) { return sig >= SIGRTMAX - 1; }),
		      signals.end());
#endif
	for (const bool taken_over : {false, true})
		for (const int sig : signals) {
			SCOPED_TRACE(std::to_string(sig) + (taken_over ? ", its name taken over" : ""));
			write_file(work / "out.txt", "an old listing");
			fed_input fifo(work / "in.pipe");
			live_program p;
			ASSERT_TRUE(start_held(p, LISTING_PROGRAM, fifo, "out.txt", root));
			std::map<std::string, std::string> left = {{"in.bin", data},
								   {"out.txt", "an old listing"},
								   {STRANGER, "the user's notes"},
								   {USER_LISTING, "0x0001,\r\n"}};
			if (taken_over) {
				write_file(work / "other", "another run's listing");
				fs::rename(work / "other", work / pending_file_of("out.txt"));
				left[pending_file_of("out.txt")] = "another run's listing";
			}
			ASSERT_TRUE(signal_child(p.pid, sig));
			const run_result r = finish_program(p);
			EXPECT_EQ(r.status, 128 + sig);
			fs::remove(work / "in.pipe");
			EXPECT_EQ(tree(), left);
			fs::remove(work / pending_file_of("out.txt"));
		}
}

struct apart_case {
	const char *what;
	bool output_exists;
	// Puts something under the output's pending name, or nothing.
	void (*plant)(const fs::path &pending);
	machine_need need;
};

// A second run into an output that a first is writing is refused,
// whatever stands under the pending name, and the first ends with the
// whole listing; what was planted there stays.
TEST_F(E2eOutputTest, TwoRunsIntoOneOutputKeepApartWhateverTheFolderHolds)
{
	use_input(1 << 20, 33);
	const apart_case cases[] = {
		{"a missing output", false, [](const fs::path &) {}, NEEDS_NOTHING},
		{"a missing output, a folder at its pending name", false, [](const fs::path &p) {
			 fs::create_directory(p);
		 }, NEEDS_NOTHING},
		{"an existing output, a folder at its pending name", true, [](const fs::path &p) {
			 fs::create_directory(p);
		 }, NEEDS_NOTHING},
		{"a missing output, another user's file at its pending name", false, [](const fs::path &p) {
			 write_file(p, "theirs");
			 ASSERT_EQ(chown(p.c_str(), NOBODY, NOBODY), 0);
		 }, NEEDS_ROOT},
		{"an existing output, another user's file at its pending name", true, [](const fs::path &p) {
			 write_file(p, "theirs");
			 ASSERT_EQ(chown(p.c_str(), NOBODY, NOBODY), 0);
		 }, NEEDS_ROOT},
	};
	std::string skipped;
	for (const auto &c : cases) {
		std::string why = lacks(c.need, false);
		if (why.empty() && c.need == NEEDS_ROOT && testing_windows_build())
			why = "Wine shows no file's owner: another user's file is the user's own there";
		if (!why.empty()) {
			skipped += std::string("; ") + c.what + ": " + why;
			continue;
		}
		SCOPED_TRACE(c.what);
		fs::remove_all(work / pending_file_of("out.txt"));
		fs::remove(work / "out.txt");
		if (c.output_exists)
			write_file(work / "out.txt", "an old listing");
		c.plant(work / pending_file_of("out.txt"));
		const auto planted = tree_of(work);
		fed_input fifo(work / "in.pipe");
		live_program first;
		ASSERT_TRUE(start_writing(first, fifo, "out.txt")) << read_file(root / "held" / "stderr");
		const run_result second = list({"in.bin", "out.txt"});
		EXPECT_EQ(second.status, 1);
		EXPECT_EQ(second.err, console("bytepack-listing: cannot write output 'out.txt': another run is writing it\n"));
		const run_result r = finish_writing(first, fifo);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.err, "");
		fs::remove(work / "in.pipe");
		auto expected = planted;
		expected["out.txt"] = reference_listing(data);
		expect_tree(work, expected);
	}
	if (!skipped.empty())
		GTEST_SKIP() << "not tried" << skipped;
}

// Outputs whose long names share their start have pending files of their
// own: none is taken for another's running listing.
TEST_F(E2eOutputTest, LongOutputNamesNeverShareAPendingFile)
{
	use_input(1 << 20, 34);
	const std::string start(230, 'n');
	const std::string held = start + std::string(16, 'a');
	fed_input fifo(work / "in.pipe");
	live_program first;
	ASSERT_TRUE(start_writing(first, fifo, held));
	std::set<std::string> its_own;
	for (const std::string &name : files_in(work))
		if (name.size() > PENDING_SUFFIX.size() && name != STRANGER && name != USER_LISTING &&
		    name.compare(name.size() - PENDING_SUFFIX.size(), PENDING_SUFFIX.size(), PENDING_SUFFIX) == 0)
			its_own.insert(name);
	ASSERT_EQ(its_own.size(), 1u);
	for (const std::size_t length : {240, 241, 242, 246, 255}) {
		SCOPED_TRACE(length);
		const std::string other = start + std::string(length - start.size(), 'b');
		expect_listed(list({"in.bin", other}), other, its_own);
	}
	const run_result r = finish_writing(first, fifo);
	EXPECT_EQ(r.status, 0);
	EXPECT_TRUE(same_bytes(read_file(work / held), reference_listing(data)));
}

enum lock_kind {
	WHOLE_FILE_FLOCK, // flock(2), as flock(1) takes it
	FIRST_BYTE_LOCKF  // a POSIX record lock, lockf(3)'s F_LOCK
};

// A lock of `kind` on a file, held by a child process of the test's (a
// record lock belongs to a process, and would go with the test's first
// close of any descriptor on the file) until it is let go.
class held_lock {
public:
	~held_lock()
	{
		let_go();
	}
	// True once the child holds it.
	bool take(const fs::path &file, lock_kind kind)
	{
		int ready[2], go[2];
		if (pipe2(ready, O_CLOEXEC) != 0)
			return false;
		if (pipe2(go, O_CLOEXEC) != 0) {
			close(ready[0]);
			close(ready[1]);
			return false;
		}
		const std::string path = file.string();
		pid = fork();
		if (pid == 0) {
			close(ready[0]);
			close(go[1]);
			const int fd = open(path.c_str(), O_RDWR);
			const bool locked =
				fd >= 0 && (kind == WHOLE_FILE_FLOCK ? flock(fd, LOCK_EX) : lockf(fd, F_LOCK, 1)) == 0;
			char byte = locked ? 'y' : 'n';
			if (write(ready[1], &byte, 1) == 1 && locked)
				while (read(go[0], &byte, 1) > 0) {
				}
			_exit(0);
		}
		close(ready[1]);
		close(go[0]);
		release = go[1];
		char byte = 'n';
		const bool told = pid > 0 && read(ready[0], &byte, 1) == 1;
		close(ready[0]);
		return told && byte == 'y';
	}
	// The child lets go of the lock and ends.
	void let_go()
	{
		if (release >= 0)
			close(release);
		release = -1;
		if (pid > 0) {
			EXPECT_EQ(wait_exit(pid, std::chrono::seconds(60)), 0);
		}
		pid = -1;
	}

private:
	pid_t pid = -1;
	int release = -1;
};

// A lock that another program takes on the output (flock(1)'s, an
// editor's, a record lock of lockf or fcntl) is none of a run's: both
// programs list into it.
TEST_F(E2eOutputTest, AnotherProgramsLockNeverHoldsTheOutputOff)
{
	if (testing_windows_build())
		GTEST_SKIP() << "Wine's locks are its own, not the host's";
	const struct {
		const char *what;
		lock_kind kind;
	} cases[] = {
		{"flock(1)'s lock on the whole file", WHOLE_FILE_FLOCK},
		{"a record lock (lockf) on its first byte", FIRST_BYTE_LOCKF},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		write_file(work / "out.txt", "an old listing");
		held_lock lock;
		ASSERT_TRUE(lock.take(work / "out.txt", c.kind));
		expect_listed(list({"in.bin", "out.txt"}), "out.txt");
		lock.let_go();
		// The listing's file, locked again.
		held_lock again;
		ASSERT_TRUE(again.take(work / "out.txt", c.kind));
		expect_complete(run("in.bin out.txt\n"), IN + OUT);
	}
}

// Standard input closed at the start is the null device behind its name,
// as it is for "-": an empty listing.
TEST_F(E2eOutputTest, AClosedStandardInputNamedDevStdinIsEmpty)
{
	if (testing_windows_build())
		GTEST_SKIP() << "Windows names no standard stream so";
	run_options opt;
	opt.close_stdin = true;
	const run_result r = list({"/dev/stdin", "out.txt"}, opt);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(read_file(work / "out.txt"), "");
}

// A file system with no free inode takes no pending file: an existing
// output is written in place, as the dialogue writes it; a missing one
// cannot be made, and the run says why.
TEST_F(E2eOutputTest, AFileSystemWithNoFreeInodeIsWrittenInPlace)
{
	mounts m;
	const fs::path small = work / "small";
	if (!m.mount("tmpfs", small, "size=4m,nr_inodes=16"))
		GTEST_SKIP() << m.why;
	write_file(small / "out.txt", "an old listing");
	for (int i = 0;; ++i) {
		const int fd = open((small / ("filler" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
		if (fd < 0) {
			ASSERT_EQ(errno, ENOSPC);
			break;
		}
		close(fd);
	}
	const run_result r = list({"in.bin", "small/out.txt"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_TRUE(same_bytes(read_file(small / "out.txt"), reference_listing(data)));
	for (const std::string &name : files_in(small))
		EXPECT_EQ(name.find(PENDING_SUFFIX), std::string::npos) << name;
	const run_result missing = list({"in.bin", "small/new.txt"});
	EXPECT_EQ(missing.status, 1);
	EXPECT_EQ(missing.err, console("bytepack-listing: cannot write output 'small/new.txt': No space left on device\n"));
	EXPECT_FALSE(fs::exists(small / "new.txt"));
}

// A killed run's pending file is removed only when it is not the input by
// any way of naming it: here the input is that file seen through a FUSE
// view, whose inode numbers are its own, and only its bytes tell.
TEST_F(E2eOutputTest, ALeftoverThatIsTheInputSeenAnotherWayIsKept)
{
	if (!lacks(NEEDS_NATIVE_ROOT, false).empty())
		GTEST_SKIP() << lacks(NEEDS_NATIVE_ROOT, false);
	fs::create_directories(work / "lo");
	fs::create_directories(work / "m");
	const std::string pending = pending_file_of("out.txt");
	write_file(work / "lo" / pending, data);
	mounts m;
	if (!m.union_fuse(work / "lo", work / "m"))
		GTEST_SKIP() << m.why;
	const run_result r = list({"m/" + pending, "lo/out.txt"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	expect_tree(work / "lo", {{pending, data}, {"out.txt", reference_listing(data)}});
}

struct fault_case {
	const char *what;
	const char *fault; // BYTEPACK_FAULT, as faults.cpp names them
	std::vector<std::string> args;
	int status;
	std::string err; // what follows "bytepack-listing: " on standard error
	// The folder's files afterwards, but for in.bin and copy.bin (a copy
	// of it, `copy_more` after its bytes), which stay as they were;
	// "=listing" is the listing.
	std::map<std::string, std::string> left;
	machine_need need;
	std::string copy_more = "";
	std::size_t input_size = 0; // of in.bin, where the fixture's is too short for the row
};

// Where the system guards another user's file in a sticky folder that
// others may write against a create-open (fs.protected_regular, read
// through the fault shim, never changed on the machine), both programs
// refuse it as that open is refused, and keep it: root's listing never
// lands in a file another user planted in /tmp. The folder's owner's file
// is no such file.
TEST_F(E2eOutputTest, AFileGuardedInAStickyFolderIsRefused)
{
#ifndef BYTEPACK_FAULTS
	GTEST_SKIP() << "no way to put faults into the program here (Linux's loader, natively)";
#else
	const std::string why = lacks(NEEDS_ROOT, false);
	if (!why.empty())
		GTEST_SKIP() << why;
	if (testing_windows_build())
		GTEST_SKIP() << "Windows keeps no sticky folder";
	fs::create_directory(work / "tmp");
	fs::permissions(work / "tmp", fs::perms::all | fs::perms::sticky_bit);
	write_file(work / "tmp" / "out.txt", "planted");
	fs::permissions(work / "tmp" / "out.txt", fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
								       fs::perms::others_exec));
	ASSERT_EQ(chown((work / "tmp" / "out.txt").c_str(), NOBODY, NOBODY), 0);
	run_options guarded;
	guarded.environment = {"LD_PRELOAD=" BYTEPACK_FAULTS, "BYTEPACK_FAULT=protected-regular"};
	const auto before = tree();
	expect_failed(list({"in.bin", "tmp/out.txt"}, guarded), "write output 'tmp/out.txt'", "Permission denied",
		      before);

	const run_result r = run("in.bin tmp/out.txt out.txt\n", guarded);
	expect_complete(r, IN + OUT + ERR + OUT);
	EXPECT_EQ(read_file(work / "tmp" / "out.txt"), "planted");
	EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), reference_listing(data)));

	SCOPED_TRACE("the folder's owner's file");
	ASSERT_EQ(chown((work / "tmp").c_str(), NOBODY, NOBODY), 0);
	expect_listed(list({"in.bin", "tmp/out.txt"}, guarded), "tmp/out.txt");
#endif
}

// Each fault at the moment that no other test reaches: what stays is the
// old output or the whole listing, never a pending file nor someone else's
// file lost, and the status says which.
TEST_F(E2eOutputTest, AFaultAtEachMomentOfTheOutputIsSeen)
{
#ifndef BYTEPACK_FAULTS
	GTEST_SKIP() << "no way to put faults into the program here (Linux's loader, natively)";
#else
	if (testing_windows_build())
		GTEST_SKIP() << "the faults go into the C library's calls of a Linux program, which a Windows "
				"program does not make";
	const std::string pending = pending_file_of("out.txt");
	const std::string removed = "cannot write output 'out.txt': it was removed, replaced or detached while it "
				    "was written\n";
	const fault_case cases[] = {
		{"another user's file made at the pending name just before the create", "planted",
		 {"in.bin", "out.txt"}, 0, "", {{"out.txt", "=listing"}, {pending, "planted"}}, NEEDS_ROOT},
		{"the same, the output missing", "planted", {"in.bin", "new.txt"}, 0, "",
		 {{"out.txt", "an old listing"}, {pending_file_of("new.txt"), "planted"}, {"new.txt", "=listing"}},
		 NEEDS_ROOT},
		{"the pending file removed between its create and its lock", "removed-at-create",
		 {"in.bin", "out.txt"}, 0, "", {{"out.txt", "=listing"}}, NEEDS_NOTHING},
		{"the pending file's close failing once every write is good", "close-fails", {"in.bin", "out.txt"}, 1,
		 "cannot write output 'out.txt': Input/output error\n", {{"out.txt", "an old listing"}}, NEEDS_NOTHING},
		{"standard output's close failing after a good flush", "stdout-close-fails", {"in.bin", "-"}, 1,
		 "cannot write standard output: Input/output error\n", {{"out.txt", "an old listing"}}, NEEDS_NOTHING},
		{"the pending name leading to another file as the commit starts", "swapped", {"in.bin", "out.txt"}, 1,
		 removed, {{"out.txt", "an old listing"}, {pending, "another file"}}, NEEDS_NOTHING},
		{"the output renamed away just after the rename", "moved-after-rename", {"in.bin", "out.txt"}, 1,
		 removed, {{"out.txt.moved", "=listing"}}, NEEDS_NOTHING},
		{"reads by position interrupted once, then a byte at a time", "short-reads", {"in.bin", "copy.bin"}, 1,
		 "cannot write output 'copy.bin': it is or may be the input\n", {{"out.txt", "an old listing"}},
		 NEEDS_NOTHING},
		{"the same, the output a byte longer than the input", "short-reads", {"in.bin", "copy.bin"}, 1,
		 "cannot write output 'copy.bin': it is or may be the input\n", {{"out.txt", "an old listing"}},
		 NEEDS_NOTHING, "+"},
		{"the pending file's permissions the moment it is made: its owner's alone", "created-mode",
		 {"in.bin", "out.txt"}, 0, "", {{"out.txt", "=listing"}, {"created-mode", "600"}}, NEEDS_NOTHING},
		{"a file system that renames nothing: the output written in place", "rename-refused",
		 {"in.bin", "out.txt"}, 0, "", {{"out.txt", "=listing"}}, NEEDS_NOTHING},
		{"the same, the output missing", "rename-refused", {"in.bin", "new.txt"}, 0, "",
		 {{"out.txt", "an old listing"}, {"new.txt", "=listing"}}, NEEDS_NOTHING},
		{"a rename failing with ENOSYS, as a FUSE mount without renames answers: written in place",
		 "rename-unsupported", {"in.bin", "out.txt"}, 0, "", {{"out.txt", "=listing"}}, NEEDS_NOTHING},
		{"the same, the output missing", "rename-unsupported", {"in.bin", "new.txt"}, 0, "",
		 {{"out.txt", "an old listing"}, {"new.txt", "=listing"}}, NEEDS_NOTHING},
		{"the same, the missing output made meanwhile by another program, which is written in place",
		 "rename-unsupported,made-meanwhile", {"in.bin", "new.txt"}, 0, "",
		 {{"out.txt", "an old listing"}, {"new.txt", "=listing"}}, NEEDS_NOTHING},
		{"SIGTERM while the listing is copied into a missing output where nothing is renamed: neither stays",
		 "rename-unsupported,term-mid-copy", {"in.bin", "new.txt"}, 128 + SIGTERM, "",
		 {{"out.txt", "an old listing"}}, NEEDS_NOTHING, "", 307203},
	};
	std::string skipped;
	for (const auto &c : cases) {
		const std::string why = lacks(c.need, false);
		if (!why.empty()) {
			skipped += std::string("; ") + c.what + ": " + why;
			continue;
		}
		SCOPED_TRACE(c.what);
		fs::remove_all(work);
		fs::create_directory(work);
		const std::string input = c.input_size ? random_bytes(c.input_size, 38) : data;
		write_file(work / "in.bin", input);
		write_file(work / "copy.bin", input + c.copy_more);
		write_file(work / "out.txt", "an old listing");
		run_options opt;
		opt.environment = {"LD_PRELOAD=" BYTEPACK_FAULTS, std::string("BYTEPACK_FAULT=") + c.fault};
		const run_result r = list(c.args, opt);
		EXPECT_EQ(r.status, c.status);
		EXPECT_EQ(r.err, c.err.empty() ? "" : "bytepack-listing: " + c.err);
		std::map<std::string, std::string> left = {{"in.bin", input}, {"copy.bin", input + c.copy_more}};
		for (const auto &[name, bytes] : c.left)
			left[name] = bytes == "=listing" ? reference_listing(input) : bytes;
		expect_tree(work, left);
	}

	// Written in place, the output is the same file.
	for (const std::string fault : {"rename-refused", "rename-unsupported"}) {
		SCOPED_TRACE("the file written in place where no rename is made, " + fault);
		write_file(work / "in.bin", data);
		write_file(work / "out.txt", "an old listing");
		struct stat before, after;
		ASSERT_EQ(stat((work / "out.txt").c_str(), &before), 0);
		run_options refused;
		refused.environment = {"LD_PRELOAD=" BYTEPACK_FAULTS, "BYTEPACK_FAULT=" + fault};
		EXPECT_EQ(list({"in.bin", "out.txt"}, refused).status, 0);
		ASSERT_EQ(stat((work / "out.txt").c_str(), &after), 0);
		EXPECT_EQ(before.st_ino, after.st_ino);
	}

	// The dialogue's standard output too: its text all written, its close
	// failing.
	SCOPED_TRACE("the dialogue's standard output failing at its close");
	write_file(work / "out.txt", "an old listing");
	run_options opt;
	opt.environment = {"LD_PRELOAD=" BYTEPACK_FAULTS, "BYTEPACK_FAULT=stdout-close-fails"};
	const run_result r = run("in.bin out.txt\n", opt);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, console(IN + OUT + DONE));
	EXPECT_EQ(r.err, console("ERROR - Cannot write standard output\n"));
	if (!skipped.empty())
		GTEST_SKIP() << "not tried" << skipped;
#endif
}

struct meanwhile_case {
	const char *what;
	void (*make)(const fs::path &pending); // what stands at the own pending name
	machine_need need;
	const char *faults; // BYTEPACK_FAULT: the output made meanwhile, and what else the row needs
};

// A missing output made by another program between the run's look at it
// and its exclusive create, where the own pending name cannot be used: the
// output is then replaced as any existing one, through a pending file of
// a unique name, and holds the listing when the run says it does; what
// stands at the own pending name stays, and nothing is left beside it.
TEST_F(E2eOutputTest, AnOutputMadeMeanwhileIsReplacedWhateverItsPendingNameHolds)
{
	const meanwhile_case cases[] = {
		{"a folder", [](const fs::path &p) {
			 fs::create_directory(p);
			 write_file(p / "kept", "kept");
		 }, NEEDS_NOTHING, "made-meanwhile"},
		{"a symbolic link", [](const fs::path &p) {
			 write_file(p.parent_path() / "target.txt", "the link's target");
			 fs::create_symlink("target.txt", p);
		 }, NEEDS_NATIVE, "made-meanwhile"},
		{"another user's file", [](const fs::path &p) {
			 write_file(p, "theirs");
			 ASSERT_EQ(chown(p.c_str(), NOBODY, NOBODY), 0);
		 }, NEEDS_ROOT, "made-meanwhile"},
		{"a file on a file system without locks", [](const fs::path &p) { write_file(p, "0x12"); }, NEEDS_NO_LOCKS,
		 "no-locks,made-meanwhile"},
	};
	std::string skipped;
	for (const auto &c : cases) {
		run_options opt;
		std::string why;
		if (!with_fault(opt, c.faults, why) || !fresh_folder_for(c.what, c.need, false, skipped)) {
			if (!why.empty())
				skipped += std::string("; ") + c.what + ": " + why;
			continue;
		}
		SCOPED_TRACE(c.what);
		const fs::path folder = work / "sub";
		c.make(folder / pending_file_of("out.txt"));
		auto expected = tree_of(folder);
		expected["out.txt"] = reference_listing(data);
		const run_result r = list({"in.bin", "sub/out.txt"}, opt);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.err, "");
		expect_tree(folder, expected);
	}
	if (!skipped.empty())
		GTEST_SKIP() << "not tried" << skipped;
}

// Where nothing is renamed and the disk fills up as the listing is written
// in place: a missing output is not left cut short (nor the pending file),
// as on every other way; an existing one, emptied by then, is partly
// written, and the pending file keeps the one whole listing, which the
// failure's line names.
TEST_F(E2eOutputTest, WhereNothingIsRenamedAFullDiskKeepsTheWholeListing)
{
	std::string why;
	run_options opt;
	if (!with_fault(opt, "rename-unsupported", why))
		GTEST_SKIP() << why;
	mounts m;
	// Room for the pending file's 450,009 bytes, not for a second copy.
	const fs::path small = work / "small";
	if (!m.mount("tmpfs", small, "size=640k"))
		GTEST_SKIP() << m.why;
	use_input(100001, 39);
	const std::string listing = reference_listing(data);

	{
		SCOPED_TRACE("a missing output");
		const run_result r = list({"in.bin", "small/new.txt"}, opt);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "bytepack-listing: cannot write output 'small/new.txt': No space left on device\n");
		EXPECT_EQ(files_in(small), std::set<std::string>{});
	}
	for (const std::string &name : files_in(small))
		fs::remove(small / name);
	SCOPED_TRACE("an existing output");
	write_file(small / "old.txt", "an old listing");
	const run_result r = list({"in.bin", "small/old.txt"}, opt);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "bytepack-listing: cannot write output 'small/old.txt': No space left on device; the whole "
			 "listing is kept at 'small/" + pending_file_of("old.txt") + "'\n");
	EXPECT_EQ(files_in(small), (std::set<std::string>{"old.txt", pending_file_of("old.txt")}));
	EXPECT_TRUE(same_bytes(read_file(small / pending_file_of("old.txt")), listing));
	const std::string partly = read_file(small / "old.txt");
	EXPECT_LT(partly.size(), listing.size());
	EXPECT_TRUE(same_bytes(partly, listing.substr(0, partly.size())));
}

// A file of other names at the output's pending name is someone's, never
// a killed run's: it is kept, a name of the same file as before, and the
// output is listed all the same, missing or there.
TEST_F(E2eOutputTest, AnotherNameOfAFileAtThePendingNameIsKept)
{
	const std::string pending = pending_file_of("out.txt");
	for (const bool output_exists : {false, true}) {
		SCOPED_TRACE(output_exists ? "an existing output" : "a missing output");
		for (const fs::path name : {"out.txt", "other.txt", pending.c_str()})
			fs::remove(work / name);
		if (output_exists)
			write_file(work / "out.txt", "an old listing");
		write_file(work / "other.txt", "another program's notes");
		fs::create_hard_link(work / "other.txt", work / pending);
		auto expected = tree();
		expected["out.txt"] = reference_listing(data);
		expect_listed(list({"in.bin", "out.txt"}), "out.txt", {pending});
		EXPECT_TRUE(fs::equivalent(work / pending, work / "other.txt"));
		expect_tree(work, expected);
	}
}

// The run's pending file renamed aside while it is written, and another
// file put at its name: the run commits neither, and fails; the output
// keeps its old listing, and the other file stays where it was put.
TEST_F(E2eOutputTest, APendingFileSwappedWhileWrittenIsNeverCommitted)
{
	use_input(1 << 20, 35);
	write_file(work / "out.txt", "an old listing");
	const std::string pending = pending_file_of("out.txt");
	fed_input fifo(work / "in.pipe");
	live_program p;
	ASSERT_TRUE(start_writing(p, fifo, "out.txt")) << read_file(root / "held" / "stderr");
	ASSERT_TRUE(fs::is_regular_file(work / pending));
	fs::rename(work / pending, work / "aside.txt");
	write_file(work / "other", "another file");
	fs::rename(work / "other", work / pending);
	const run_result r = finish_writing(p, fifo);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, console("bytepack-listing: cannot write output 'out.txt': it was removed, replaced or "
				 "detached while it was written\n"));
	EXPECT_TRUE(same_bytes(read_file(work / "out.txt"), "an old listing"));
	EXPECT_EQ(read_file(work / pending), "another file");
	EXPECT_EQ(files_in(work), (std::set<std::string>{"in.bin", "in.pipe", "out.txt", "aside.txt", pending, STRANGER,
							 USER_LISTING}));
}

// True when `name` is a pending name of `output` of the unique kind: its
// own, a dash and eight hexadecimal digits before the suffix.
bool unique_pending_of(const std::string &name, const std::string &output)
{
	const std::string start = "." + output + "-";
	const std::size_t digits = 8;
	if (name.size() != start.size() + digits + PENDING_SUFFIX.size() || name.compare(0, start.size(), start) != 0 ||
	    name.compare(start.size() + digits, std::string::npos, PENDING_SUFFIX) != 0)
		return false;
	return name.find_first_not_of("0123456789abcdef", start.size()) == start.size() + digits;
}

// A killed run's pending file of a unique name (the output's own pending
// name being a folder) goes with the next run into that output, as one at
// its own pending name does; that run replaces the output by a rename.
TEST_F(E2eOutputTest, AKilledRunsUniquelyNamedPendingFileGoesWithTheNextRun)
{
	use_input(1 << 20, 36);
	write_file(work / "out.txt", "an old listing");
	const std::string own = pending_file_of("out.txt");
	fs::create_directory(work / own);
	fed_input fifo(work / "in.pipe");
	live_program killed;
	ASSERT_TRUE(start_writing(killed, fifo, "out.txt")) << read_file(root / "held" / "stderr");
	ASSERT_TRUE(signal_child(killed.pid, SIGKILL));
	EXPECT_EQ(finish_program(killed).status, 128 + SIGKILL);
	fifo.end();
	fs::remove(work / "in.pipe");
	std::set<std::string> left;
	for (const std::string &name : files_in(work))
		if (unique_pending_of(name, "out.txt"))
			left.insert(name);
	ASSERT_EQ(left.size(), 1u) << "the killed run left no file of a unique name, or more than one";
	const std::string leftover = *left.begin();
	const ino_t before = inode_of(work / "out.txt");
	expect_listed(list({"in.bin", "out.txt"}), "out.txt", {own, leftover});
	EXPECT_FALSE(fs::exists(work / leftover)) << "the killed run's " << leftover << " is still there";
	EXPECT_NE(inode_of(work / "out.txt"), before) << "not replaced by a new file";
	EXPECT_TRUE(fs::is_directory(work / own));
}

// Another user's file made at the first unique name just before the run
// creates it there (the own pending name being a folder): the run takes
// the next unique name, and still replaces the output by a rename, which
// leaves that file as it is.
TEST_F(E2eOutputTest, AUniqueNameTakenMeanwhileGivesWayToTheNext)
{
	run_options opt;
	std::string why;
	if (!with_fault(opt, "planted", why))
		GTEST_SKIP() << why;
	const std::string why_not = lacks(NEEDS_ROOT, false);
	if (!why_not.empty())
		GTEST_SKIP() << why_not;
	write_file(work / "out.txt", "an old listing");
	const std::string own = pending_file_of("out.txt");
	fs::create_directory(work / own);
	const ino_t before = inode_of(work / "out.txt");
	const run_result r = list({"in.bin", "out.txt"}, opt);
	std::set<std::string> planted;
	for (const std::string &name : files_in(work))
		if (unique_pending_of(name, "out.txt"))
			planted.insert(name);
	ASSERT_EQ(planted.size(), 1u) << "no file was planted at a unique name, or more than one is left";
	expect_listed(r, "out.txt", {own, *planted.begin()});
	EXPECT_NE(inode_of(work / "out.txt"), before) << "not replaced by a new file";
	EXPECT_EQ(read_file(work / *planted.begin()), "planted");
	struct stat st;
	ASSERT_EQ(stat((work / *planted.begin()).c_str(), &st), 0);
	EXPECT_EQ(st.st_uid, NOBODY);
}

// The names that inotify's `fd` saw made or moved into the folder it
// watches, so far.
std::vector<std::string> names_made(int fd)
{
	std::vector<std::string> names;
	alignas(inotify_event) char buf[4096];
	for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
		for (ssize_t at = 0; at < n;) {
			const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
			names.push_back(e->len ? e->name : "(the folder itself)");
			at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
		}
	return names;
}

// Root without CAP_FOWNER is held to a sticky folder's rule as any user
// is: another user's file there, in a folder of a third user's, may be
// written but neither replaced nor removed. Its owner could be given to a
// new file (CAP_CHOWN is kept), and still it is written in place, and
// nothing is ever made beside it.
TEST_F(E2eOutputTest, TheStickyFolderRuleHoldsForRootWithoutFowner)
{
	if (testing_windows_build())
		GTEST_SKIP() << "Wine shows no file's owner: another user's file is the user's own there";
	if (!lacks(NEEDS_ROOT, false).empty())
		GTEST_SKIP() << lacks(NEEDS_ROOT, false);
	const fs::path sub = work / "sub", out = sub / "out.txt";
	fs::create_directory(sub);
	write_file(out, "an old listing");
	ASSERT_EQ(chown(out.c_str(), NOBODY, NOBODY), 0);
	ASSERT_EQ(chmod(out.c_str(), 0666), 0);
	ASSERT_EQ(chown(sub.c_str(), 1234, 1234), 0);
	ASSERT_EQ(chmod(sub.c_str(), 01777), 0);
	// Probes of the capabilities that the run goes without and keeps.
	write_file(root / "nobodys", "");
	ASSERT_EQ(chown((root / "nobodys").c_str(), NOBODY, NOBODY), 0);
	write_file(root / "roots", "");
	const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	ASSERT_GE(watch, 0);
	ASSERT_GE(inotify_add_watch(watch, sub.c_str(), IN_CREATE | IN_MOVED_TO), 0);
	const ino_t before = inode_of(out);
	const int status = run_shell(R"(
		if command -v setpriv > /dev/null 2>&1; then
			without_fowner() { setpriv --inh-caps=-fowner --bounding-set=-fowner -- "$@"; }
		elif command -v capsh > /dev/null 2>&1; then
			without_fowner() { capsh --drop=cap_fowner -- -c 'exec "$0" "$@"' "$@"; }
		else
			exit 77
		fi
		without_fowner true 2> /dev/null || exit 78
		! without_fowner chmod 0600 ../nobodys 2> /dev/null || exit 79
		without_fowner chown 65534 ../roots 2> /dev/null || exit 80
		without_fowner "$@" in.bin sub/out.txt > ../out 2> ../err
	)");
	const std::vector<std::string> made = names_made(watch);
	close(watch);
	if (status == 77)
		GTEST_SKIP() << "neither setpriv nor capsh is installed (Debian: util-linux, libcap2-bin)";
	if (status == 78)
		GTEST_SKIP() << "the capabilities cannot be dropped here";
	if (status == 79)
		GTEST_SKIP() << "CAP_FOWNER stays though dropped";
	if (status == 80)
		GTEST_SKIP() << "CAP_CHOWN goes with CAP_FOWNER here";
	EXPECT_EQ(status, 0);
	EXPECT_EQ(read_file(root / "out"), "");
	EXPECT_EQ(read_file(root / "err"), "");
	EXPECT_TRUE(same_bytes(read_file(out), reference_listing(data)));
	EXPECT_EQ(inode_of(out), before) << "not written in place";
	EXPECT_EQ(made, std::vector<std::string>{}) << "made beside the output";
	EXPECT_EQ(files_in(sub), std::set<std::string>{"out.txt"});
}

// Files of two file systems may share their inode number, size and
// modification second: an output so like the input, but for the
// nanoseconds and the bytes, is another file, and is listed into.
TEST_F(E2eOutputTest, AnOutputOnAnotherFileSystemWithTheInputsNumberIsListed)
{
	if (testing_windows_build())
		GTEST_SKIP() << "Wine tells one volume serial number for the file systems under one drive, and a "
				"file's inode number as its ID: two such files are one file to a Windows program";
	mounts m;
	if (!m.mount("tmpfs", work / "a", "size=4m") || !m.mount("tmpfs", work / "b", "size=4m"))
		GTEST_SKIP() << m.why;
	const fs::path in = work / "a" / "in.bin", out = work / "b" / "out.txt";
	write_file(in, data);
	write_file(out, random_bytes(data.size(), 37));
	if (inode_of(in) != 2 || inode_of(out) != 2)
		GTEST_SKIP() << "the first files of the two tmpfs mounts are numbered " << inode_of(in) << " and "
			     << inode_of(out) << ", not both 2";
	const struct timespec in_time[2] = {{1700000000, 100}, {1700000000, 100}};
	const struct timespec out_time[2] = {{1700000000, 200}, {1700000000, 200}};
	ASSERT_EQ(utimensat(AT_FDCWD, in.c_str(), in_time, 0), 0);
	ASSERT_EQ(utimensat(AT_FDCWD, out.c_str(), out_time, 0), 0);
	struct stat in_st, out_st;
	ASSERT_EQ(stat(in.c_str(), &in_st), 0);
	ASSERT_EQ(stat(out.c_str(), &out_st), 0);
	ASSERT_NE(in_st.st_dev, out_st.st_dev);
	ASSERT_EQ(in_st.st_size, out_st.st_size);
	ASSERT_EQ(in_st.st_mtim.tv_sec, out_st.st_mtim.tv_sec);
	ASSERT_NE(in_st.st_mtim.tv_nsec, out_st.st_mtim.tv_nsec);
	expect_listed(list({"a/in.bin", "b/out.txt"}), "b/out.txt");
	EXPECT_TRUE(same_bytes(read_file(in), data));
}

} // namespace
