// bytepack: asks for a binary input file and an ASCII output file, then
// lists every pair of input bytes as a 16-bit word "0xhhhh," per line.
#include <csignal>
#include <cstdio>

#include "conversion.h"

// A reader that leaves a pipe, or a file-size limit, would otherwise kill
// the process mid-listing without a word; ignored, they become the failed
// writes that the run reports.
static void failed_writes_not_signals()
{
#ifndef _WIN32
	std::signal(SIGPIPE, SIG_IGN);
	std::signal(SIGXFSZ, SIG_IGN);
#endif
}

int main()
{
	failed_writes_not_signals();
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
