// bytepack: asks for a binary input file and an ASCII output file, then
// lists every pair of input bytes as a 16-bit word "0xhhhh," per line.
#include <cstdio>

#include "listing.h"
#include "name_reader.h"
#include "platform.h"
#include "prompt.h"

// Standard output is closed here, so that a failed write of the dialogue
// turns into a failed run rather than a lost message.
static int end_run(int status)
{
	if (std::fflush(stdout) != 0 || std::ferror(stdout))
		status = 1;
	if (std::fclose(stdout) != 0)
		status = 1;
	return status;
}

int main()
{
	guard_standard_descriptors();

	char name[NAME_FIELD_SIZE];
	std::FILE *in = ask_input_file(name);
	if (!in)
		return end_run(1);
	std::FILE *out = ask_output_file(name, in);
	if (!out) {
		std::fclose(in);
		return end_run(1);
	}

	int result = write_listing(in, out);
	if (std::fclose(in) != 0)
		result |= LISTING_READ_FAILED;
	if (std::fclose(out) != 0)
		result |= LISTING_WRITE_FAILED;

	if (result & LISTING_READ_FAILED)
		std::fputs("ERROR - Cannot read input file\n", stderr);
	if (result & LISTING_WRITE_FAILED)
		std::fputs("ERROR - Cannot write output file\n", stderr);
	if (result)
		return end_run(1);

	std::fputs("\nByte packing complete", stdout);
	return end_run(0);
}
