// bytepack-listing's VHDL package (--vhdl NAME) as a VHDL tool takes it:
// analysed by GHDL as VHDL-93 and as VHDL-2008, and run with a testbench
// that writes every element of the constant, which must be the input's
// words, indexed from 0; at the lengths where a fault would show (one
// element, a whole line, past a block, past 32,768 words), in both byte
// orders and both line ends, with and without --depth.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "listing_program_test.h"

namespace fs = std::filesystem;

namespace {

// Where a program of that name is on the PATH; empty where none is.
fs::path on_path(const std::string &name)
{
	const char *path = std::getenv("PATH");
	std::stringstream folders(path ? path : "");
	for (std::string folder; std::getline(folders, folder, ':');) {
		const fs::path p = fs::path(folder.empty() ? "." : folder) / name;
		if (access(p.c_str(), X_OK) == 0)
			return p;
	}
	return {};
}

// Runs `words` (a tool of the machine's, not the program under test) in
// `folder`, both its output streams into `log`; its exit status.
int run_tool(const fs::path &folder, std::vector<std::string> words, const fs::path &log)
{
	std::vector<char *> argv = argv_of(words);
	const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	if (out < 0)
		return -1;
	const std::string where = folder.string();
	const pid_t pid = fork();
	if (pid == 0) {
		if (dup2(out, 1) < 0 || dup2(out, 2) < 0 || chdir(where.c_str()) != 0)
			_exit(127);
		execvp(argv[0], argv.data());
		_exit(127);
	}
	close(out);
	return pid < 0 ? -1 : wait_exit(pid, std::chrono::seconds(300));
}

// The testbench: the constant's bounds and "ascending" on the first line,
// then each element's value in decimal, one a line, in index order; an
// element that is not all '0' and '1' fails the run.
std::string testbench(const std::string &name)
{
	return "library ieee;\n"
	       "use ieee.std_logic_1164.all;\n"
	       "use std.textio.all;\n"
	       "use work." + name + "_pkg.all;\n"
	       "\n"
	       "entity dump is\n"
	       "end entity dump;\n"
	       "\n"
	       "architecture run of dump is\n"
	       "begin\n"
	       "\tprocess\n"
	       "\t\tfile words : text open write_mode is \"words.txt\";\n"
	       "\t\tvariable l : line;\n"
	       "\t\tvariable value : natural;\n"
	       "\tbegin\n"
	       "\t\twrite(l, " + name + "'left);\n"
	       "\t\twrite(l, string'(\" \"));\n"
	       "\t\twrite(l, " + name + "'right);\n"
	       "\t\twrite(l, string'(\" \"));\n"
	       "\t\tif " + name + "'ascending then\n"
	       "\t\t\twrite(l, string'(\"ascending\"));\n"
	       "\t\tend if;\n"
	       "\t\twriteline(words, l);\n"
	       "\t\tfor i in " + name + "'range loop\n"
	       "\t\t\tvalue := 0;\n"
	       "\t\t\tfor b in 15 downto 0 loop\n"
	       "\t\t\t\tvalue := value * 2;\n"
	       "\t\t\t\tif " + name + "(i)(b) = '1' then\n"
	       "\t\t\t\t\tvalue := value + 1;\n"
	       "\t\t\t\telsif " + name + "(i)(b) /= '0' then\n"
	       "\t\t\t\t\treport \"an element that is no word\" severity failure;\n"
	       "\t\t\t\tend if;\n"
	       "\t\t\tend loop;\n"
	       "\t\t\twrite(l, value);\n"
	       "\t\t\twriteline(words, l);\n"
	       "\t\tend loop;\n"
	       "\t\twait;\n"
	       "\tend process;\n"
	       "end architecture run;\n";
}

// What the testbench writes for `bytes`: their words, each pair's first
// byte low (or high), a lone last byte as if a zero byte followed it,
// then zero words to `depth`.
std::string expected_dump(const std::string &bytes, bool big_endian, unsigned long long depth)
{
	const std::vector<unsigned> w = reference_words(bytes, big_endian, depth);
	std::string dump = "0 " + std::to_string(w.size() - 1) + " ascending\n";
	for (const unsigned word : w)
		dump += std::to_string(word) + "\n";
	return dump;
}

class E2eVhdlTest : public E2eListingTest {
protected:
	void SetUp() override
	{
		E2eListingTest::SetUp();
		ghdl = on_path("ghdl");
	}
	// The package in `vhdl`, with the testbench, analysed, elaborated and
	// run by GHDL as `standard` (93c, 08) in a fresh folder: what the
	// testbench wrote, or, where a step failed, that step's words and
	// GHDL's.
	std::string run_in_ghdl(const std::string &vhdl, const std::string &name, const std::string &standard)
	{
		const fs::path folder = root / ("ghdl-" + standard);
		fs::remove_all(folder);
		fs::create_directory(folder);
		write_file(folder / "memory.vhd", vhdl);
		write_file(folder / "dump.vhd", testbench(name));
		const std::string std_option = "--std=" + standard;
		const std::vector<std::vector<std::string>> steps = {
			{ghdl.string(), "-a", std_option, "memory.vhd", "dump.vhd"},
			{ghdl.string(), "-e", std_option, "dump"},
			{ghdl.string(), "-r", std_option, "dump"},
		};
		for (const auto &step : steps)
			if (run_tool(folder, step, root / "ghdl.log") != 0)
				return "GHDL failed: " + step[1] + ": " + read_file(root / "ghdl.log");
		return read_file(folder / "words.txt");
	}
	fs::path ghdl;
};

// Each package holds the input's words at its indexes from 0, as GHDL
// reads it in both standards: one element (named association), two, a
// whole line of 16 and one past it, past a block of the writer's, past
// 32,768 words; the depth's zero words after the input's, the whole
// memory of them for an empty input; through standard input too.
TEST_F(E2eVhdlTest, GhdlReadsTheInputsWordsFromIndexZero)
{
	if (ghdl.empty())
		GTEST_SKIP() << "GHDL is not installed (Debian: ghdl): it analyses and runs the VHDL package";
	struct package_case {
		std::size_t bytes;
		unsigned long long depth;
		std::string name;
		bool big_endian, lf, piped;
	};
	const package_case cases[] = {
		{1, 0, "rom", false, false, false},
		{2, 0, "Boot_ROM2", true, true, false},
		{3, 0, "x", true, false, false},
		{32, 0, "rom", false, true, false},
		{33, 0, "rom", true, false, false},
		{1001, 0, "table_a1", false, false, false},
		{LISTING_BLOCK + 3, 0, "rom", true, true, false},
		{70001, 0, "big", false, false, false},
		{5, 16, "rom", true, false, false},
		{40, 40000, "rom", false, true, true},
		{0, 1, "one", false, false, false},
		{0, 3, "zeros", true, false, true},
	};
	for (const package_case &c : cases) {
		use_input(c.bytes, static_cast<unsigned>(c.bytes) + 17);
		std::vector<std::string> args = {"--vhdl", c.name};
		if (c.big_endian)
			args.push_back("--big-endian");
		if (c.lf)
			args.push_back("--lf");
		if (c.depth)
			args.insert(args.end(), {"--depth", std::to_string(c.depth)});
		args.insert(args.end(), {c.piped ? "-" : "in.bin", "memory.vhd"});
		SCOPED_TRACE(std::to_string(c.bytes) + " bytes, depth " + std::to_string(c.depth) + ", " + c.name +
			     (c.big_endian ? ", big-endian" : "") + (c.lf ? ", lf" : "") + (c.piped ? ", piped" : ""));
		const run_result r = c.piped ? list_pipe(args, data) : list(args);
		ASSERT_EQ(r.status, 0) << r.err;
		const std::string vhdl = read_file(work / "memory.vhd");
		const std::string expected = expected_dump(data, c.big_endian, c.depth);
		for (const char *standard : {"93c", "08"}) {
			SCOPED_TRACE(standard);
			EXPECT_TRUE(same_bytes(run_in_ghdl(vhdl, c.name, standard), expected));
		}
	}
}

} // namespace
