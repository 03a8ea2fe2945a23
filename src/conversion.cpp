// The run's story: input file, output file, listing, closing, report.
#include "conversion.h"

#include "listing.h"
#include "platform.h"
#include "prompt.h"

// The last guard against emptying the input by a name that no check saw
// through: a regular input that is shorter now than before the output was
// emptied was that output. Its first byte is read as well, since a mount
// may still give the size it had before.
static bool input_went(std::FILE *in, long long size_before)
{
	if (size_before <= 0)
		return false;
	unsigned char first;
	return regular_file_size(in) < size_before || !read_at(in, &first, 1, 0);
}

int convert(std::FILE *console_in, std::FILE *console_out, std::FILE *errors)
{
	console_source typed;
	console_source_open(typed, console_in);
	std::FILE *in = ask_input_file(typed, console_out);
	if (!in)
		return 1;
	const long long in_size = regular_file_size(in);
	std::FILE *out = ask_output_file(typed, console_out, in);
	if (!out) {
		std::fclose(in);
		return 1;
	}

	int result = input_went(in, in_size) ? LISTING_READ_FAILED : write_listing(in, out);
	if (std::fclose(in) != 0)
		result |= LISTING_READ_FAILED;
	// An output removed while written (its folder too) takes the listing
	// with it at its close; that is no complete listing.
	if (is_removed(out))
		result |= LISTING_WRITE_FAILED;
	if (std::fclose(out) != 0)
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
