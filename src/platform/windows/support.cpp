// Handles, errors, text and paths, as the Windows files share them.
#include "platform/windows/support.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>

// Turns C streams, descriptors, system errors and names into the forms the system calls want, and
// back. A name goes through create_file, which widens UTF-8 by wide_path, and full_path if it is
// long; the handle then passes to stream_on_handle and stream_on_descriptor, each closing what it
// was given if it fails. Text read from the system goes the other way, one unit at a time through
// read_utf16, whose pending half lives in the caller's utf16_reader, so end_utf16 must follow the
// last unit.
HANDLE handle_of(std::FILE *f)
{
	const int fd = _fileno(f);
	return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

std::FILE *stream_on_descriptor(int fd, const char *mode)
{
	if (fd < 0)
		return nullptr;
	std::FILE *f = _fdopen(fd, mode);
	if (!f)
		_close(fd);
	return f;
}

std::FILE *stream_on_handle(HANDLE h, int flags, const char *mode)
{
	if (h == INVALID_HANDLE_VALUE)
		return nullptr;
	// From here the descriptor owns the handle, so a later failure closes the descriptor alone;
	// closing both would close the handle twice.
	const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY);
	if (fd < 0) {
		CloseHandle(h);
		return nullptr;
	}
	return stream_on_descriptor(fd, mode);
}

int errno_of(DWORD error)
{
	switch (error) {
	case ERROR_FILE_NOT_FOUND:
	case ERROR_PATH_NOT_FOUND:
	case ERROR_INVALID_DRIVE:
	case ERROR_BAD_NETPATH:
		return ENOENT;
	case ERROR_FILE_EXISTS:
	case ERROR_ALREADY_EXISTS:
		return EEXIST;
	// open_to_check tries again for writing alone on EACCES, so a sharing violation leads to that
	// second open as a denied access does.
	case ERROR_ACCESS_DENIED:
	case ERROR_SHARING_VIOLATION:
	case ERROR_LOCK_VIOLATION:
		return EACCES;
	case ERROR_DISK_FULL:
	case ERROR_HANDLE_DISK_FULL:
		return ENOSPC;
	case ERROR_FILENAME_EXCED_RANGE:
		return ENAMETOOLONG;
	case ERROR_INVALID_NAME:
		return EINVAL;
	case ERROR_DIRECTORY:
		return ENOTDIR;
	default:
		return EIO;
	}
}

static std::size_t put_utf8(unsigned cp, unsigned char *p)
{
	if (cp < 0x80) {
		p[0] = static_cast<unsigned char>(cp);
		return 1;
	}
	// Must come before the three-byte case, which would otherwise encode a lone half as if it were
	// a character.
	if (cp >= 0xd800 && cp <= 0xdfff) {
		p[0] = 0xff;
		return 1;
	}
	if (cp < 0x800) {
		p[0] = static_cast<unsigned char>(0xc0 | cp >> 6);
		p[1] = static_cast<unsigned char>(0x80 | (cp & 0x3f));
		return 2;
	}
	if (cp < 0x10000) {
		p[0] = static_cast<unsigned char>(0xe0 | cp >> 12);
		p[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3f));
		p[2] = static_cast<unsigned char>(0x80 | (cp & 0x3f));
		return 3;
	}
	p[0] = static_cast<unsigned char>(0xf0 | cp >> 18);
	p[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3f));
	p[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3f));
	p[3] = static_cast<unsigned char>(0x80 | (cp & 0x3f));
	return 4;
}

std::size_t read_utf16(utf16_reader &r, unsigned unit, unsigned char *out)
{
	std::size_t n = 0;
	// 0xd83d then 0xde00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600, four bytes. Any other unit
	// first puts out 0xff for the waiting half, then is handled itself.
	if (r.high) {
		const unsigned high = r.high;
		r.high = 0;
		if (unit >= 0xdc00 && unit <= 0xdfff)
			return put_utf8(0x10000 + ((high - 0xd800) << 10) + (unit - 0xdc00), out);
		n = put_utf8(high, out);
	}
	if (unit >= 0xd800 && unit <= 0xdbff) {
		r.high = unit;
		return n;
	}
	return n + put_utf8(unit, out + n);
}

std::size_t end_utf16(utf16_reader &r, unsigned char *out)
{
	const unsigned high = r.high;
	r.high = 0;
	return high ? put_utf8(high, out) : 0;
}

std::string utf8_of(const wchar_t *w)
{
	std::string s;
	utf16_reader r;
	unsigned char buf[8];
	for (; *w; ++w)
		s.append(reinterpret_cast<char *>(buf), read_utf16(r, static_cast<unsigned>(*w), buf));
	s.append(reinterpret_cast<char *>(buf), end_utf16(r, buf));
	return s;
}

bool full_path(const std::wstring &path, std::wstring &full)
{
	const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
	full.assign(size, L'\0');
	const DWORD got = size ? GetFullPathNameW(path.c_str(), size, &full[0], nullptr) : 0;
	// The first call's size counts the closing NUL, the second's result does not, so a result that
	// fits is below size.
	if (got == 0 || got >= size) {
		errno = errno_of(GetLastError());
		return false;
	}
	full.resize(got);
	return true;
}

bool wide_path(const file_name &name, std::wstring &wide)
{
	const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.bytes, -1, nullptr, 0);
	if (n <= 0) {
		errno = EINVAL;
		return false;
	}
	wide.resize(static_cast<std::size_t>(n));
	MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.bytes, -1, &wide[0], n);
	wide.pop_back();
	// MAX_PATH is 260, so names of up to 247 units pass unchanged, as do those already in a
	// prefixed form.
	if (wide.size() < MAX_PATH - 12 || wide.compare(0, 4, L"\\\\?\\") == 0 ||
	    wide.compare(0, 4, L"\\\\.\\") == 0)
		return true;
	std::wstring full;
	if (!full_path(wide, full))
		return false;
	// C:\a becomes \\?\C:\a, and \\server\share becomes \\?\UNC\server\share. The prefix turns off
	// the system's own path parsing, hence full_path first.
	wide = full.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
	return true;
}

HANDLE create_file(const file_name &name, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
	HANDLE h = INVALID_HANDLE_VALUE;
	std::wstring wide;
	if (name.form == NAME_NATIVE_BYTES)
		h = CreateFileA(name.bytes, access, share, nullptr, disposition, flags, nullptr);
	else if (wide_path(name, wide))
		h = CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
	else
		return INVALID_HANDLE_VALUE;
	if (h == INVALID_HANDLE_VALUE)
		errno = errno_of(GetLastError());
	return h;
}

bool delete_at_close(HANDLE h)
{
	// The handle must have been opened with DELETE access, as create_new_file does.
	FILE_DISPOSITION_INFO disposition{TRUE};
	return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}
