// The run's story: input file, output file, listing, closing, report.
#include "conversion.h"

#include "listing.h"
#include "name_reader.h"
#include "prompt.h"

int convert(std::FILE *console_in, std::FILE *console_out, std::FILE *errors)
{
	char name[NAME_FIELD_SIZE];
	std::FILE *in = ask_input_file(name, console_in, console_out);
	if (!in)
		return 1;
	std::FILE *out = ask_output_file(name, in, console_in, console_out);
	if (!out) {
		std::fclose(in);
		return 1;
	}

	int result = write_listing(in, out);
	if (std::fclose(in) != 0)
		result |= LISTING_READ_FAILED;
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
