// A stream on a descriptor, as the POSIX files make them.
#include "platform/posix/support.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

std::FILE *stream_on(int fd)
{
	if (fd < 0)
		return nullptr;
	const int access = fcntl(fd, F_GETFL) & O_ACCMODE;
	std::FILE *f = fdopen(fd, access == O_RDWR ? "r+b" : access == O_WRONLY ? "wb" : "rb");
	if (!f) {
		const int e = errno;
		close(fd);
		errno = e;
	}
	return f;
}
