// bytepack-listing's assembler form (--asm NAME) and headers (--header
// FILE) from end to end: the files a run writes (the source, its swapped
// words, the header) and what each holds of the input, the source's
// change with every change of the words, the input's name as given; the
// wrong calls and the refusals, which make nothing; and a failure, a
// refusal or a signal at any moment, which leaves every file as it was,
// but for what the order of the commits says. What the compilers make of
// the files is asm_test.sh's and declaration_test.sh's.
#include <csignal>
#include <iostream>
#include <map>
#include <string>
#include <vector>


#include "listing_program_test.h"

namespace fs = std::filesystem;

namespace {

// The input's words in the byte order the input is not in: each pair
// swapped, a lone last byte after a zero byte.
std::string swapped(const std::string &input)
{
	std::string s;
	for (std::size_t i = 0; i < input.size(); i += 2) {
		s += i + 1 < input.size() ? input[i + 1] : '\0';
		s += input[i];
	}
	return s;
}

// What a file's lines end with: true when each ends with `end` alone.
bool lines_end_with(const std::string &text, const std::string &end)
{
	std::size_t lines = 0;
	for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1), ++lines)
		if ((end == "\r\n") != (at > 0 && text[at - 1] == '\r'))
			return false;
	return lines > 0 && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class E2eAsmTest : public E2eListingTest {
protected:
	// The files of an earlier run, which a run must replace whole or leave.
	void old_run()
	{
		write_file(work / "t.S", "an old source");
		write_file(work / "t.S.swapped", "old words");
		write_file(work / "t.h", "an old header");
	}
	run_result asm_run(std::vector<std::string> options, const std::vector<std::string> &names = {"in.bin", "t.S"},
			   run_options opt = {})
	{
		options.insert(options.begin(), {"--asm", "t"});
		options.push_back("--");
		options.insert(options.end(), names.begin(), names.end());
		return list(options, opt);
	}
	// The tree of a run that made all three files, and no pending file.
	std::map<std::string, std::string> made(const std::string &source, const std::string &header) const
	{
		return {{"in.bin", data},
			{"t.S", source},
			{"t.S.swapped", swapped(data)},
			{"t.h", header},
			{STRANGER, "the user's notes"},
			{USER_LISTING, "0x0001,\r\n"}};
	}
};

// At the lengths where a fault would show, in both byte orders, with and
// without a depth, either line end: the source, its swapped words beside
// it, the header, and nothing else; the header's count is the table's
// words (the depth's, one zero word for an empty input), its bound too.
TEST_F(E2eAsmTest, TheSourceItsSwappedWordsAndTheHeader)
{
	const std::size_t lengths[] = {0, 1, 2, 33, 1001, LISTING_BLOCK + 3};
	for (const std::size_t length : lengths)
		for (const char *order : {"", "--big-endian"})
			for (const char *depth : {"", "200000"})
				for (const char *lf : {"", "--lf"}) {
					SCOPED_TRACE(std::to_string(length) + " bytes " + order + " " + depth + " " + lf);
					use_input(length, static_cast<unsigned>(length) + 1);
					std::vector<std::string> options = {"--header", "t.h"};
					for (const char *o : {order, lf})
						if (*o)
							options.push_back(o);
					if (*depth)
						options.insert(options.end(), {"--depth", depth});
					const run_result r = asm_run(options);
					ASSERT_EQ(r.err, "");
					ASSERT_EQ(r.status, 0);
					EXPECT_EQ(r.out, "");
					const std::string source = read_file(work / "t.S"), header = read_file(work / "t.h");
					EXPECT_EQ(tree(), made(source, header));
					const unsigned long long words = (length + 1) / 2;
					const std::string count = std::to_string(*depth ? 200000 : words ? words : 1);
					EXPECT_NE(header.find("#define t_WORDS " + count + (*lf ? "\n" : "\r\n")), std::string::npos)
						<< header;
					EXPECT_NE(header.find("extern const uint16_t t[" + count + "];"), std::string::npos) << header;
					EXPECT_EQ(occurrences(source, ".incbin \"in.bin\""), 1u);
					EXPECT_TRUE(lines_end_with(source, *lf ? "\n" : "\r\n"));
					EXPECT_TRUE(lines_end_with(header, *lf ? "\n" : "\r\n"));
				}
}

