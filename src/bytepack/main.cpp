// bytepack: asks for a binary input file and an ASCII output file, then
// lists every pair of input bytes as a 16-bit word "0xhhhh," per line.
#include <cstdio>

#include "bytepack/dialogue.h"
#include "core/streams.h"
#include "platform/signals.h"

int main()
{
	ignore_write_signals();
	const closed_streams closed = reserve_standard_streams();
	int status = run_dialogue(stdin, stdout, stderr);
	// Standard output is closed here, so that a failed write of the
	// dialogue turns into a failed run rather than a lost message; the
	// reason goes where the dialogue is not.
	int problem;
	if (!close_standard_output(closed.out, problem)) {
		std::fputs("ERROR - Cannot write standard output\n", stderr);
		status = 1;
	}
	return status;
}
