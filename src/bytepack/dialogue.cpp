// The dialogue's story: input file, output file, listing, closing, report.
#include "bytepack/dialogue.h"

#include "bytepack/prompt.h"
#include "core/file_open.h"
#include "core/writer.h"

// Gathers read and write failures as bits in one result, so that both files are closed before
// either failure is reported.
int run_dialogue(std::FILE *console_in, std::FILE *console_out, std::FILE *errors)
{
	input_file in;
	if (!ask_input_file(console_in, console_out, in))
		return 1;
	file_name out_name;
	std::FILE *out = ask_output_file(console_out, in, out_name);
	// Only the input is open here, so it alone is closed.
	if (!out) {
		std::fclose(in.stream);
		return 1;
	}

	// When input_went holds, nothing is listed, yet both closes below still run.
	int result = input_went(in) ? LISTING_READ_FAILED : write_listing(in.stream, out);
	int problem;
	if (!close_input(in, problem))
		result |= LISTING_READ_FAILED;
	// Buffered bytes may fail only at the close, so success waits for it.
	if (!close_output(out, out_name, problem))
		result |= LISTING_WRITE_FAILED;

	if (result & LISTING_READ_FAILED)
		std::fputs("ERROR - Cannot read input file\n", errors);
	if (result & LISTING_WRITE_FAILED)
		std::fputs("ERROR - Cannot write output file\n", errors);
	if (result)
		return 1;

	std::fputs("\nByte packing complete", console_out);
	return 0;
}