// An .incbin is in no list of what an object was made from: only the
// source's own change makes a build assemble it again. A byte changed
// anywhere (in either of the writer's blocks, at their seam, last), or a
// zero byte more, changes it; the same input makes the same source.
TEST_F(E2eAsmTest, TheSourceChangesWheneverTheInputDoes)
{
	use_input(LISTING_BLOCK + 3, 9);
	ASSERT_EQ(asm_run({}).status, 0);
	const std::string first = read_file(work / "t.S");
	ASSERT_EQ(asm_run({}).status, 0);
	EXPECT_EQ(read_file(work / "t.S"), first);
	std::vector<std::string> sources{first};
	const std::string original = data;
	for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{500}, LISTING_BLOCK - 1, LISTING_BLOCK,
				     LISTING_BLOCK + 2}) {
		SCOPED_TRACE(at);
		std::string changed = original;
		changed[at] = static_cast<char>(changed[at] ^ 0x40);
		write_file(work / "in.bin", changed);
		ASSERT_EQ(asm_run({}).status, 0);
		sources.push_back(read_file(work / "t.S"));
	}
	write_file(work / "in.bin", original + std::string(1, '\0'));
	ASSERT_EQ(asm_run({}).status, 0);
	sources.push_back(read_file(work / "t.S"));
	for (std::size_t i = 0; i < sources.size(); ++i)
		for (std::size_t j = i + 1; j < sources.size(); ++j)
			EXPECT_NE(sources[i], sources[j]) << i << " and " << j;
}

// The source names the input as the run was given it, each byte as it is
// inside the assembler's quotes: '"' and '\' escaped, '?' (which a
// preprocessor reading trigraphs would take) and bytes past ASCII in
// octal.
TEST_F(E2eAsmTest, TheSourceNamesTheInputAsGiven)
{
	struct name_case {
		std::string input, quoted;
		bool posix_only;
	};
	const std::vector<name_case> cases = {
		{"in.bin", "\"in.bin\"", false},
		{"sub dir/in.bin", "\"sub dir/in.bin\"", false},
		{"../dir/in.bin", "\"../dir/in.bin\"", false},
		{"why??.bin", "\"why\\077\\077.bin\"", true},
		{"caf\xc3\xa9 $HOME 'x'.bin", "\"caf\\303\\251 $HOME 'x'.bin\"", false},
		{"a \"quote\".bin", "\"a \\\"quote\\\".bin\"", true},
		{"back\\slash.bin", "\"back\\\\slash.bin\"", true},
		{"line\nend.bin", "\"line\\012end.bin\"", true},
	};
	std::string skipped;
	for (const name_case &c : cases) {
		if (c.posix_only && testing_windows_build()) {
			skipped += "; " + c.quoted + ": no Windows name holds it";
			continue;
		}
		SCOPED_TRACE(c.input);
		fs::create_directories((work / c.input).parent_path());
		write_file(work / c.input, data);
		const run_result r = asm_run({}, {c.input, "t.S"});
		ASSERT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(occurrences(read_file(work / "t.S"), ".incbin " + c.quoted + "\r\n"), 1u);
	}
	if (!skipped.empty())
		std::cout << "[   NOTE   ] not run here" << skipped << "\n";
}

