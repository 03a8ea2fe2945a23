// The pending file's states and transitions one by one, in a fresh folder:
// what each create makes or removes first, what each step leaves at the
// names, what an entry from the wrong state refuses; and the names of the
// pending files themselves.
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bytepack-listing/pending_file.h"
#include "bytepack-listing/pending_name.h"
#include "core/problems.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class PendingFileTest : public TempDirTest {
protected:
	void SetUp() override
	{
		TempDirTest::SetUp();
		write_file(root / "in.bin", "the input's bytes");
		in.stream = std::fopen((root / "in.bin").c_str(), "rb");
		ASSERT_NE(in.stream, nullptr);
		ASSERT_TRUE(facts_of(in.stream, in.at_open));
		const std::string path = root.string() + "/";
		ASSERT_TRUE(open_entry_folder(path, NAME_NATIVE_BYTES, folder));
	}
	void TearDown() override
	{
		close_entry_folder(folder);
		std::fclose(in.stream);
		TempDirTest::TearDown();
	}
	// NONE -> OPEN at the own name of out.txt, the listing written.
	void open_with(pending_file &pf, const std::string &listing, bool owner_only = false)
	{
		int problem = 0;
		ASSERT_EQ(create_own_pending_file(pf, folder, "out.txt", in, owner_only, problem), PENDING_STARTED);
		ASSERT_EQ(pf.state, PENDING_OPEN);
		ASSERT_EQ(std::fwrite(listing.data(), 1, listing.size(), pf.stream), listing.size());
	}
	std::string own() const
	{
		return pending_name("out.txt", "");
	}
	input_file in;
	entry_folder folder;
};

// The way through: made, written, closed, renamed onto the output, whose
// old bytes go; nothing left beside it.
TEST_F(PendingFileTest, CreateCloseCommitMakesTheOutput)
{
	write_file(root / "out.txt", "an old listing");
	pending_file pf;
	open_with(pf, "0x1234,\r\n");
	EXPECT_EQ(read_file(root / "out.txt"), "an old listing");
	EXPECT_TRUE(fs::exists(root / own()));
	int problem = 0;
	ASSERT_TRUE(close_pending_file(pf, problem)) << problem_text(problem);
	EXPECT_EQ(pf.state, PENDING_CLOSED);
	const std::string out = (root / "out.txt").string();
	ASSERT_TRUE(commit_pending_file(pf, "out.txt", {out.c_str(), NAME_NATIVE_BYTES}, problem))
		<< problem_text(problem);
	EXPECT_EQ(pf.state, PENDING_COMMITTED);
	EXPECT_EQ(pf.stream, nullptr);
	EXPECT_EQ(read_file(root / "out.txt"), "0x1234,\r\n");
	EXPECT_EQ(files_in(root), (std::set<std::string>{"in.bin", "out.txt"}));
}

// Rolled back from either state with a file, it is gone and the output as
// it was; from the others, and twice, nothing happens.
TEST_F(PendingFileTest, RollingBackFromEachStateLeavesTheOutputAsItWas)
{
	write_file(root / "out.txt", "an old listing");
	for (const pending_state reached : {PENDING_NONE, PENDING_OPEN, PENDING_CLOSED}) {
		SCOPED_TRACE(reached);
		pending_file pf;
		if (reached != PENDING_NONE)
			open_with(pf, "0x1234,\r\n");
		int problem = 0;
		if (reached == PENDING_CLOSED) {
			ASSERT_TRUE(close_pending_file(pf, problem));
		}
		roll_back_pending_file(pf);
		EXPECT_EQ(pf.state, reached == PENDING_NONE ? PENDING_NONE : PENDING_GONE);
		roll_back_pending_file(pf);
		EXPECT_EQ(files_in(root), (std::set<std::string>{"in.bin", "out.txt"}));
		EXPECT_EQ(read_file(root / "out.txt"), "an old listing");
	}
}

