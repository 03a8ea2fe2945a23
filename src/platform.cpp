// File kinds and identity, on POSIX systems and on Windows.
#include "platform.h"

#ifdef _WIN32

#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// A name of at most 63 bytes has at most 63 UTF-16 units.
static bool wide_name(const char *name, wchar_t (&wide)[64])
{
	return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide, 64) > 0;
}

std::FILE *open_for_reading(const char *name, name_form form)
{
	if (form == NAME_NATIVE_BYTES)
		return std::fopen(name, "rb");
	wchar_t wide[64];
	return wide_name(name, wide) ? _wfopen(wide, L"rb") : nullptr;
}

std::FILE *open_for_writing(const char *name, name_form form)
{
	const int flags = _O_WRONLY | _O_CREAT | _O_BINARY, mode = _S_IREAD | _S_IWRITE;
	wchar_t wide[64];
	int fd = -1;
	if (form == NAME_NATIVE_BYTES)
		fd = _open(name, flags, mode);
	else if (wide_name(name, wide))
		fd = _wopen(wide, flags, mode);
	if (fd < 0)
		return nullptr;
	std::FILE *f = _fdopen(fd, "wb");
	if (!f)
		_close(fd);
	return f;
}

static HANDLE handle_of(std::FILE *f)
{
	const int fd = _fileno(f);
	return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

static bool is_disk_file(HANDLE h)
{
	return h != INVALID_HANDLE_VALUE && h != nullptr && GetFileType(h) == FILE_TYPE_DISK;
}

bool is_folder(std::FILE *f)
{
	BY_HANDLE_FILE_INFORMATION info;
	const HANDLE h = handle_of(f);
	return h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info) &&
	       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// st_ino is always zero here; the volume serial number and the file ID
// are what name a file. A serial of zero is one the system did not tell
// (Wine gives none for the standard handles); then the ID alone decides.
struct file_identity {
	unsigned long long volume;
	unsigned char id[16];
};

static bool identity_of(HANDLE h, file_identity &ident)
{
	FILE_ID_INFO ids;
	if (GetFileInformationByHandleEx(h, FileIdInfo, &ids, sizeof ids)) {
		ident.volume = ids.VolumeSerialNumber;
		std::memcpy(ident.id, ids.FileId.Identifier, sizeof ident.id);
		return true;
	}
	// Before Windows 8: the 64-bit file index.
	BY_HANDLE_FILE_INFORMATION info;
	if (!GetFileInformationByHandle(h, &info))
		return false;
	ident.volume = info.dwVolumeSerialNumber;
	const unsigned long long index =
		static_cast<unsigned long long>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
	std::memset(ident.id, 0, sizeof ident.id);
	std::memcpy(ident.id, &index, sizeof index);
	return true;
}

// Devices and pipes (NUL, a console) have no identity, and are nothing that
// emptying could destroy.
static bool may_be_same_handle(HANDLE a, HANDLE b)
{
	if (!is_disk_file(a) || !is_disk_file(b))
		return false;
	file_identity x, y;
	if (!identity_of(a, x) || !identity_of(b, y))
		return true;
	return std::memcmp(x.id, y.id, sizeof x.id) == 0 &&
	       (x.volume == y.volume || x.volume == 0 || y.volume == 0);
}

bool may_be_same_file(std::FILE *a, std::FILE *b)
{
	return may_be_same_handle(handle_of(a), handle_of(b));
}

bool may_be_standard_stream(std::FILE *f)
{
	static const DWORD standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
	const HANDLE h = handle_of(f);
	for (DWORD which : standard) {
		const HANDLE s = GetStdHandle(which);
		if (s != h && is_disk_file(s) && may_be_same_handle(h, s))
			return true;
	}
	return false;
}

bool truncate_to_empty(std::FILE *f)
{
	return !is_disk_file(handle_of(f)) || _chsize_s(_fileno(f), 0) == 0;
}

long long regular_file_size(std::FILE *f)
{
	LARGE_INTEGER size;
	const HANDLE h = handle_of(f);
	if (!is_disk_file(h) || !GetFileSizeEx(h, &size))
		return -1;
	return size.QuadPart;
}

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE *open_for_reading(const char *name, name_form)
{
	return std::fopen(name, "rb");
}

std::FILE *open_for_writing(const char *name, name_form)
{
	const int fd = open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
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
static bool may_be_same(const struct stat &x, const struct stat &y)
{
	if (S_ISCHR(x.st_mode) || S_ISCHR(y.st_mode))
		return false;
	if (x.st_ino != y.st_ino)
		return false;
	return x.st_dev == y.st_dev ||
	       (x.st_size == y.st_size && x.st_mtim.tv_sec == y.st_mtim.tv_sec &&
		x.st_mtim.tv_nsec == y.st_mtim.tv_nsec);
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

#endif
