// bytepack: asks for a binary input file and an ASCII output file, then
// lists every pair of input bytes as a 16-bit word "0xhhhh," per line.
#include <cstdio>

#include "conversion.h"
#include "platform.h"

int main()
{
	ignore_write_signals();
	int status = convert(stdin, stdout, stderr);
	// Standard output is closed here, so that a failed write of the
	// dialogue turns into a failed run rather than a lost message; the
	// reason goes where the dialogue is not.
	bool dialogue_lost = std::fflush(stdout) != 0 || std::ferror(stdout);
	if (std::fclose(stdout) != 0)
		dialogue_lost = true;
	if (dialogue_lost) {
		std::fputs("ERROR - Cannot write standard output\n", stderr);
		status = 1;
	}
	return status;
}