// An entry from any state but its own fails (EINVAL) and changes nothing.
TEST_F(PendingFileTest, EachEntryRefusesAnyStateButItsOwn)
{
	const std::string out = (root / "out.txt").string();
	const file_name output{out.c_str(), NAME_NATIVE_BYTES};
	int problem = 0;
	pending_file none;
	EXPECT_FALSE(close_pending_file(none, problem));
	EXPECT_EQ(problem, EINVAL);
	EXPECT_FALSE(commit_pending_file(none, "out.txt", output, problem));

	pending_file open;
	open_with(open, "0x1234,\r\n");
	problem = 0;
	EXPECT_FALSE(commit_pending_file(open, "out.txt", output, problem));
	EXPECT_EQ(problem, EINVAL);
	EXPECT_EQ(create_own_pending_file(open, folder, "out.txt", in, false, problem), PENDING_UNUSABLE);
	EXPECT_FALSE(create_pending_output(open, folder, "out.txt", problem));
	EXPECT_EQ(open.state, PENDING_OPEN);
	EXPECT_FALSE(fs::exists(root / "out.txt"));
	roll_back_pending_file(open);
	EXPECT_FALSE(close_pending_file(open, problem));
	EXPECT_EQ(files_in(root), (std::set<std::string>{"in.bin"}));
}

// Owner-only, no other user may open it (nor its group), whatever the
// umask; else it is made as the dialogue makes a file.
TEST_F(PendingFileTest, AnOwnerOnlyPendingFileOpensToNoOneElse)
{
	const mode_t was = umask(022);
	for (const bool owner_only : {true, false}) {
		SCOPED_TRACE(owner_only);
		pending_file pf;
		open_with(pf, "", owner_only);
		struct stat st;
		ASSERT_EQ(stat((root / own()).c_str(), &st), 0);
		EXPECT_EQ(st.st_mode & 0777, owner_only ? 0600u : 0644u);
		roll_back_pending_file(pf);
	}
	umask(was);
}

struct found_case {
	const char *what;
	void (*plant)(const fs::path &at);
	pending_start start;
	bool kept; // what was planted is still there
};

// What stands at the own pending name: nothing, or a killed run's
// leftover, which goes; anything else is kept, and the name is unusable;
// a running listing's file holds it.
TEST_F(PendingFileTest, TheOwnNameTakesOnlyAKilledRunsLeftover)
{
	const found_case cases[] = {
		{"nothing", [](const fs::path &) {}, PENDING_STARTED, false},
		{"a killed run's leftover", [](const fs::path &at) { write_file(at, "0x12"); }, PENDING_STARTED, false},
		{"a folder", [](const fs::path &at) { fs::create_directory(at); }, PENDING_UNUSABLE, true},
		{"a file with another name", [](const fs::path &at) {
			 write_file(at.parent_path() / "other.txt", "another file");
			 fs::create_hard_link(at.parent_path() / "other.txt", at);
		 }, PENDING_UNUSABLE, true},
		{"a symbolic link", [](const fs::path &at) { fs::create_symlink("in.bin", at); }, PENDING_UNUSABLE, true},
		{"a copy of the input", [](const fs::path &at) { write_file(at, "the input's bytes"); }, PENDING_UNUSABLE,
		 true},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		c.plant(root / own());
		int problem = 0;
		pending_file pf;
		EXPECT_EQ(create_own_pending_file(pf, folder, "out.txt", in, false, problem), c.start);
		EXPECT_EQ(fs::exists(fs::symlink_status(root / own())) && pf.state != PENDING_OPEN, c.kept);
		roll_back_pending_file(pf);
		fs::remove_all(root / own());
		fs::remove(root / "other.txt");
	}

	// A running listing's: held.
	pending_file first, second;
	open_with(first, "0x1234,\r\n");
	int problem = 0;
	EXPECT_EQ(create_own_pending_file(second, folder, "out.txt", in, false, problem), PENDING_HELD);
	EXPECT_EQ(problem, PROBLEM_HELD);
	EXPECT_EQ(second.state, PENDING_NONE);
	roll_back_pending_file(first);
}