// The wrong calls of the form and the header, each said in its line,
// before anything is opened: no file made.
TEST_F(E2eAsmTest, WrongCallsMakeNothing)
{
	struct call_case {
		const char *what;
		std::vector<std::string> args;
		std::string line;
	};
	const std::string identifier = "it must be a C identifier: a letter or '_', then letters, digits or '_'";
	const std::vector<call_case> cases = {
		{"a name that begins with a digit", {"--asm", "2x", "in.bin", "t.S"}, "--asm '2x': " + identifier},
		{"a name with a '-'", {"--asm", "boot-rom", "in.bin", "t.S"}, "--asm 'boot-rom': " + identifier},
		{"a name past ASCII", {"--asm", "t\xc3\xa9", "in.bin", "t.S"}, "--asm 't\xc3\xa9': " + identifier},
		{"an empty name", {"--asm", "", "in.bin", "t.S"}, "--asm '': " + identifier},
		{"a keyword of C", {"--asm", "int", "in.bin", "t.S"}, "--asm 'int': it must be no keyword of C or C++"},
		{"a keyword of C++ alone", {"--asm", "class", "in.bin", "t.S"},
		 "--asm 'class': it must be no keyword of C or C++"},
		{"a keyword of C11", {"--asm=_Bool", "in.bin", "t.S"}, "--asm '_Bool': it must be no keyword of C or C++"},
		{"no name", {"in.bin", "t.S", "--asm"}, "option '--asm' needs a name"},
		{"two names", {"--asm", "a", "--asm", "b", "in.bin", "t.S"}, "option '--asm' given twice"},
		{"with another form", {"--bare", "--asm", "t", "in.bin", "t.S"}, "--bare and --asm cannot be given together"},
		{"with the string form", {"--asm", "t", "--string", "in.bin", "t.S"},
		 "option '--string' needs --declare DECL"},
		{"standard input as INPUT", {"--asm", "t", "-", "t.S"},
		 "--asm needs a file as INPUT, which its source names: '-' is standard input"},
		{"standard output as OUTPUT", {"--asm", "t", "in.bin", "-"},
		 "--asm needs a file as OUTPUT, beside which its words go: '-' is standard output"},
		{"a header alone", {"--header", "t.h", "in.bin", "t.S"},
		 "option '--header' needs --asm NAME or --declare DECL"},
		{"a header on standard output", {"--asm", "t", "--header", "-", "in.bin", "t.S"},
		 "--header '-': it must name a file, not standard output"},
		{"an empty header's name", {"--asm", "t", "--header=", "in.bin", "t.S"}, "--header '': it must not be empty"},
		{"a static declaration with a header", {"--declare", "static const uint16_t t[]", "--header", "t.h", "in.bin",
							 "t.txt"},
		 "--declare 'static const uint16_t t[]': with --header it must not be static, since the header declares it "
		 "to other files"},
		{"a bound of its own with a header", {"--header", "t.h", "--declare", "const uint16_t t[64]", "in.bin",
						       "t.txt"},
		 "--declare 'const uint16_t t[64]': with --header its bound must be [] after its name, which the header "
		 "fills with the number of the words"},
		{"no name before the bound", {"--header", "t.h", "--declare", "const uint16_t (t)[]", "in.bin", "t.txt"},
		 "--declare 'const uint16_t (t)[]': with --header its bound must be [] after its name, which the header "
		 "fills with the number of the words"},
	};
	const auto before = tree();
	for (const call_case &c : cases) {
		SCOPED_TRACE(c.what);
		const run_result r = list(c.args);
		EXPECT_EQ(r.status, 2);
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, console(wrong_call(c.line)));
		EXPECT_EQ(tree(), before);
	}
	// The word static in a literal, or as a part of a name, is no
	// linkage's.
	for (const char *decl : {"__attribute__((section(\".static\"))) const uint16_t t[]", "const uint16_t static_t[]"}) {
		SCOPED_TRACE(decl);
		const run_result r = list({"--declare", decl, "--header", "t.h", "in.bin", "t.txt"});
		EXPECT_EQ(r.status, 0) << r.err;
	}
}

