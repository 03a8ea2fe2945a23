// The dialogue's story: input file, output file, listing, closing, report.
#include "bytepack/dialogue.h"

#include "bytepack/prompt.h"
#include "core/file_open.h"
#include "core/writer.h"

int run_dialogue(std::FILE *console_in, std::FILE *console_out, std::FILE *errors)
{
	input_file in;
	if (!ask_input_file(console_in, console_out, in))
		return 1;
	file_name out_name;
	std::FILE *out = ask_output_file(console_out, in, out_name);
	if (!out) {
		std::fclose(in.stream);
		return 1;
	}

	// An input emptied by the output's opening is a failed read.
	const listing_report listed = list_input(in, out, {}, true);
	int problem;
	const bool read = close_input(in, problem) && !listed.read && !listed.input_went;
	const bool written = close_output(out, out_name, problem) && !listed.write;

	if (!read)
		std::fputs("ERROR - Cannot read input file\n", errors);
	if (!written)
		std::fputs("ERROR - Cannot write output file\n", errors);
	if (!read || !written)
		return 1;

	std::fputs("\nByte packing complete", console_out);
	return 0;
}
