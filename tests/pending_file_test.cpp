// The pending file's states and transitions one by one, in a fresh folder:
// what each create makes or removes first, what each step leaves at the
// names, what an entry from the wrong state refuses; and the names of the
// pending files themselves.
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include "bytepack-listing/pending_file.h"
#include "bytepack-listing/pending_name.h"
#include "core/problems.h"
#include "platform/files.h"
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
		ASSERT_EQ(std::fwrite(listing.data(), 1, listing.size(), pending_stream(pf)), listing.size());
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
	ASSERT_EQ(commit_pending_file(pf, "out.txt", {out.c_str(), NAME_NATIVE_BYTES}, problem), COMMIT_RENAMED)
		<< problem_text(problem);
	EXPECT_EQ(pf.state, PENDING_COMMITTED);
	EXPECT_EQ(pending_stream(pf), nullptr);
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
	EXPECT_EQ(commit_pending_file(none, "out.txt", output, problem), COMMIT_FAILED);
	std::string kept;
	EXPECT_FALSE(keep_pending_file(none, kept, problem));

	pending_file open;
	open_with(open, "0x1234,\r\n");
	problem = 0;
	EXPECT_EQ(commit_pending_file(open, "out.txt", output, problem), COMMIT_FAILED);
	EXPECT_EQ(problem, EINVAL);
	problem = 0;
	EXPECT_FALSE(keep_pending_file(open, kept, problem));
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
	EXPECT_EQ(pf.state, PENDING_OPEN);
	EXPECT_FALSE(fs::exists(root / leftover));
	EXPECT_EQ(read_file(root / others_output), "0x34");
	std::set<std::string> made;
	for (const std::string &name : files_in(root))
		if (is_unique_pending_name(name, "out.txt"))
			made.insert(name);
	EXPECT_EQ(made.size(), 1u);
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
		EXPECT_EQ(pf.state, PENDING_OPEN_AS_OUTPUT);
		ASSERT_EQ(std::fwrite("0x1234,\r\n", 1, 9, pending_stream(pf)), 9u);
		ASSERT_TRUE(close_pending_file(pf, problem));
		EXPECT_EQ(pf.state, PENDING_CLOSED_AS_OUTPUT);
		if (commit) {
			ASSERT_EQ(commit_pending_file(pf, "out.txt", {out.c_str(), NAME_NATIVE_BYTES}, problem),
				  COMMIT_IN_PLACE);
			EXPECT_EQ(pf.state, PENDING_COMMITTED);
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

// A create that fails leaves the pending file as it was: where another
// program made the missing output meanwhile, the pending file made next,
// at a unique name, is renamed onto it as any other.
TEST_F(PendingFileTest, AFailedCreateLeavesItAsItWas)
{
	write_file(root / "out.txt", "another program's file");
	int problem = 0;
	pending_file pf;
	EXPECT_FALSE(create_pending_output(pf, folder, "out.txt", problem));
	EXPECT_EQ(problem, EEXIST);
	EXPECT_EQ(pf.state, PENDING_NONE);
	EXPECT_EQ(pending_stream(pf), nullptr);
	ASSERT_TRUE(create_unique_pending_file(pf, folder, "out.txt", in, false, problem));
	ASSERT_EQ(std::fwrite("0x1234,\r\n", 1, 9, pending_stream(pf)), 9u);
	ASSERT_TRUE(close_pending_file(pf, problem));
	const std::string out = (root / "out.txt").string();
	EXPECT_EQ(commit_pending_file(pf, "out.txt", {out.c_str(), NAME_NATIVE_BYTES}, problem), COMMIT_RENAMED);
	EXPECT_EQ(read_file(root / "out.txt"), "0x1234,\r\n");
	EXPECT_EQ(files_in(root), (std::set<std::string>{"in.bin", "out.txt"}));
}

// A rename that fails leaves the file closed at its name, its whole
// listing readable; kept, it stays there, out of a roll back's reach, and
// its name is told.
TEST_F(PendingFileTest, AFailedRenameLeavesItClosedToBeKept)
{
	fs::create_directory(root / "out.txt");
	write_file(root / "out.txt" / "inside", "");
	pending_file pf;
	open_with(pf, "0x1234,\r\n");
	int problem = 0;
	ASSERT_TRUE(close_pending_file(pf, problem));
	const std::string out = (root / "out.txt").string();
	EXPECT_EQ(commit_pending_file(pf, "out.txt", {out.c_str(), NAME_NATIVE_BYTES}, problem), COMMIT_LEFT);
	EXPECT_EQ(problem, EISDIR);
	EXPECT_EQ(pf.state, PENDING_CLOSED);
	unsigned char whole[9];
	ASSERT_TRUE(read_at(pending_stream(pf), whole, sizeof whole, 0));
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(whole), sizeof whole), "0x1234,\r\n");
	std::string kept;
	ASSERT_TRUE(keep_pending_file(pf, kept, problem));
	EXPECT_EQ(kept, own());
	EXPECT_EQ(pf.state, PENDING_KEPT);
	EXPECT_EQ(pending_stream(pf), nullptr);
	EXPECT_TRUE(roll_back_pending_file(pf).name.empty());
	EXPECT_EQ(read_file(root / own()), "0x1234,\r\n");
}

// A folder's append-only flag, given or taken while it lives.
class append_only_flag {
public:
	explicit append_only_flag(const fs::path &folder) : path(folder) {}
	~append_only_flag()
	{
		set(false);
	}
	bool set(bool on)
	{
#ifdef __linux__
		const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
		int flags = 0;
		bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
		flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
		done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
		if (fd >= 0)
			close(fd);
		return done;
#else
		(void)on;
		return false;
#endif
	}

private:
	fs::path path;
};

// Where its folder lets nothing be removed (append-only), a file rolled
// back is emptied instead, and its name and the reason are told: beside
// the output, or made as the output.
TEST_F(PendingFileTest, AFileItsFolderLetsNoOneRemoveIsEmptied)
{
	const fs::path sub = root / "sub";
	fs::create_directory(sub);
	entry_folder held;
	ASSERT_TRUE(open_entry_folder(sub.string() + "/", NAME_NATIVE_BYTES, held));
	int problem = 0;
	pending_file beside, made;
	ASSERT_EQ(create_own_pending_file(beside, held, "out.txt", in, false, problem), PENDING_STARTED);
	ASSERT_TRUE(create_pending_output(made, held, "new.txt", problem));
	for (pending_file *pf : {&beside, &made})
		ASSERT_EQ(std::fwrite("0x1234,\r\n", 1, 9, pending_stream(*pf)), 9u);
	append_only_flag flag(sub);
	if (!flag.set(true)) {
		roll_back_pending_file(beside);
		roll_back_pending_file(made);
		close_entry_folder(held);
		GTEST_SKIP() << "the folder cannot be made append-only here (Linux's FS_APPEND_FL, as root, on a file "
				"system that keeps it)";
	}
	const pending_left left_beside = roll_back_pending_file(beside);
	const pending_left left_made = roll_back_pending_file(made);
	flag.set(false);
	close_entry_folder(held);
	EXPECT_EQ(left_beside.name, pending_name("out.txt", ""));
	EXPECT_EQ(left_beside.problem, EPERM);
	EXPECT_EQ(left_made.name, "new.txt");
	EXPECT_EQ(left_made.problem, EPERM);
	EXPECT_EQ(beside.state, PENDING_GONE);
	EXPECT_EQ(tree_of(sub), (std::map<std::string, std::string>{{pending_name("out.txt", ""), ""}, {"new.txt", ""}}));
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
