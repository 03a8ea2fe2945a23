// The console's bytes, file kinds and identity on POSIX systems.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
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

std::vector<std::string> command_arguments(int argc, char **argv, name_form &form)
{
	form = NAME_NATIVE_BYTES;
	return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// Text and binary are one on POSIX.
void set_binary(std::FILE *)
{
}

std::FILE *open_for_reading(const file_name &name)
{
	return std::fopen(name.bytes, "rb");
}

// A stream on `fd` in the mode its open gave it; the descriptor is closed
// when none can be made.
static std::FILE *stream_on(int fd)
{
	if (fd < 0)
		return nullptr;
	const int access = fcntl(fd, F_GETFL) & O_ACCMODE;
	std::FILE *f = fdopen(fd, access == O_RDWR ? "r+b" : access == O_WRONLY ? "wb" : "rb");
	if (!f)
		close(fd);
	return f;
}

// Opened for reading only where the name is a regular file or nothing yet:
// a FIFO opened so would be its own reader, and a reader waiting at its
// other end would be let go. A file that may be written but not read is
// opened for writing alone, and the checks take it for unreadable.
// A name swapped for a FIFO between the look and the open would open at
// once for reading and writing, its own reader: that open never waits
// (O_NONBLOCK), and what turns out to be no regular file is opened again
// for writing alone.
std::FILE *open_for_writing(const file_name &name)
{
	const int flags = O_CREAT | O_NOCTTY | O_CLOEXEC;
	struct stat st;
	int fd = -1;
	if (stat(name.bytes, &st) != 0 || S_ISREG(st.st_mode)) {
		fd = open(name.bytes, O_RDWR | O_NONBLOCK | flags, 0666);
		if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
				fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
			close(fd);
			fd = -1;
		}
	}
	if (fd < 0)
		fd = open(name.bytes, O_WRONLY | flags, 0666);
	return stream_on(fd);
}

// Never waits: a FIFO put in the file's place meanwhile opens at once.
std::FILE *open_to_check(const file_name &name)
{
	const int flags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
	int fd = open(name.bytes, O_RDONLY | flags);
	if (fd < 0 && errno == EACCES)
		fd = open(name.bytes, O_WRONLY | flags);
	return stream_on(fd);
}

std::FILE *create_new(const file_name &name)
{
	return stream_on(open(name.bytes, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
}

file_kind kind_of(const file_name &name)
{
	struct stat st;
	if (stat(name.bytes, &st) != 0)
		return KIND_MISSING;
	return S_ISREG(st.st_mode) ? KIND_REGULAR : S_ISDIR(st.st_mode) ? KIND_FOLDER : KIND_OTHER;
}

void split_path(const std::string &path, std::string &folder, std::string &last)
{
	const std::size_t slash = path.rfind('/');
	folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
	last = slash == std::string::npos ? path : path.substr(slash + 1);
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

bool regular_file_state(std::FILE *f, file_state &state)
{
	struct stat st;
	if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
		return false;
#ifdef BYTEPACK_ST_MTIMESPEC
	const struct timespec &t = st.st_mtimespec;
#else
	const struct timespec &t = st.st_mtim;
#endif
	state.size = static_cast<long long>(st.st_size);
	state.modified_seconds = static_cast<long long>(t.tv_sec);
	state.modified_nanoseconds = static_cast<long>(t.tv_nsec);
	return true;
}

bool is_standard_input_pipe(std::FILE *f)
{
	struct stat x, in;
	return fstat(fileno(f), &x) == 0 && (S_ISFIFO(x.st_mode) || S_ISSOCK(x.st_mode)) && fstat(0, &in) == 0 &&
	       x.st_dev == in.st_dev && x.st_ino == in.st_ino;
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

// The duplicate shares the open file, and so its lock.
std::FILE *hold_open(std::FILE *f)
{
	return stream_on(fcntl(fileno(f), F_DUPFD_CLOEXEC, 0));
}

bool rename_onto(std::FILE *, const file_name &from, const file_name &to)
{
	return rename(from.bytes, to.bytes) == 0;
}

void remove_open_file(std::FILE *f, const file_name &name)
{
	unlink(name.bytes);
	std::fclose(f);
}

bool name_reaches(const file_name &name, std::FILE *f)
{
	struct stat named, opened;
	if (fstat(fileno(f), &opened) != 0)
		return false;
	if (!S_ISREG(opened.st_mode))
		return true;
	return stat(name.bytes, &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// A run holds its file locked from just after creating it: the lock taken
// here tells that none does. Between a run's create and its lock the file
// may go all the same; that run sees its name gone and makes another.
// Where the file system has no locks nothing can be told, and nothing is
// removed.
bool remove_unless_held(const file_name &name)
{
	const int fd = open(name.bytes, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return false;
	struct stat opened, named;
	bool removed = false;
	if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
	    lstat(name.bytes, &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
		removed = unlink(name.bytes) == 0;
	close(fd);
	return removed;
}

std::vector<std::string> names_ending_in(const std::string &folder, const char *suffix)
{
	std::vector<std::string> names;
	DIR *d = opendir(folder.empty() ? "." : folder.c_str());
	if (!d)
		return names;
	const std::size_t n = std::strlen(suffix);
	while (const dirent *e = readdir(d)) {
		const std::size_t len = std::strlen(e->d_name);
		if (len > n && std::memcmp(e->d_name + len - n, suffix, n) == 0)
			names.emplace_back(e->d_name);
	}
	closedir(d);
	return names;
}

// The name to remove when a signal ends the run, read by the handler.
static const char *volatile removed_at_signal = nullptr;

static void remove_and_end(int sig)
{
	if (const char *name = removed_at_signal)
		unlink(name);
	// The handler was reset to the default on entry: that ends the run
	// once this returns, as the signal would have.
	raise(sig);
}

void remove_at_signal(std::FILE *, const file_name &name)
{
	removed_at_signal = name.bytes;
	for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
		struct sigaction was, act;
		std::memset(&act, 0, sizeof act);
		act.sa_handler = remove_and_end;
		act.sa_flags = SA_RESETHAND;
		sigemptyset(&act.sa_mask);
		// A signal the run was started to ignore (nohup) stays ignored.
		if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
			sigaction(sig, &act, nullptr);
	}
}

void forget_at_signal()
{
	removed_at_signal = nullptr;
}

void ignore_write_signals()
{
	std::signal(SIGPIPE, SIG_IGN);
	std::signal(SIGXFSZ, SIG_IGN);
}
