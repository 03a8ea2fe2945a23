// Files on POSIX systems: stat's facts, opens that neither truncate nor
// wait, a lock far past any end, pread, ftruncate.
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif

#include "platform/posix/support.h"

static file_kind kind_of_mode(mode_t mode)
{
	if (S_ISREG(mode))
		return KIND_REGULAR;
	if (S_ISDIR(mode))
		return KIND_FOLDER;
	if (S_ISCHR(mode))
		return KIND_CHARACTER_DEVICE;
	if (S_ISFIFO(mode) || S_ISSOCK(mode))
		return KIND_PIPE;
	if (S_ISLNK(mode))
		return KIND_LINK;
	return KIND_OTHER;
}

// The run's user, or one who may act as any owner (root, with CAP_FOWNER
// on Linux); asked only for another's file.
static bool owned_by_this_user(uid_t owner)
{
	return owner == this_user() || may_act_as_any_owner();
}

// (macOS names the times st_mtimespec and st_ctimespec; CMake finds which.)
static file_facts facts_of_stat(const struct stat &st)
{
#ifdef BYTEPACK_ST_MTIMESPEC
	const struct timespec &t = st.st_mtimespec;
	const struct timespec &c = st.st_ctimespec;
#else
	const struct timespec &t = st.st_mtim;
	const struct timespec &c = st.st_ctim;
#endif
	file_facts f;
	f.kind = kind_of_mode(st.st_mode);
	f.identified = f.device_known = true;
	f.device = static_cast<unsigned long long>(st.st_dev);
	const unsigned long long ino = static_cast<unsigned long long>(st.st_ino);
	std::memcpy(f.id, &ino, sizeof ino);
	f.mount = f.device;
	f.size = f.kind == KIND_REGULAR ? static_cast<long long>(st.st_size) : -1;
	f.modified_seconds = static_cast<long long>(t.tv_sec);
	f.modified_nanoseconds = static_cast<long>(t.tv_nsec);
	f.changed_seconds = static_cast<long long>(c.tv_sec);
	f.changed_nanoseconds = static_cast<long>(c.tv_nsec);
	f.links = static_cast<long long>(st.st_nlink);
	f.removed = f.kind == KIND_REGULAR && st.st_nlink == 0;
	f.sticky = f.kind == KIND_FOLDER && (st.st_mode & S_ISVTX);
	f.owned = owned_by_this_user(st.st_uid);
	f.users_own = st.st_uid == this_user();
	f.owner = static_cast<unsigned long long>(st.st_uid);
	f.group_may_write = (st.st_mode & S_IWGRP) != 0;
	f.others_may_write = (st.st_mode & S_IWOTH) != 0;
	return f;
}

static bool facts_of_descriptor(int fd, file_facts &facts)
{
	struct stat st;
	if (fstat(fd, &st) != 0)
		return false;
	facts = facts_of_stat(st);
	return true;
}

bool facts_of(std::FILE *f, file_facts &facts)
{
	return facts_of_descriptor(fileno(f), facts);
}

// Linux tells the mount a name is reached through, which tells a file
// bind-mounted over another from one in its folder even on one device,
// and whether a folder is append-only.
file_facts facts_at(int folder, const char *path, int flags)
{
#if defined(__linux__) && defined(STATX_MNT_ID)
	struct statx sx;
	if (statx(folder, path, flags, STATX_BASIC_STATS | STATX_MNT_ID, &sx) == 0) {
		struct stat st{};
		st.st_mode = sx.stx_mode;
		st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
		st.st_ino = sx.stx_ino;
		st.st_nlink = sx.stx_nlink;
		st.st_uid = sx.stx_uid;
		st.st_size = static_cast<off_t>(sx.stx_size);
		st.st_mtim.tv_sec = sx.stx_mtime.tv_sec;
		st.st_mtim.tv_nsec = sx.stx_mtime.tv_nsec;
		st.st_ctim.tv_sec = sx.stx_ctime.tv_sec;
		st.st_ctim.tv_nsec = sx.stx_ctime.tv_nsec;
		file_facts f = facts_of_stat(st);
		if (sx.stx_mask & STATX_MNT_ID)
			f.mount = sx.stx_mnt_id;
		f.append_only = (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_APPEND) != 0;
		return f;
	}
	if (errno != ENOSYS)
		return file_facts{};
#endif
	struct stat st;
	if (fstatat(folder, path, &st, flags) != 0)
		return file_facts{};
	return facts_of_stat(st);
}

file_facts facts_of_name(const file_name &name, bool follow_link)
{
	return facts_at(AT_FDCWD, name.bytes, follow_link ? 0 : AT_SYMLINK_NOFOLLOW);
}