// A unique pending file for an existing output: the leftovers of runs
// killed so before go first, what is not one stays.
TEST_F(PendingFileTest, AUniqueNameFirstRemovesTheLeftoversAtSuchNames)
{
	write_file(root / "out.txt", "an old listing");
	const std::string leftover = pending_name("out.txt", unique_tag(7));
	const std::string others_output = pending_name("other.txt", unique_tag(7));
	write_file(root / leftover, "0x12");
	write_file(root / others_output, "0x34");
	int problem = 0;
	pending_file pf;
	ASSERT_TRUE(create_unique_pending_file(pf, folder, "out.txt", in, false, problem));
	EXPECT_TRUE(is_unique_pending_name(pf.name, "out.txt"));
	EXPECT_FALSE(fs::exists(root / leftover));
	EXPECT_EQ(read_file(root / others_output), "0x34");
	roll_back_pending_file(pf);
}

// Made as the missing output, it is committed where it stands, and rolled
// back it goes.
TEST_F(PendingFileTest, MadeAsTheOutputItStaysWhereItStands)
{
	const std::string out = (root / "out.txt").string();
	for (const bool commit : {true, false}) {
		SCOPED_TRACE(commit);
		int problem = 0;
		pending_file pf;
		ASSERT_TRUE(create_pending_output(pf, folder, "out.txt", problem));
		EXPECT_TRUE(pf.is_output);
		ASSERT_EQ(std::fwrite("0x1234,\r\n", 1, 9, pf.stream), 9u);
		ASSERT_TRUE(close_pending_file(pf, problem));
		if (commit) {
			ASSERT_TRUE(commit_pending_file(pf, "out.txt", {out.c_str(), NAME_NATIVE_BYTES}, problem));
			EXPECT_EQ(read_file(root / "out.txt"), "0x1234,\r\n");
		} else {
			roll_back_pending_file(pf);
			EXPECT_FALSE(fs::exists(root / "out.txt"));
		}
		fs::remove(root / "out.txt");
	}
	// A second run finds it made, and is refused.
	int problem = 0;
	pending_file pf, second;
	ASSERT_TRUE(create_pending_output(pf, folder, "out.txt", problem));
	EXPECT_FALSE(create_pending_output(second, folder, "out.txt", problem));
	EXPECT_EQ(problem, EEXIST);
	roll_back_pending_file(pf);
}

// Closed, it must still be at its name: removed or swapped meanwhile, the
// listing is nowhere, and the close says so.
TEST_F(PendingFileTest, AClosedFileNoLongerAtItsNameIsRemoved)
{
	for (const bool swapped : {false, true}) {
		SCOPED_TRACE(swapped);
		pending_file pf;
		open_with(pf, "0x1234,\r\n");
		fs::remove(root / own());
		if (swapped)
			write_file(root / own(), "another file");
		int problem = 0;
		EXPECT_FALSE(close_pending_file(pf, problem));
		EXPECT_EQ(problem, PROBLEM_REMOVED);
		roll_back_pending_file(pf);
		EXPECT_EQ(fs::exists(root / own()), swapped);
		if (swapped) {
			EXPECT_EQ(read_file(root / own()), "another file");
		}
		fs::remove(root / own());
	}
}

// The unique names of an output and of no other.
TEST(PendingNameTest, UniqueNamesAreKnownByTheirOutput)
{
	const std::string long_last(250, 'x');
	for (const std::string &last : {std::string("out.txt"), long_last}) {
		SCOPED_TRACE(last.size());
		const std::string unique = pending_name(last, unique_tag(3));
		EXPECT_TRUE(is_unique_pending_name(unique, last));
		EXPECT_LE(unique.size(), rules::NAME_MAX_BYTES);
		EXPECT_FALSE(is_unique_pending_name(pending_name(last, ""), last));
		EXPECT_FALSE(is_unique_pending_name(pending_name(last + "y", unique_tag(3)), last));
		std::string upper = unique;
		upper[unique.size() - std::string(rules::PENDING_SUFFIX).size() - 1] = 'G';
		EXPECT_FALSE(is_unique_pending_name(upper, last));
	}
}

} // namespace