// What the run refuses once it has looked at the files: each in its line,
// every file as it was, the earlier run's three among them.
TEST_F(E2eAsmTest, RefusalsLeaveEveryFileAsItWas)
{
	struct refusal_case {
		const char *what;
		std::vector<std::string> options, names;
		std::string line;
		machine_need need;
	};
	const std::vector<refusal_case> cases = {
		{"an odd input with --even", {"--even", "--header", "t.h"}, {"in.bin", "t.S"},
		 "list input 'in.bin': its length is odd (1001 bytes)", NEEDS_NOTHING},
		{"more words than the depth", {"--depth", "100"}, {"in.bin", "t.S"},
		 "list input 'in.bin': its 501 words are more than --depth's 100", NEEDS_NOTHING},
		{"a device as the input", {}, {"/dev/null", "t.S"},
		 "list input '/dev/null': --asm needs its length before its words: a regular file, which its source names",
		 NEEDS_NATIVE},
		{"the header named as the input", {"--header", "in.bin"}, {"in.bin", "t.S"},
		 "write header 'in.bin': it is or may be the input", NEEDS_NOTHING},
		{"the header named as the source", {"--header", "t.S"}, {"in.bin", "t.S"},
		 "write header 't.S': it is another file that this run writes", NEEDS_NOTHING},
		{"the same by another spelling", {"--header", "./t.S"}, {"in.bin", "t.S"},
		 "write header './t.S': it is another file that this run writes", NEEDS_NOTHING},
		{"the header named as the swapped words", {"--header", "t.S.swapped"}, {"in.bin", "t.S"},
		 "write header 't.S.swapped': it is another file that this run writes", NEEDS_NOTHING},
		{"the header through a link to the source", {"--header", "link.h"}, {"in.bin", "t.S"},
		 "write header 'link.h': it is another file that this run writes", NEEDS_NATIVE},
		{"a missing source named twice", {"--header", "new.S"}, {"in.bin", "new.S"},
		 "write header 'new.S': it is another file that this run writes", NEEDS_NOTHING},
		{"the header in a missing folder", {"--header", "none/t.h"}, {"in.bin", "t.S"},
		 "write header 'none/t.h': No such file or directory", NEEDS_NOTHING},
		{"a folder where the swapped words go", {}, {"in.bin", "words.S"},
		 "write output 'words.S.swapped': Is a directory", NEEDS_NOTHING},
		{"the input named as the swapped words", {}, {"in.swapped", "in"},
		 "write output 'in.swapped': it is or may be the input", NEEDS_NOTHING},
	};
	std::string skipped;
	for (const refusal_case &c : cases) {
		const std::string why = lacks(c.need, false);
		if (!why.empty()) {
			skipped += std::string("; ") + c.what + ": " + why;
			continue;
		}
		SCOPED_TRACE(c.what);
		old_run();
		fs::remove(work / "link.h");
		fs::remove_all(work / "words.S.swapped");
		if (std::string(c.what) == "the header through a link to the source")
			fs::create_symlink("t.S", work / "link.h");
		if (std::string(c.what) == "a folder where the swapped words go")
			fs::create_directory(work / "words.S.swapped");
		if (std::string(c.what) == "the input named as the swapped words")
			write_file(work / "in.swapped", data);
		const auto before = tree();
		const run_result r = asm_run(c.options, c.names);
		expect_failed(r, c.line.substr(0, c.line.rfind(": ")), c.line.substr(c.line.rfind(": ") + 2), before,
			      c.line.find("No such file") == std::string::npos);
		fs::remove(work / "in.swapped");
	}
	if (!skipped.empty())
		std::cout << "[   NOTE   ] not run here" << skipped << "\n";
}

// A write that fails midway (a file-size limit past the swapped words'
// first block) leaves the three files as the earlier run left them, and
// no pending file.
TEST_F(E2eAsmTest, AFailedWriteLeavesEveryFileAsItWas)
{
	if (testing_windows_build())
		GTEST_SKIP() << "a file-size limit would end Wine's own processes";
	use_input(4 * LISTING_BLOCK, 3);
	old_run();
	const auto before = tree();
	run_options opt;
	opt.file_size_limit = LISTING_BLOCK;
	const run_result r = asm_run({"--header", "t.h"}, {"in.bin", "t.S"}, opt);
	expect_failed(r, "write output 't.S.swapped'", "File too large", before);
}

