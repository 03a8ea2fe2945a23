// Files on Windows: a handle's information, opens by the name's form, the
// lock far past any end, reads at an offset.
#include "platform/files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/windows/support.h"

// The volume serial number and the file ID are what name a file (st_ino is
// always zero here). A serial of zero is one the system did not tell (Wine
// gives none for the standard handles); then the ID alone decides.
static void identify(HANDLE h, file_facts &f)
{
	FILE_ID_INFO ids;
	if (GetFileInformationByHandleEx(h, FileIdInfo, &ids, sizeof ids)) {
		f.device = ids.VolumeSerialNumber;
		std::memcpy(f.id, ids.FileId.Identifier, sizeof ids.FileId.Identifier);
		f.identified = true;
		return;
	}
	// Before Windows 8: the 64-bit file index.
	BY_HANDLE_FILE_INFORMATION info;
	if (!GetFileInformationByHandle(h, &info))
		return;
	f.device = info.dwVolumeSerialNumber;
	const unsigned long long index = static_cast<unsigned long long>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
	std::memcpy(f.id, &index, sizeof index);
	f.identified = true;
}

static void time_and_size(file_facts &f, const LARGE_INTEGER &written, long long size)
{
	const unsigned long long ticks = static_cast<unsigned long long>(written.QuadPart); // 100 ns since 1601
	f.size = size;
	f.modified_seconds = static_cast<long long>(ticks / 10000000);
	f.modified_nanoseconds = static_cast<long>(ticks % 10000000 * 100);
}

