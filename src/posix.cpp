// The console's bytes, file kinds and identity on POSIX systems.
#include "platform.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A terminal hands on the bytes typed as they are.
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

std::FILE *open_for_reading(const typed_name &name)
{
	return std::fopen(name.bytes, "rb");
}

// Opened for reading only where the name is a regular file or nothing yet:
// a FIFO opened so would be its own reader, and a reader waiting at its
// other end would be let go. A file that may be written but not read is
// opened for writing alone, and the checks take it for unreadable.
std::FILE *open_for_writing(const typed_name &name)
{
	const int flags = O_CREAT | O_NOCTTY | O_CLOEXEC;
	struct stat st;
	int fd = -1;
	if (stat(name.bytes, &st) != 0 || S_ISREG(st.st_mode))
		fd = open(name.bytes, O_RDWR | flags, 0666);
	if (fd < 0)
		fd = open(name.bytes, O_WRONLY | flags, 0666);
	if (fd < 0)
		return nullptr;
	std::FILE *f = fdopen(fd, "wb");
	if (!f)
		close(fd);
	return f;
}

bool is_folder(std::FILE *f)
{
	struct stat st;
	return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

// One file reached through another mount (an overlay and its layers, say)
// has another device number but keeps its inode number, size and
// modification time to the nanosecond; two different files agreeing in
// all three are rare enough that refusing them costs only a retyped name.
// (macOS names the time st_mtimespec; CMake finds which.)
static bool may_be_same(const struct stat &x, const struct stat &y)
{
#ifdef BYTEPACK_ST_MTIMESPEC
	const struct timespec &xt = x.st_mtimespec, &yt = y.st_mtimespec;
#else
	const struct timespec &xt = x.st_mtim, &yt = y.st_mtim;
#endif
	if (S_ISCHR(x.st_mode) || S_ISCHR(y.st_mode))
		return false;
	if (x.st_ino != y.st_ino)
		return false;
	return x.st_dev == y.st_dev ||
	       (x.st_size == y.st_size && xt.tv_sec == yt.tv_sec && xt.tv_nsec == yt.tv_nsec);
}

bool may_be_same_file(std::FILE *a, std::FILE *b)
{
	struct stat x, y;
	if (fstat(fileno(a), &x) != 0 || fstat(fileno(b), &y) != 0)
		return true;
	return may_be_same(x, y);
}

bool may_be_standard_stream(std::FILE *f)
{
	struct stat x;
	if (fstat(fileno(f), &x) != 0)
		return true;
	for (int fd = 0; fd <= 2; ++fd) {
		struct stat s;
		// A standard descriptor closed at start-up is no stream to
		// protect, and may now be `f` itself.
		if (fd != fileno(f) && fstat(fd, &s) == 0 && may_be_same(x, s))
			return true;
	}
	return false;
}

// Only regular files: two runs into one terminal, FIFO or the null device
// garble nothing that stays.
bool lock_output(std::FILE *f)
{
	struct stat st;
	if (fstat(fileno(f), &st) != 0)
		return false;
	if (!S_ISREG(st.st_mode))
		return true;
	int r;
	do
		r = flock(fileno(f), LOCK_EX | LOCK_NB);
	while (r != 0 && errno == EINTR);
	return r == 0 || errno == EOPNOTSUPP || errno == ENOLCK || errno == ENOSYS;
}

bool read_at(std::FILE *f, unsigned char *buf, std::size_t n, long long offset)
{
	std::size_t done = 0;
	while (done < n) {
		const ssize_t got = pread(fileno(f), buf + done, n - done,
					  static_cast<off_t>(offset + static_cast<long long>(done)));
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return false;
		done += static_cast<std::size_t>(got);
	}
	return true;
}

bool truncate_to_empty(std::FILE *f)
{
	struct stat st;
	if (fstat(fileno(f), &st) != 0)
		return false;
	return !S_ISREG(st.st_mode) || ftruncate(fileno(f), 0) == 0;
}

long long regular_file_size(std::FILE *f)
{
	struct stat st;
	if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
		return -1;
	return static_cast<long long>(st.st_size);
}

bool is_removed(std::FILE *f)
{
	struct stat st;
	if (fstat(fileno(f), &st) != 0)
		return true;
	return S_ISREG(st.st_mode) && st.st_nlink == 0;
}

void ignore_write_signals()
{
	std::signal(SIGPIPE, SIG_IGN);
	std::signal(SIGXFSZ, SIG_IGN);
}
