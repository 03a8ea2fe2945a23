// Folder entries on POSIX systems: O_EXCL, O_NOFOLLOW, dup, rename,
// unlink.
#include "platform/entries.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/support.h"

std::FILE *create_new_file(const file_name &name)
{
	const int fd = open(name.bytes, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
	if (fd < 0)
		return nullptr;
	std::FILE *f = stream_on(fd, "r+b");
	if (!f) {
		// Made, but with no stream on it: it is this run's, and goes.
		const int e = errno;
		unlink(name.bytes);
		errno = e;
	}
	return f;
}

std::FILE *open_entry(const file_name &name)
{
	return stream_on(open(name.bytes, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), "rb");
}

// The duplicate shares the open file, and so its lock.
std::FILE *duplicate_stream(std::FILE *f)
{
	return stream_on(fcntl(fileno(f), F_DUPFD_CLOEXEC, 0), "r+b");
}

bool rename_entry(std::FILE *, const file_name &from, const file_name &to)
{
	return rename(from.bytes, to.bytes) == 0;
}

bool remove_entry(std::FILE *, const file_name &name)
{
	return unlink(name.bytes) == 0;
}
