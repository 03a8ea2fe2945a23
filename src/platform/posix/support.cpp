// A stream on a descriptor, as the POSIX files make them.
#include "platform/posix/support.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// Each fcntl is a system call: a caller that knows the mode says it.
std::FILE *stream_on(int fd, const char *mode)
{
	if (fd < 0)
		return nullptr;
	if (!mode) {
		const int access = fcntl(fd, F_GETFL) & O_ACCMODE;
		mode = access == O_RDWR ? "r+b" : access == O_WRONLY ? "wb" : "rb";
	}
	std::FILE *f = fdopen(fd, mode);
	if (!f) {
		const int e = errno;
		close(fd);
		errno = e;
	}
	return f;
}
