// The console on POSIX systems: a terminal's or a pipe's bytes as they
// are, the arguments as given.
#include "platform/console.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

void console_source_open(console_source &src, std::FILE *stream)
{
	src = console_source{};
	src.stream = stream;
	src.form = NAME_NATIVE_BYTES;
}

// A standard input left non-blocking by the program that started us says
// "nothing yet" as a failed read; that is no end of the input: wait for
// its bytes, and read again.
int console_get(console_source &src)
{
	for (;;) {
		errno = 0;
		const int c = std::getc(src.stream);
		if (c != EOF || !std::ferror(src.stream) || (errno != EAGAIN && errno != EWOULDBLOCK))
			return c;
		pollfd p{fileno(src.stream), POLLIN, 0};
		if (poll(&p, 1, -1) < 0 && errno != EINTR)
			return EOF;
		std::clearerr(src.stream);
	}
}

void console_unget(console_source &src, int c)
{
	std::ungetc(c, src.stream);
}

bool console_failed(console_source &src)
{
	return std::ferror(src.stream) != 0;
}

std::vector<std::string> command_arguments(int argc, char **argv, name_form &form)
{
	form = NAME_NATIVE_BYTES;
	return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool standard_stream_closed(int which)
{
	return fcntl(which, F_GETFD) < 0 && errno == EBADF;
}

// The lowest free number is the closed one's.
void open_null_device_as(int which)
{
	const int null = open("/dev/null", which == 0 ? O_RDONLY : O_WRONLY);
	if (null >= 0 && null != which) {
		dup2(null, which);
		close(null);
	}
}
