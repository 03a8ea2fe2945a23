// The console's bytes, file kinds and identity on POSIX systems.
#include "platform.h"

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A terminal hands on the bytes typed as they are.
void console_source_open(console_source &src, std::FILE *stream)
{
	src = console_source{};
	src.stream = stream;
	src.form = NAME_NATIVE_BYTES;
}

int console_get(console_source &src)
{
	return std::getc(src.stream);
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

std::FILE *open_for_writing(const typed_name &name)
{
	const int fd = open(name.bytes, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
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
// has another device number but keeps its inode number, size and time of
// last change to the nanosecond; two different files agreeing in all three
// are rare enough that refusing them costs only a retyped name.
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

void ignore_write_signals()
{
	std::signal(SIGPIPE, SIG_IGN);
	std::signal(SIGXFSZ, SIG_IGN);
}
