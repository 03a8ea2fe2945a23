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
// its CR LF. Ctrl+Z ends the input there, as the C runtime's text mode
// does with the console's bytes.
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
		if (u == 0x1a)
			console.ended = true;
		else if (u >= 0xd800 && u <= 0xdbff)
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

std::FILE *open_for_writing(const typed_name &name)
{
	const int flags = _O_WRONLY | _O_CREAT | _O_BINARY, mode = _S_IREAD | _S_IWRITE;
	wchar_t wide[NAME_FIELD_SIZE];
	int fd = -1;
	if (name.form == NAME_NATIVE_BYTES)
		fd = _open(name.bytes, flags, mode);
	else if (wide_name(name, wide))
		fd = _wopen(wide, flags, mode);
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

// Windows signals no failed write: such writes only fail.
void ignore_write_signals()
{
}
