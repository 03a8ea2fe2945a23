// The console's characters, file kinds and identity on Windows.
#include "platform.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// The process's console, when names are read from it: its input handle and
// the UTF-8 of the characters read from it and not yet taken.
struct console_input {
	HANDLE handle;
	unsigned char buf[4 * 512];
	std::size_t pos, len;
	unsigned high_surrogate; // a pair's first half, waiting for its second
	bool mid_line;           // something other than a line's end was read last
	bool ended, failed;
};

static console_input console;

static HANDLE handle_of(std::FILE *f)
{
	const int fd = _fileno(f);
	return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Lone halves of a surrogate pair are no character: they become a byte that
// no UTF-8 holds, so that the name they are in fails to open.
static std::size_t put_utf8(unsigned cp, unsigned char *p)
{
	if (cp < 0x80) {
		p[0] = static_cast<unsigned char>(cp);
		return 1;
	}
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

// One read of the console in its own line editing: a line as typed, with
// its CR LF. A Ctrl+Z that begins a line ends the input there, the
// console's customary way out; after other characters of a line it is one
// more of them, so that the name it is in fails to open rather than being
// cut short at it.
static void fill_from_console()
{
	wchar_t typed[512];
	DWORD got = 0;
	console.pos = console.len = 0;
	if (!ReadConsoleW(console.handle, typed, 512, &got, nullptr)) {
		console.ended = console.failed = true;
		return;
	}
	if (got == 0)
		console.ended = true;
	for (DWORD i = 0; i < got && !console.ended; ++i) {
		const unsigned u = typed[i];
		if (console.high_surrogate) {
			const unsigned high = console.high_surrogate;
			console.high_surrogate = 0;
			if (u >= 0xdc00 && u <= 0xdfff) {
				console.len += put_utf8(0x10000 + ((high - 0xd800) << 10) + (u - 0xdc00),
							console.buf + console.len);
				continue;
			}
			console.len += put_utf8(high, console.buf + console.len);
		}
		if (u == 0x1a && !console.mid_line) {
			console.ended = true;
			break;
		}
		console.mid_line = u != '\n';
		if (u >= 0xd800 && u <= 0xdbff)
			console.high_surrogate = u;
		else
			console.len += put_utf8(u, console.buf + console.len);
	}
	// A first half with nothing after it spoils its name, as above.
	if (console.ended && console.high_surrogate) {
		console.len += put_utf8(console.high_surrogate, console.buf + console.len);
		console.high_surrogate = 0;
	}
}

void console_source_open(console_source &src, std::FILE *stream)
{
	src = console_source{};
	src.stream = stream;
	src.form = NAME_NATIVE_BYTES;
	console = console_input{};
	const HANDLE h = handle_of(stream);
	DWORD mode;
	if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
		console.handle = h;
		src.form = NAME_UTF8;
	} else if (_fileno(stream) >= 0) {
		// Every byte of a pipe or a file reaches the name reader: in text
		// mode a Ctrl+Z byte would end the input and cut the name before
		// it short. A CR is a separator either way.
		_setmode(_fileno(stream), _O_BINARY);
	}
}

int console_get(console_source &src)
{
	if (src.form != NAME_UTF8)
		return std::getc(src.stream);
	while (console.pos == console.len) {
		if (console.ended)
			return EOF;
		fill_from_console();
	}
	return console.buf[console.pos++];
}

void console_unget(console_source &src, int c)
{
	if (src.form != NAME_UTF8)
		std::ungetc(c, src.stream);
	else if (c != EOF && console.pos > 0)
		--console.pos;
}

bool console_failed(console_source &src)
{
	return src.form == NAME_UTF8 ? console.failed : std::ferror(src.stream) != 0;
}

// The errno value closest to a system error, for the messages.
static int errno_of(DWORD e)
{
	switch (e) {
	case ERROR_FILE_NOT_FOUND:
	case ERROR_PATH_NOT_FOUND:
	case ERROR_INVALID_DRIVE:
	case ERROR_BAD_NETPATH:
		return ENOENT;
	case ERROR_FILE_EXISTS:
	case ERROR_ALREADY_EXISTS:
		return EEXIST;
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

// The UTF-8 of wide text; lone halves of a surrogate pair become a byte
// that no UTF-8 holds, so that a name holding one fails to open.
static std::string utf8_of(const wchar_t *w)
{
	std::string s;
	unsigned char buf[4];
	for (; *w; ++w) {
		unsigned cp = static_cast<unsigned>(*w);
		if (cp >= 0xd800 && cp <= 0xdbff && w[1] >= 0xdc00 && w[1] <= 0xdfff) {
			cp = 0x10000 + ((cp - 0xd800) << 10) + (static_cast<unsigned>(w[1]) - 0xdc00);
			++w;
		}
		s.append(reinterpret_cast<char *>(buf), put_utf8(cp, buf));
	}
	return s;
}

struct startup_info {
	int newmode;
};
// The C runtime's own reading of the wide command line, as a wide
// program's main would get it.
extern "C" __declspec(dllimport) int __cdecl __wgetmainargs(int *, wchar_t ***, wchar_t ***, int,
							      startup_info *);

std::vector<std::string> command_arguments(int, char **, name_form &form)
{
	form = NAME_UTF8;
	int argc = 0;
	wchar_t **argv = nullptr, **env = nullptr;
	startup_info info{0};
	std::vector<std::string> args;
	if (__wgetmainargs(&argc, &argv, &env, 0, &info) < 0 || !argv)
		return args;
	for (int i = 1; i < argc; ++i)
		args.push_back(utf8_of(argv[i]));
	return args;
}

void set_binary(std::FILE *f)
{
	if (_fileno(f) >= 0)
		_setmode(_fileno(f), _O_BINARY);
}

// The absolute form of a wide path.
static bool full_path(const std::wstring &path, std::wstring &full)
{
	const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
	full.assign(size, L'\0');
	const DWORD got = size ? GetFullPathNameW(path.c_str(), size, &full[0], nullptr) : 0;
	if (got == 0 || got >= size) {
		errno = errno_of(GetLastError());
		return false;
	}
	full.resize(got);
	return true;
}

// A UTF-8 name as the system's wide path. One of MAX_PATH or more goes
// whole, as an absolute path in the form that has no such limit; a short
// one as it is, so that device names (NUL, CON) keep their meaning.
static bool wide_path(const file_name &name, std::wstring &wide)
{
	const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.bytes, -1, nullptr, 0);
	if (n <= 0) {
		errno = EINVAL;
		return false;
	}
	wide.resize(static_cast<std::size_t>(n));
	MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.bytes, -1, &wide[0], n);
	wide.pop_back();
	if (wide.size() < MAX_PATH - 12 || wide.compare(0, 4, L"\\\\?\\") == 0 ||
	    wide.compare(0, 4, L"\\\\.\\") == 0)
		return true;
	std::wstring full;
	if (!full_path(wide, full))
		return false;
	wide = full.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
	return true;
}

std::FILE *open_for_reading(const file_name &name)
{
	if (name.form == NAME_NATIVE_BYTES)
		return std::fopen(name.bytes, "rb");
	std::wstring wide;
	return wide_path(name, wide) ? _wfopen(wide.c_str(), L"rb") : nullptr;
}

static int open_named(const file_name &name, int flags)
{
	const int mode = _S_IREAD | _S_IWRITE;
	if (name.form == NAME_NATIVE_BYTES)
		return _open(name.bytes, flags, mode);
	std::wstring wide;
	return wide_path(name, wide) ? _wopen(wide.c_str(), flags, mode) : -1;
}

// A stream on `fd` for the checks and the listing; the descriptor is
// closed when none can be made.
static std::FILE *stream_on(int fd, const char *mode)
{
	if (fd < 0)
		return nullptr;
	std::FILE *f = _fdopen(fd, mode);
	if (!f)
		_close(fd);
	return f;
}

// For reading too, so that the checks can read what emptying would lose;
// for writing alone where reading is not allowed, or a device (CON) takes
// one direction only.
std::FILE *open_for_writing(const file_name &name)
{
	const int flags = _O_CREAT | _O_BINARY;
	int fd = open_named(name, _O_RDWR | flags);
	if (fd < 0)
		fd = open_named(name, _O_WRONLY | flags);
	return stream_on(fd, "wb");
}

// A stream on a handle of the system's own; the handle is closed when none
// can be made.
static std::FILE *stream_on_handle(HANDLE h)
{
	if (h == INVALID_HANDLE_VALUE) {
		errno = errno_of(GetLastError());
		return nullptr;
	}
	const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
	if (fd < 0) {
		CloseHandle(h);
		return nullptr;
	}
	return stream_on(fd, "r+b");
}

// Shared for deleting too, so that the new listing can be renamed onto it
// while it is held.
std::FILE *open_to_check(const file_name &name)
{
	std::wstring wide;
	if (!wide_path(name, wide))
		return nullptr;
	const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
	HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
			       nullptr);
	if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
		h = CreateFileW(wide.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
				nullptr);
	return stream_on_handle(h);
}

