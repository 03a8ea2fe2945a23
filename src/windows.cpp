// The console's characters, file kinds and identity on Windows.
#include "platform.h"

#include <cstddef>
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

// A name of at most 63 bytes has at most 63 UTF-16 units.
static bool wide_name(const typed_name &name, wchar_t (&wide)[NAME_FIELD_SIZE])
{
	return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.bytes, -1, wide,
				   NAME_FIELD_SIZE) > 0;
}

std::FILE *open_for_reading(const typed_name &name)
{
	if (name.form == NAME_NATIVE_BYTES)
		return std::fopen(name.bytes, "rb");
	wchar_t wide[NAME_FIELD_SIZE];
	return wide_name(name, wide) ? _wfopen(wide, L"rb") : nullptr;
}

static int open_named(const typed_name &name, int flags)
{
	const int mode = _S_IREAD | _S_IWRITE;
	wchar_t wide[NAME_FIELD_SIZE];
	if (name.form == NAME_NATIVE_BYTES)
		return _open(name.bytes, flags, mode);
	return wide_name(name, wide) ? _wopen(wide, flags, mode) : -1;
}

// For reading too, so that the checks can read what emptying would lose;
// for writing alone where reading is not allowed, or a device (CON) takes
// one direction only.
std::FILE *open_for_writing(const typed_name &name)
{
	const int flags = _O_CREAT | _O_BINARY;
	int fd = open_named(name, _O_RDWR | flags);
	if (fd < 0)
		fd = open_named(name, _O_WRONLY | flags);
	if (fd < 0)
		return nullptr;
	std::FILE *f = _fdopen(fd, "wb");
	if (!f)
		_close(fd);
	return f;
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

// Windows signals no failed write: such writes only fail.
void ignore_write_signals()
{
}