bool facts_of_standard_stream(int which, file_facts &facts)
{
	return facts_of_descriptor(which, facts);
}

std::FILE *open_for_reading(const file_name &name)
{
	return std::fopen(name.bytes, "rb");
}

// Opened for reading only where the name is a regular file or nothing yet:
// a FIFO opened so would be its own reader, and a reader waiting at its
// other end would be let go. A file that may be written but not read is
// opened for writing alone, and the checks take it for unreadable.
// A name swapped for a FIFO between the look and the open would open at
// once for reading and writing, its own reader: that open never waits
// (O_NONBLOCK), and what turns out to be no regular file is opened again
// for writing alone. An existing file is opened without O_CREAT: what a
// sticky folder refuses of that is decided above. A missing one is made
// only where no entry is (O_EXCL), so that no symbolic link leading
// nowhere makes a file wherever it points.
std::FILE *open_for_writing(const file_name &name)
{
	struct stat st;
	const bool exists = stat(name.bytes, &st) == 0;
	const int flags = (exists ? 0 : O_CREAT | O_EXCL) | O_NOCTTY | O_CLOEXEC;
	int fd = -1;
	if (!exists || S_ISREG(st.st_mode)) {
		fd = open(name.bytes, O_RDWR | O_NONBLOCK | flags, 0666);
		if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
				fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
			close(fd);
			fd = -1;
		}
	}
	if (fd < 0 && !(errno == EEXIST && !exists))
		fd = open(name.bytes, O_WRONLY | flags, 0666);
	return stream_on(fd);
}

// Never waits: a FIFO put in the file's place meanwhile opens at once.
std::FILE *open_to_check(const file_name &name)
{
	const int flags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
	int fd = open(name.bytes, O_RDWR | flags);
	if (fd < 0 && errno == EACCES)
		fd = open(name.bytes, O_WRONLY | flags);
	return stream_on(fd);
}

static lock_result whole_file_lock(int fd)
{
	int r;
	do
		r = flock(fd, LOCK_EX | LOCK_NB);
	while (r != 0 && errno == EINTR);
	if (r == 0)
		return LOCK_TAKEN;
	if (errno == EWOULDBLOCK)
		return LOCK_HELD;
	return errno == EOPNOTSUPP || errno == ENOLCK || errno == ENOSYS ? LOCK_NONE : LOCK_FAILED;
}

// An open file description's own lock (Linux), on the byte before the
// largest offset: held till the last stream on that description closes,
// whatever else this process opens and closes of the file. Where the
// system has none, a whole-file flock, which another program may take too.
lock_result lock_file(std::FILE *f)
{
	const int fd = fileno(f);
#ifdef F_OFD_SETLK
	struct flock range;
	std::memset(&range, 0, sizeof range);
	range.l_type = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
	range.l_whence = SEEK_SET;
	range.l_start = std::numeric_limits<off_t>::max() - 1;
	range.l_len = 1;
	int r;
	do
		r = fcntl(fd, F_OFD_SETLK, &range);
	while (r != 0 && errno == EINTR);
	if (r == 0)
		return LOCK_TAKEN;
	if (errno == EAGAIN || errno == EACCES)
		return LOCK_HELD;
	if (errno != EINVAL) // a kernel before these locks
		return errno == EOPNOTSUPP || errno == ENOLCK || errno == ENOSYS ? LOCK_NONE : LOCK_FAILED;
#endif
	return whole_file_lock(fd);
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

long long position_of(std::FILE *f)
{
	return static_cast<long long>(lseek(fileno(f), 0, SEEK_CUR));
}

bool truncate_to_empty(std::FILE *f)
{
	return ftruncate(fileno(f), 0) == 0;
}

// Read where it is asked, which is seldom: a file neither the user's nor
// its folder's owner's, in a sticky folder.
int sticky_folder_protection()
{
#ifdef __linux__
	const int fd = open("/proc/sys/fs/protected_regular", O_RDONLY | O_CLOEXEC);
	char level[8] = {};
	const ssize_t got = fd >= 0 ? read(fd, level, sizeof level - 1) : -1;
	if (fd >= 0)
		close(fd);
	return got > 0 && level[0] >= '0' && level[0] <= '9' ? level[0] - '0' : 0;
#else
	return 0;
#endif
}

// Text and binary are one on POSIX.
void set_binary(std::FILE *)
{
}

void split_path(const std::string &path, std::string &folder, std::string &last)
{
	const std::size_t slash = path.rfind('/');
	folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
	last = slash == std::string::npos ? path : path.substr(slash + 1);
}