// Shared for reading and writing but never for deleting: while it is open
// no other run can remove it, which is how a run holds its new file. It
// may be renamed and removed through its own handle.
std::FILE *create_new(const file_name &name)
{
	std::wstring wide;
	if (!wide_path(name, wide))
		return nullptr;
	return stream_on_handle(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
					    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
					    FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A handle that reads nothing of the file: only what it is.
static HANDLE open_to_look_at(const file_name &name)
{
	std::wstring wide;
	if (name.form == NAME_NATIVE_BYTES) {
		return CreateFileA(name.bytes, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
				   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
	}
	if (!wide_path(name, wide))
		return INVALID_HANDLE_VALUE;
	return CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
			   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

file_kind kind_of(const file_name &name)
{
	const HANDLE h = open_to_look_at(name);
	if (h == INVALID_HANDLE_VALUE)
		return KIND_MISSING;
	file_kind kind = KIND_OTHER;
	BY_HANDLE_FILE_INFORMATION info;
	if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info))
		kind = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? KIND_FOLDER : KIND_REGULAR;
	CloseHandle(h);
	return kind;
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

// A byte range far past any real end: another run taking the same lock
// fails, while every other program's reads and writes, which a Windows
// lock would block in its range, go on.
bool lock_output(std::FILE *f)
{
	const HANDLE h = handle_of(f);
	if (!is_disk_file(h))
		return true;
	OVERLAPPED last_byte{}; // the last byte below 2^63
	last_byte.Offset = 0xffffffff;
	last_byte.OffsetHigh = 0x7fffffff;
	if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &last_byte))
		return true;
	const DWORD e = GetLastError();
	return e == ERROR_NOT_SUPPORTED || e == ERROR_INVALID_FUNCTION;
}

// A read at an offset moves the file pointer of a handle opened for
// synchronous use; it is put back where the stream left it.
bool read_at(std::FILE *f, unsigned char *buf, std::size_t n, long long offset)
{
	const HANDLE h = handle_of(f);
	LARGE_INTEGER was, zero{};
	if (!is_disk_file(h) || !SetFilePointerEx(h, zero, &was, FILE_CURRENT))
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

bool truncate_to_empty(std::FILE *f)
{
	return !is_disk_file(handle_of(f)) || _chsize_s(_fileno(f), 0) == 0;
}

bool regular_file_state(std::FILE *f, file_state &state)
{
	BY_HANDLE_FILE_INFORMATION info;
	const HANDLE h = handle_of(f);
	if (!is_disk_file(h) || !GetFileInformationByHandle(h, &info) ||
	    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
		return false;
	const unsigned long long ticks = // 100 ns since 1601
		static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32 |
		info.ftLastWriteTime.dwLowDateTime;
	state.size = static_cast<long long>(static_cast<unsigned long long>(info.nFileSizeHigh) << 32 |
					     info.nFileSizeLow);
	state.modified_seconds = static_cast<long long>(ticks / 10000000);
	state.modified_nanoseconds = static_cast<long>(ticks % 10000000 * 100);
	return true;
}

// An anonymous pipe has no name to open it by.
bool is_standard_input_pipe(std::FILE *)
{
	return false;
}

long long regular_file_size(std::FILE *f)
{
	LARGE_INTEGER size;
	const HANDLE h = handle_of(f);
	if (!is_disk_file(h) || !GetFileSizeEx(h, &size))
		return -1;
	return size.QuadPart;
}

// A file deleted while open, where the system lets it be: its last link
// gone, or its removal waiting for the last handle's close.
bool is_removed(std::FILE *f)
{
	const HANDLE h = handle_of(f);
	if (!is_disk_file(h))
		return false;
	FILE_STANDARD_INFO standard;
	if (GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard))
		return standard.NumberOfLinks == 0 || standard.DeletePending;
	BY_HANDLE_FILE_INFORMATION info;
	return !GetFileInformationByHandle(h, &info) || info.nNumberOfLinks == 0;
}

std::FILE *hold_open(std::FILE *f)
{
	HANDLE copy;
	if (!DuplicateHandle(GetCurrentProcess(), handle_of(f), GetCurrentProcess(), &copy, 0, FALSE,
			     DUPLICATE_SAME_ACCESS)) {
		errno = errno_of(GetLastError());
		return nullptr;
	}
	return stream_on_handle(copy);
}

// Through the open handle, which shares no deleting: no other name-based
// rename could move a file this run holds.
bool rename_onto(std::FILE *f, const file_name &, const file_name &to)
{
	std::wstring wide, full;
	if (!wide_path(to, wide) || !full_path(wide, full))
		return false;
	const std::size_t len = full.size();
	const std::size_t size = sizeof(FILE_RENAME_INFO) + len * sizeof(wchar_t);
	FILE_RENAME_INFO *info = static_cast<FILE_RENAME_INFO *>(std::calloc(1, size));
	if (!info) {
		errno = ENOMEM;
		return false;
	}
	info->ReplaceIfExists = TRUE;
	info->FileNameLength = static_cast<DWORD>(len * sizeof(wchar_t));
	std::memcpy(info->FileName, full.data(), len * sizeof(wchar_t));
	const bool renamed = SetFileInformationByHandle(handle_of(f), FileRenameInfo, info, static_cast<DWORD>(size));
	if (!renamed)
		errno = errno_of(GetLastError());
	std::free(info);
	return renamed;
}

// Marked for deletion, it goes with the last handle's close.
static void delete_at_close(HANDLE h)
{
	FILE_DISPOSITION_INFO disposition{TRUE};
	SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
}

void remove_open_file(std::FILE *f, const file_name &)
{
	delete_at_close(handle_of(f));
	std::fclose(f);
}

bool name_reaches(const file_name &name, std::FILE *f)
{
	const HANDLE opened = handle_of(f);
	if (!is_disk_file(opened))
		return true;
	const HANDLE named = open_to_look_at(name);
	if (named == INVALID_HANDLE_VALUE)
		return false;
	file_identity x, y;
	const bool same = identity_of(named, x) && identity_of(opened, y) &&
			  std::memcmp(x.id, y.id, sizeof x.id) == 0 &&
			  (x.volume == y.volume || x.volume == 0 || y.volume == 0);
	CloseHandle(named);
	return same;
}

// A running listing holds its new file open without sharing its deletion,
// so an open that asks to delete it fails while it runs; one that
// succeeds finds a file that nothing holds.
bool remove_unless_held(const file_name &name)
{
	std::wstring wide;
	if (!wide_path(name, wide))
		return false;
	const HANDLE h = CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
				     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
	if (h == INVALID_HANDLE_VALUE)
		return false;
	delete_at_close(h);
	CloseHandle(h);
	return true;
}

std::vector<std::string> names_ending_in(const std::string &folder, const char *suffix)
{
	std::vector<std::string> names;
	const std::string pattern = folder + "*" + suffix;
	std::wstring wide;
	if (!wide_path({pattern.c_str(), NAME_UTF8}, wide))
		return names;
	WIN32_FIND_DATAW found;
	const HANDLE h = FindFirstFileW(wide.c_str(), &found);
	if (h == INVALID_HANDLE_VALUE)
		return names;
	const std::size_t n = std::strlen(suffix);
	do {
		const std::string entry = utf8_of(found.cFileName);
		if (entry.size() > n && entry.compare(entry.size() - n, n, suffix) == 0)
			names.push_back(entry);
	} while (FindNextFileW(h, &found));
	FindClose(h);
	return names;
}

// The handle of the file to remove when Ctrl+C, Ctrl+Break or the closing
// console ends the run, read by the handler, which runs on a thread of its
// own.
static HANDLE volatile removed_at_signal = nullptr;

static BOOL WINAPI remove_and_end(DWORD)
{
	if (const HANDLE h = removed_at_signal)
		delete_at_close(h);
	return FALSE; // the default handler ends the process, closing the file
}

void remove_at_signal(std::FILE *f, const file_name &)
{
	static bool installed = false;
	removed_at_signal = handle_of(f);
	if (!installed)
		installed = SetConsoleCtrlHandler(remove_and_end, TRUE);
}

void forget_at_signal()
{
	removed_at_signal = nullptr;
}

// Windows signals no failed write: such writes only fail.
void ignore_write_signals()
{
}
