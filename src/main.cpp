// bytepack: asks for a binary input file and an ASCII output file, then
// lists every pair of input bytes as a 16-bit word "0xhhhh," per line.
#include <cstdio>

#include "conversion.h"
#include "platform_signals.h"
#include "streams.h"

int main()
{
	ignore_write_signals();
	int status = convert(stdin, stdout, stderr);
	// Standard output is closed here, so that a failed write of the
	// dialogue turns into a failed run rather than a lost message; the
	// reason goes where the dialogue is not.
	int problem;
	if (!close_stream(stdout, problem)) {
		std::fputs("ERROR - Cannot write standard output\n", stderr);
		status = 1;
	}
	return status;
}
