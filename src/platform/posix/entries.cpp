// Folder entries on POSIX systems: a descriptor on the folder, and openat,
// renameat and unlinkat by the entries' last parts; O_EXCL, O_NOFOLLOW,
// dup.
#include "platform/entries.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/support.h"

#ifndef O_PATH
#define O_PATH O_RDONLY
#endif

bool open_entry_folder(const std::string &path, name_form form, entry_folder &folder)
{
	folder.path = path;
	folder.form = form;
	folder.fd = open(folder_name(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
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

std::FILE *create_new_file(const entry_folder &folder, const std::string &last, bool owner_only)
{
	const int fd = openat(folder.fd, last.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
			      owner_only ? 0600 : 0666);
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

// Read through a descriptor of its own on the folder: the held one opens
// no folder for reading (O_PATH).
bool entry_names(const entry_folder &folder, std::vector<std::string> &names)
{
	const int fd = openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	DIR *d = fd >= 0 ? fdopendir(fd) : nullptr;
	if (!d) {
		if (fd >= 0)
			close(fd);
		return false;
	}
	errno = 0;
	while (const struct dirent *e = readdir(d)) {
		const std::string name = e->d_name;
		if (name != "." && name != "..")
			names.push_back(name);
	}
	const bool read_all = errno == 0;
	closedir(d);
	return read_all;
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
