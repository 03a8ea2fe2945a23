// A file's settings on Windows: none of POSIX's. A new file takes its
// folder's inherited access, as a file the dialogue creates does.
#include "platform/settings.h"

#include <cerrno>

bool settings_of(std::FILE *, file_settings &settings)
{
	settings.told = false;
	return true;
}

bool give_owner(std::FILE *, unsigned long, unsigned long)
{
	errno = ENOSYS;
	return false;
}

bool give_mode(std::FILE *, unsigned)
{
	errno = ENOSYS;
	return false;
}

bool give_attribute(std::FILE *, const file_attribute &)
{
	errno = ENOSYS;
	return false;
}

bool drop_attribute(std::FILE *, const file_attribute &)
{
	errno = ENOSYS;
	return false;
}

bool may_keep_set_id()
{
	return true;
}
