// A file's settings on POSIX systems: fstat's owner, group and mode;
// fchown and fchmod; on Linux the extended attributes, flistxattr,
// fgetxattr, fsetxattr and fremovexattr, the access list and the
// capabilities known by their names.
#include "platform/settings.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include "platform/posix/support.h"

#ifdef __linux__
static attribute_kind kind_of(const char *name)
{
	if (std::strcmp(name, "system.posix_acl_access") == 0)
		return ATTRIBUTE_ACCESS_LIST;
	if (std::strcmp(name, "security.capability") == 0)
		return ATTRIBUTE_CAPABILITY;
	return ATTRIBUTE_OTHER;
}

// Every attribute, with its value. A file system that has none gives
// none.
static bool attributes_of(int fd, std::vector<file_attribute> &attributes)
{
	ssize_t size = flistxattr(fd, nullptr, 0);
	if (size <= 0)
		return size == 0 || errno == ENOTSUP;
	std::vector<char> names(static_cast<std::size_t>(size) + 1);
	size = flistxattr(fd, names.data(), names.size());
	if (size < 0)
		return false;
	std::vector<char> value;
	for (ssize_t at = 0; at < size;) {
		const char *name = names.data() + at;
		at += static_cast<ssize_t>(std::strlen(name)) + 1;
		const ssize_t length = fgetxattr(fd, name, nullptr, 0);
		if (length < 0)
			return false;
		value.resize(static_cast<std::size_t>(length) + 1);
		const ssize_t got = fgetxattr(fd, name, value.data(), value.size());
		if (got < 0)
			return false;
		attributes.push_back({name, std::string(value.data(), static_cast<std::size_t>(got)), kind_of(name)});
	}
	return true;
}
#else
static bool attributes_of(int, std::vector<file_attribute> &)
{
	return true;
}
#endif

bool settings_of(std::FILE *f, file_settings &settings)
{
	struct stat st;
	if (fstat(fileno(f), &st) != 0)
		return false;
	settings.told = true;
	settings.owner = static_cast<unsigned long>(st.st_uid);
	settings.group = static_cast<unsigned long>(st.st_gid);
	settings.mode = static_cast<unsigned>(st.st_mode & 07777);
	return attributes_of(fileno(f), settings.attributes);
}

bool give_owner(std::FILE *f, unsigned long owner, unsigned long group)
{
	return fchown(fileno(f), static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0;
}

bool give_mode(std::FILE *f, unsigned mode)
{
	return fchmod(fileno(f), static_cast<mode_t>(mode)) == 0;
}

#ifdef __linux__
bool give_attribute(std::FILE *f, const file_attribute &a)
{
	return fsetxattr(fileno(f), a.name.c_str(), a.value.data(), a.value.size(), 0) == 0;
}

bool drop_attribute(std::FILE *f, const file_attribute &a)
{
	return fremovexattr(fileno(f), a.name.c_str()) == 0;
}
#else
bool give_attribute(std::FILE *, const file_attribute &)
{
	errno = ENOTSUP;
	return false;
}

bool drop_attribute(std::FILE *, const file_attribute &)
{
	errno = ENOTSUP;
	return false;
}
#endif

bool may_keep_set_id()
{
	return may_keep_set_id_bits();
}
