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
	// dialogue turns into a failed run rather than a lost message.
	if (std::fflush(stdout) != 0 || std::ferror(stdout))
		status = 1;
	if (std::fclose(stdout) != 0)
		status = 1;
	return status;
}