// Devices and pipes (NUL, a console) have no identity, and are nothing that
// emptying could destroy. A file on disk is looked at through the calls
// that Wine answers for the standard handles too; what none tells leaves
// its identity unknown, which the compares take for any file.
static bool facts_of_handle(HANDLE h, file_facts &f, bool link_itself = false)
{
	f = file_facts{};
	if (h == INVALID_HANDLE_VALUE || h == nullptr) {
		errno = EBADF;
		return false;
	}
	switch (GetFileType(h)) {
	case FILE_TYPE_CHAR:
		f.kind = KIND_CHARACTER_DEVICE;
		return true;
	case FILE_TYPE_PIPE:
		f.kind = KIND_PIPE;
		return true;
	case FILE_TYPE_DISK:
		break;
	default:
		f.kind = KIND_OTHER;
		return true;
	}
	f.kind = KIND_REGULAR;
	identify(h, f);
	f.device_known = f.device != 0;
	f.mount = f.device;
	FILE_BASIC_INFO basic;
	FILE_STANDARD_INFO standard;
	BY_HANDLE_FILE_INFORMATION info;
	if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
	    GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard)) {
		if (standard.Directory || (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
			f.kind = KIND_FOLDER;
		else if (link_itself && (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
			f.kind = KIND_LINK;
		time_and_size(f, basic.LastWriteTime, standard.EndOfFile.QuadPart);
		const unsigned long long changed = static_cast<unsigned long long>(basic.ChangeTime.QuadPart);
		f.changed_seconds = static_cast<long long>(changed / 10000000);
		f.changed_nanoseconds = static_cast<long>(changed % 10000000 * 100);
		f.links = standard.NumberOfLinks;
		// Deleted while open, where the system lets it be: its last link
		// gone, or its removal waiting for the last handle's close.
		f.removed = standard.NumberOfLinks == 0 || standard.DeletePending;
	} else if (GetFileInformationByHandle(h, &info)) {
		if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
			f.kind = KIND_FOLDER;
		LARGE_INTEGER written;
		written.LowPart = info.ftLastWriteTime.dwLowDateTime;
		written.HighPart = static_cast<LONG>(info.ftLastWriteTime.dwHighDateTime);
		time_and_size(f, written,
			      static_cast<long long>(static_cast<unsigned long long>(info.nFileSizeHigh) << 32 |
						     info.nFileSizeLow));
		f.removed = info.nNumberOfLinks == 0;
		f.links = info.nNumberOfLinks;
	}
	if (f.kind == KIND_FOLDER)
		f.size = -1;
	return true;
}

bool facts_of(std::FILE *f, file_facts &facts)
{
	return facts_of_handle(handle_of(f), facts);
}

// A handle that reads nothing of the file: only what it is.
file_facts facts_of_name(const file_name &name, bool follow_link)
{
	const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
	const HANDLE h = create_file(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
				     flags);
	file_facts facts;
	if (h == INVALID_HANDLE_VALUE)
		return facts;
	if (!facts_of_handle(h, facts, !follow_link))
		facts = file_facts{};
	CloseHandle(h);
	return facts;
}

bool facts_of_standard_stream(int which, file_facts &facts)
{
	static const DWORD standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
	return facts_of_handle(GetStdHandle(standard[which]), facts);
}

// A folder is refused as one: the C runtime says only that it may not be
// opened.
std::FILE *open_for_reading(const file_name &name)
{
	std::wstring wide;
	std::FILE *f = nullptr;
	if (name.form == NAME_NATIVE_BYTES)
		f = std::fopen(name.bytes, "rb");
	else if (wide_path(name, wide))
		f = _wfopen(wide.c_str(), L"rb");
	if (!f && errno == EACCES && facts_of_name(name, true).kind == KIND_FOLDER)
		errno = EISDIR;
	return f;
}

static int open_named(const file_name &name, int flags)
{
	const int mode = _S_IREAD | _S_IWRITE;
	if (name.form == NAME_NATIVE_BYTES)
		return _open(name.bytes, flags, mode);
	std::wstring wide;
	return wide_path(name, wide) ? _wopen(wide.c_str(), flags, mode) : -1;
}

// For reading too, so that the checks can read what emptying would lose;
// for writing alone where reading is not allowed, or a device (CON) takes
// one direction only. An existing file is opened as it is; a missing one
// is created only where no entry is (_O_EXCL), so that a symbolic link
// that leads nowhere makes no file where it points.
std::FILE *open_for_writing(const file_name &name)
{
	int fd = open_named(name, _O_RDWR | _O_BINARY);
	if (fd < 0 && errno != ENOENT)
		fd = open_named(name, _O_WRONLY | _O_BINARY);
	if (fd < 0 && errno == ENOENT)
		fd = open_named(name, _O_RDWR | _O_BINARY | _O_CREAT | _O_EXCL);
	return stream_on_descriptor(fd, "wb");
}

// Shared for deleting too, so that the new listing can be renamed onto it
// while it is held. A read-only file does not open: it is refused as the
// dialogue refuses it.
std::FILE *open_to_check(const file_name &name)
{
	const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
	HANDLE h = create_file(name, GENERIC_READ | GENERIC_WRITE, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
	if (h == INVALID_HANDLE_VALUE && errno == EACCES)
		h = create_file(name, GENERIC_WRITE, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
	return stream_on_handle(h, _O_RDONLY, "rb");
}

// A byte range far past any real end: another process taking the same
// lock fails, while every other program's reads and writes, which a
// Windows lock would block in its range, go on.
lock_result lock_file(std::FILE *f)
{
	OVERLAPPED last_byte{}; // the last byte below 2^63
	last_byte.Offset = 0xffffffff;
	last_byte.OffsetHigh = 0x7fffffff;
	if (LockFileEx(handle_of(f), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &last_byte))
		return LOCK_TAKEN;
	const DWORD e = GetLastError();
	if (e == ERROR_NOT_SUPPORTED || e == ERROR_INVALID_FUNCTION)
		return LOCK_NONE;
	return e == ERROR_LOCK_VIOLATION ? LOCK_HELD : LOCK_FAILED;
}

// A read at an offset moves the file pointer of a handle opened for
// synchronous use; it is put back where the stream left it.
bool read_at(std::FILE *f, unsigned char *buf, std::size_t n, long long offset)
{
	const HANDLE h = handle_of(f);
	LARGE_INTEGER was, zero{};
	if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK ||
	    !SetFilePointerEx(h, zero, &was, FILE_CURRENT))
		return false;
	bool whole = true;
	for (std::size_t done = 0; whole && done < n;) {
		const unsigned long long at = static_cast<unsigned long long>(offset) + done;
		OVERLAPPED where{};
		where.Offset = static_cast<DWORD>(at);
		where.OffsetHigh = static_cast<DWORD>(at >> 32);
		DWORD got = 0;
		whole = ReadFile(h, buf + done, static_cast<DWORD>(n - done), &got, &where) && got > 0;
		done += got;
	}
	return SetFilePointerEx(h, was, nullptr, FILE_BEGIN) && whole;
}

long long position_of(std::FILE *f)
{
	const HANDLE h = handle_of(f);
	LARGE_INTEGER at, zero{};
	if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK || !SetFilePointerEx(h, zero, &at, FILE_CURRENT))
		return -1;
	return static_cast<long long>(at.QuadPart);
}

bool truncate_to_empty(std::FILE *f)
{
	return _chsize_s(_fileno(f), 0) == 0;
}

// Windows keeps no sticky folders.
int sticky_folder_protection()
{
	return 0;
}

void set_binary(std::FILE *f)
{
	if (_fileno(f) >= 0)
		_setmode(_fileno(f), _O_BINARY);
}

// Either slash separates; so does the colon of a drive ("C:name").
void split_path(const std::string &path, std::string &folder, std::string &last)
{
	std::size_t at = path.find_last_of("/\\");
	if (at == std::string::npos && path.size() >= 2 && path[1] == ':')
		at = 1;
	folder = at == std::string::npos ? std::string() : path.substr(0, at + 1);
	last = at == std::string::npos ? path : path.substr(at + 1);
}
