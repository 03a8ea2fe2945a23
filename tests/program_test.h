// A fresh folder to run the program in, holding its input file in.bin, and
// the check of a run that completed.
#ifndef BYTEPACK_TESTS_PROGRAM_TEST_H
#define BYTEPACK_TESTS_PROGRAM_TEST_H

#include <string>

#include "console_texts.h"
#include "fed_input.h"
#include "core/writer.h"
#include "rules.h"
#include "run_program.h"
#include "temp_dir.h"

// How the names of bytepack-listing's pending files end.
const std::string PENDING_SUFFIX = rules::PENDING_SUFFIX;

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
	// bytepack-listing with standard input a pipe, which tells no length,
	// fed `bytes`.
	run_result list_pipe(const std::vector<std::string> &args, const std::string &bytes)
	{
		run_options opt;
		opt.program = LISTING_PROGRAM;
		opt.args = args;
		live_program p;
		if (!start(p, root, opt))
			return {};
		type_into(p, bytes);
		return finish_program(p);
	}
	// Starts the program in the folder for a test that looks at it while
	// it runs; `scratch` takes its standard error.
	bool start(live_program &p, const std::filesystem::path &scratch = {}, const run_options &opt = {})
	{
		return start_program(work, scratch.empty() ? root : scratch, p, opt);
	}
	// The pending file that bytepack-listing writes `output` into (a path
	// from the folder), where the output's last part is short enough that
	// it is named after it.
	static std::string pending_file_of(const std::string &output)
	{
		const std::filesystem::path o(output);
		return (o.parent_path() / ("." + o.filename().string() + PENDING_SUFFIX)).string();
	}
	// Starts `program` listing the FIFO `fifo` (in.pipe in the folder)
	// into `output` and holds it midway: true once the lines of the first
	// block of `data` are in the file it writes, the output itself for the
	// dialogue, its pending file for bytepack-listing.
	bool start_held(live_program &p, program_under_test program, fed_input &fifo, const std::string &output,
			const std::filesystem::path &scratch)
	{
		run_options opt;
		opt.program = program;
		if (program == LISTING_PROGRAM)
			opt.args = {"in.pipe", output};
		if (!start(p, scratch, opt))
			return false;
		if (program == DIALOGUE_PROGRAM)
			type_into(p, "in.pipe " + output + "\n");
		const std::string written = program == DIALOGUE_PROGRAM ? output : pending_file_of(output);
		return fifo.feed(data.substr(0, LISTING_BLOCK)) && wait_until_written(work / written);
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
