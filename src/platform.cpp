// File kinds and identity, on POSIX systems and on Windows.
#include "platform.h"

#ifdef _WIN32

#include <io.h>
#include <windows.h>

static bool file_info(std::FILE *f, BY_HANDLE_FILE_INFORMATION *info)
{
	const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
	return h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, info);
}

bool is_folder(std::FILE *f)
{
	BY_HANDLE_FILE_INFORMATION info;
	return file_info(f, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

static bool is_disk_file(std::FILE *f)
{
	const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
	return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK;
}

// st_ino is always zero here; the volume serial number and the file index
// are what name a file. Devices and pipes (NUL, a console) have neither, and
// are nothing that emptying could destroy.
bool same_file(std::FILE *a, std::FILE *b)
{
	if (!is_disk_file(a) || !is_disk_file(b))
		return false;
	BY_HANDLE_FILE_INFORMATION x, y;
	if (!file_info(a, &x) || !file_info(b, &y))
		return true;
	return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
	       x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

bool empty_file(std::FILE *f)
{
	return !is_disk_file(f) || _chsize_s(_fileno(f), 0) == 0;
}

#else

#include <sys/stat.h>
#include <unistd.h>

bool is_folder(std::FILE *f)
{
	struct stat st;
	return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

bool same_file(std::FILE *a, std::FILE *b)
{
	struct stat x, y;
	if (fstat(fileno(a), &x) != 0 || fstat(fileno(b), &y) != 0)
		return true;
	return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

bool empty_file(std::FILE *f)
{
	struct stat st;
	if (fstat(fileno(f), &st) != 0)
		return false;
	return !S_ISREG(st.st_mode) || ftruncate(fileno(f), 0) == 0;
}

#endif
