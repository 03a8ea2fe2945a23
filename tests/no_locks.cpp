// Loaded into the program under test before the C library: a file system
// whose locks all fail, as some network file systems' do.
#include <cerrno>

extern "C" int flock(int, int)
{
	errno = ENOLCK;
	return -1;
}
