// Loaded into the program under test before the C library: a file system
// whose locks all fail, as some network file systems' do. Every other
// fcntl goes to the system as it is.
#include <cerrno>
#include <cstdarg>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int flock(int, int)
{
	errno = ENOLCK;
	return -1;
}

static bool is_lock(int cmd)
{
	return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW;
}

static int fcntl_of(int fd, int cmd, va_list args)
{
	void *arg = va_arg(args, void *);
	if (is_lock(cmd)) {
		errno = ENOLCK;
		return -1;
	}
	return static_cast<int>(syscall(SYS_fcntl, fd, cmd, arg));
}

extern "C" int fcntl(int fd, int cmd, ...)
{
	va_list args;
	va_start(args, cmd);
	const int r = fcntl_of(fd, cmd, args);
	va_end(args);
	return r;
}

extern "C" int fcntl64(int fd, int cmd, ...)
{
	va_list args;
	va_start(args, cmd);
	const int r = fcntl_of(fd, cmd, args);
	va_end(args);
	return r;
}

// What a 32-bit program with 64-bit times calls.
extern "C" int __fcntl_time64(int fd, int cmd, ...)
{
	va_list args;
	va_start(args, cmd);
	const int r = fcntl_of(fd, cmd, args);
	va_end(args);
	return r;
}
