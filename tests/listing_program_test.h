// bytepack-listing run as a user runs it, in a fresh folder: the listing
// asked for, what the machine lacks for a test, the check of a listing
// made and of a failure that kept every file.
#ifndef BYTEPACK_TESTS_LISTING_PROGRAM_TEST_H
#define BYTEPACK_TESTS_LISTING_PROGRAM_TEST_H

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "program_test.h"


// Files of the user's whose names merely end as a pending file's do: one
// that no output's pending file is named, and a listing asked for under
// the name that the pending file of "user.txt" would have.
inline const std::string STRANGER = "notes" + PENDING_SUFFIX, USER_LISTING = ".user.txt" + PENDING_SUFFIX;

// What a test needs of the machine: root, to act as another user or to
// mount; Linux's loader, to take a file system's locks away; a program
// that sees a symbolic link or a mount as Linux shows them (neither Wine
// nor, for a mount, qemu-user hands that on).
enum machine_need { NEEDS_NOTHING, NEEDS_ROOT, NEEDS_NO_LOCKS, NEEDS_NATIVE, NEEDS_NATIVE_ROOT };

// Why the machine or the build under test cannot take `need`, or "".
inline std::string lacks(machine_need need, bool another_user)
{
	if (testing_windows_build() && (another_user || need == NEEDS_NO_LOCKS))
		return "Wine runs only as the owner of its prefix, and takes locks of its own";
	if (testing_windows_build() && (need == NEEDS_NATIVE || need == NEEDS_NATIVE_ROOT))
		return "Wine shows a symbolic link as the file it leads to, and a mount point as a file";
#ifdef BYTEPACK_EMULATOR
	if (need == NEEDS_NATIVE_ROOT)
		return "qemu-user hands the program no mount's number (statx's stx_mnt_id), which tells a mount "
		       "point";
#endif
	if (need == NEEDS_NATIVE_ROOT)
		need = NEEDS_ROOT;
	if ((need == NEEDS_ROOT || another_user) && geteuid() != 0)
		return "the test must be root to act as another user";
#ifndef BYTEPACK_FAULTS
	if (need == NEEDS_NO_LOCKS)
		return "no way to take the locks away here (Linux's loader, natively)";
#endif
	return "";
}

const std::string USAGE = "usage: bytepack-listing [OPTION]... [--] INPUT OUTPUT\n";

// A wrong call's line, the usage line and the hint.
inline std::string wrong_call(const std::string &what)
{
	return "bytepack-listing: " + what + "\n" + USAGE + "Try 'bytepack-listing --help'.\n";
}

class E2eListingTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		use_input(1001, 21);
		write_file(work / STRANGER, "the user's notes");
		write_file(work / USER_LISTING, "0x0001,\r\n");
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
	// A fresh folder sub/ for the row `what`, unless the machine lacks
	// what the row needs: then false, and the row and why are added to
	// `skipped`.
	bool fresh_folder_for(const char *what, machine_need need, bool as_nobody, std::string &skipped)
	{
		std::string why = lacks(need, as_nobody);
		run_options nobody;
		nobody.as_nobody = true;
		// Its build folder may be closed to other users (under /root, say).
		if (why.empty() && as_nobody && list({"--version"}, nobody).status != 0)
			why = "the user nobody may not run the program: its build folder is closed to other users";
		if (!why.empty()) {
			skipped += std::string("; ") + what + ": " + why;
			return false;
		}
		std::filesystem::remove_all(work / "sub");
		std::filesystem::create_directory(work / "sub");
		return true;
	}
	// A run that made the listing of `data` at `output`, said nothing and
	// left no pending file beside it but those of `others` (other runs');
	// the user's files that are named like one are kept.
	void expect_listed(const run_result &r, const std::filesystem::path &output, const std::set<std::string> &others = {})
	{
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, "");
		EXPECT_TRUE(same_bytes(read_file(work / output), reference_listing(data)));
		for (const std::string &name : files_in(work / output.parent_path())) {
			const bool pending = name.size() > PENDING_SUFFIX.size() &&
					      name.compare(name.size() - PENDING_SUFFIX.size(), PENDING_SUFFIX.size(), PENDING_SUFFIX) == 0;
			EXPECT_FALSE(pending && name != STRANGER && name != USER_LISTING && !others.count(name)) << name;
		}
		EXPECT_EQ(read_file(work / STRANGER), "the user's notes");
		EXPECT_EQ(read_file(work / USER_LISTING), "0x0001,\r\n");
	}
	// A run that failed with status 1 and the one line `line` (the reason
	// after `because`, where a Windows build words it otherwise, unless
	// `words_alike`), and left every file as it was in `before`.
	void expect_failed(const run_result &r, const std::string &line, const std::string &because,
			   const std::map<std::string, std::string> &before, bool words_alike = false)
	{
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, "");
		if (testing_windows_build() && !because.empty() && !words_alike)
			EXPECT_EQ(r.err.rfind(console("bytepack-listing: cannot " + line + ": "), 0), 0u) << r.err;
		else
			EXPECT_EQ(r.err, console("bytepack-listing: cannot " + line + ": " + because + "\n"));
		EXPECT_EQ(tree(), before);
	}
};

#endif
