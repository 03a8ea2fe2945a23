// A fresh folder to run the program in, holding its input file in.bin.
#ifndef BYTEPACK_TESTS_PROGRAM_TEST_H
#define BYTEPACK_TESTS_PROGRAM_TEST_H

#include <string>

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
	std::filesystem::path work;
	std::string data;
};

#endif
