// A fresh folder to run the program in, holding its input file in.bin, and
// the check of a run that completed.
#ifndef BYTEPACK_TESTS_PROGRAM_TEST_H
#define BYTEPACK_TESTS_PROGRAM_TEST_H

#include <string>

#include "console_texts.h"
#include "run_program.h"
#include "temp_dir.h"

class ProgramTest : public TempDirTest {
protected:
	// The folder is root/dir; the captured streams stay in root.
	void SetUp() override
	{
		TempDirTest::SetUp();
		work = root / "dir";
		std::filesystem::create_directory(work);
	}
	// Puts `size` pseudo-random bytes into in.bin and `data`.
	void use_input(std::size_t size, unsigned seed)
	{
		data = random_bytes(size, seed);
		write_file(work / "in.bin", data);
	}
	run_result run(const std::string &input, const run_options &opt = {})
	{
		return run_program(work, root, input, opt);
	}
	// Starts the program in the folder for a test that looks at it while
	// it runs; `scratch` takes its standard error.
	bool start(live_program &p, const std::filesystem::path &scratch = {}, const run_options &opt = {})
	{
		return start_program(work, scratch.empty() ? root : scratch, p, opt);
	}
	// A run that went through `dialogue` to the completion message with
	// nothing on standard error and status 0, wrote the listing of `data`
	// to `output` and left `input` as it was.
	void expect_complete(const run_result &r, const std::string &dialogue,
			     const std::string &output = "out.txt", const std::string &input = "in.bin")
	{
		EXPECT_EQ(r.out, console(dialogue + DONE));
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(r.status, 0);
		EXPECT_TRUE(same_bytes(read_file(work / output), reference_listing(data)));
		EXPECT_TRUE(same_bytes(read_file(work / input), data));
	}
	std::filesystem::path work;
	std::string data;
};

#endif