// The files are committed in turn, OUTPUT, the source a build looks at,
// last: where a later rename fails, those renamed before it are new, the
// one that failed and those after it as they were, and the line names
// the one that failed. The source is never newer than its words.
TEST_F(E2eAsmTest, TheSourceIsCommittedLast)
{
#ifndef BYTEPACK_FAULTS
	GTEST_SKIP() << "no way to make a rename fail here (Linux's loader, natively)";
#else
	if (testing_windows_build())
		GTEST_SKIP() << "the faults go into the C library's calls of a Linux program, which a Windows "
				"program does not make";
	struct commit_case {
		const char *what;
		std::vector<std::string> args;
		std::string failed;
		std::set<std::string> renewed;
	};
	const std::vector<commit_case> cases = {
		{"the source, after its words", {"--asm", "t", "in.bin", "t.S"}, "output 't.S'", {"t.S.swapped"}},
		{"the words, after the header", {"--asm", "t", "--header", "t.h", "in.bin", "t.S"}, "output 't.S.swapped'",
		 {"t.h"}},
		{"a declared table, after its header", {"--declare", "const uint16_t t[]", "--header", "t.h", "in.bin",
							"t.S"},
		 "output 't.S'", {"t.h"}},
	};
	for (const commit_case &c : cases) {
		SCOPED_TRACE(c.what);
		old_run();
		const auto before = tree();
		run_options opt;
		opt.args = c.args;
		opt.environment = {"LD_PRELOAD=" BYTEPACK_FAULTS, "BYTEPACK_FAULT=later-renames-fail"};
		const run_result r = list(c.args, opt);
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "bytepack-listing: cannot write " + c.failed + ": Input/output error\n");
		const auto after = tree();
		EXPECT_EQ(files_in(work), (std::set<std::string>{"in.bin", "t.S", "t.S.swapped", "t.h", STRANGER,
								  USER_LISTING}));
		for (const auto &[name, bytes] : before)
			EXPECT_EQ(after.at(name) != bytes, c.renewed.count(name) > 0) << name;
	}
#endif
}

// A signal while all three files are pending, the last of them just made:
// none of them is left, and the earlier run's files are as they were.
TEST_F(E2eAsmTest, ASignalWhileThreeFilesArePendingLeavesNone)
{
#ifndef BYTEPACK_FAULTS
	GTEST_SKIP() << "no way to signal the moment the third file is made here (Linux's loader, natively)";
#else
	if (testing_windows_build())
		GTEST_SKIP() << "the faults go into the C library's calls of a Linux program, which a Windows "
				"program does not make";
	for (const bool existing : {true, false}) {
		SCOPED_TRACE(existing ? "replacing an earlier run's files" : "making them");
		fs::remove(work / "t.S");
		fs::remove(work / "t.S.swapped");
		fs::remove(work / "t.h");
		if (existing)
			old_run();
		const auto before = tree();
		run_options opt;
		opt.environment = {"LD_PRELOAD=" BYTEPACK_FAULTS, "BYTEPACK_FAULT=term-at-third-create"};
		const run_result r = asm_run({"--header", "t.h"}, {"in.bin", "t.S"}, opt);
		EXPECT_EQ(r.status, 128 + SIGTERM);
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(tree(), before);
	}
#endif
}

// The header of a declared table: its count known at the input's end, so
// that a pipe is as good an input; its file, compiled as C++, gives the
// table external and C linkage before its definition, which C reads as
// it was.
TEST_F(E2eAsmTest, ADeclaredTablesHeaderFromAPipe)
{
	const run_result r =
		list_pipe({"--lf", "--declare", "const uint16_t t[]", "--header", "t.h", "-", "t.txt"}, "\x01\x02\x03\x04\x05");
	ASSERT_EQ(r.status, 0) << r.err;
	const std::string header = read_file(work / "t.h"), table = read_file(work / "t.txt");
	EXPECT_NE(header.find("#define t_WORDS 3\n"), std::string::npos) << header;
	EXPECT_NE(header.find("extern const uint16_t t[3];\n"), std::string::npos) << header;
	EXPECT_EQ(table.rfind("#if defined(__cplusplus)\n#include <stdint.h>\nextern \"C\" {\nextern const uint16_t t[];\n}\n"
			      "#endif\n#include <stdint.h>\n",
			      0),
		  0u)
		<< table;
	EXPECT_NE(table.find("0x0201,\n0x0403,\n0x0005,\n};\n"), std::string::npos) << table;
}

} // namespace
