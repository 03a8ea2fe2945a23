// Folder entries on POSIX systems: a descriptor on the folder, and openat,
// renameat and unlinkat by the entries' last parts; O_EXCL, O_NOFOLLOW,
// dup; fchown, fchmod and the extended attributes of a replaced file.
#include "platform/entries.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include "platform/posix/support.h"

#ifndef O_PATH
#define O_PATH O_RDONLY
#endif

bool open_entry_folder(const std::string &path, name_form form, entry_folder &folder)
{
	folder.path = path;
	folder.form = form;
	folder.fd = open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	return folder.fd >= 0;
}

void close_entry_folder(entry_folder &folder)
{
	if (folder.fd >= 0)
		close(folder.fd);
	folder.fd = -1;
}

bool facts_of_folder(const entry_folder &folder, file_facts &facts)
{
	facts = facts_at(folder.fd, ".", 0);
	return facts.kind != KIND_MISSING;
}

file_facts facts_of_entry(const entry_folder &folder, const std::string &last, bool follow_link)
{
	return facts_at(folder.fd, last.c_str(), follow_link ? 0 : AT_SYMLINK_NOFOLLOW);
}

std::FILE *create_new_file(const entry_folder &folder, const std::string &last)
{
	const int fd = openat(folder.fd, last.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
			      0666);
	if (fd < 0)
		return nullptr;
	std::FILE *f = stream_on(fd, "r+b");
	if (!f) {
		// Made, but with no stream on it: it is this run's, and goes.
		const int e = errno;
		unlinkat(folder.fd, last.c_str(), 0);
		errno = e;
	}
	return f;
}

std::FILE *open_entry(const entry_folder &folder, const std::string &last)
{
	return stream_on(
		openat(folder.fd, last.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), "rb");
}

// The duplicate shares the open file, and so its lock.
std::FILE *duplicate_stream(std::FILE *f)
{
	return stream_on(fcntl(fileno(f), F_DUPFD_CLOEXEC, 0), "r+b");
}

bool rename_entry(std::FILE *, const entry_folder &folder, const std::string &from, const std::string &to)
{
	return renameat(folder.fd, from.c_str(), folder.fd, to.c_str()) == 0;
}

bool remove_entry(std::FILE *, const entry_folder &folder, const std::string &last)
{
	return unlinkat(folder.fd, last.c_str(), 0) == 0;
}

#ifdef __linux__
// Every extended attribute of `from`, given to `to` as it is: the access
// lists among them. A file system that has none gives none.
static bool copy_attributes(int from, int to)
{
	ssize_t size = flistxattr(from, nullptr, 0);
	if (size < 0)
		return errno == ENOTSUP;
	std::vector<char> names(static_cast<std::size_t>(size) + 1);
	size = flistxattr(from, names.data(), names.size());
	if (size < 0)
		return false;
	std::vector<char> value;
	for (ssize_t at = 0; at < size;) {
		const char *name = names.data() + at;
		at += static_cast<ssize_t>(std::string(name).size()) + 1;
		const ssize_t length = fgetxattr(from, name, nullptr, 0);
		if (length < 0)
			return false;
		value.resize(static_cast<std::size_t>(length) + 1);
		const ssize_t got = fgetxattr(from, name, value.data(), value.size());
		if (got < 0 || fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0)
			return false;
	}
	return true;
}
#else
static bool copy_attributes(int, int)
{
	return true;
}
#endif

// The owner first: a change of owner clears the set-user and set-group
// bits, which the mode then gives back.
bool take_over_settings(std::FILE *made, std::FILE *replaced)
{
	struct stat was, now;
	const int to = fileno(made);
	if (fstat(fileno(replaced), &was) != 0 || fstat(to, &now) != 0)
		return false;
	if ((was.st_uid != now.st_uid || was.st_gid != now.st_gid) && fchown(to, was.st_uid, was.st_gid) != 0)
		return false;
	return fchmod(to, was.st_mode & 07777) == 0 && copy_attributes(fileno(replaced), to);
}
