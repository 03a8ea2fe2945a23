// The name reader's bytes: the standard input stream, or on Windows the
// console's characters as UTF-8.
#include "console_source.h"

#ifdef _WIN32

#include <io.h>
#include <windows.h>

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
static void fill_from_console(console_source &src)
{
	wchar_t typed[512];
	DWORD got = 0;
	src.pos = src.len = 0;
	if (!ReadConsoleW(static_cast<HANDLE>(src.console), typed, 512, &got, nullptr)) {
		src.ended = src.failed = true;
		return;
	}
	if (got == 0)
		src.ended = true;
	for (DWORD i = 0; i < got && !src.ended; ++i) {
		const unsigned u = typed[i];
		if (src.high_surrogate) {
			const unsigned high = src.high_surrogate;
			src.high_surrogate = 0;
			if (u >= 0xdc00 && u <= 0xdfff) {
				src.len += put_utf8(0x10000 + ((high - 0xd800) << 10) + (u - 0xdc00),
						    src.buf + src.len);
				continue;
			}
			src.len += put_utf8(high, src.buf + src.len);
		}
		if (u == 0x1a)
			src.ended = true;
		else if (u >= 0xd800 && u <= 0xdbff)
			src.high_surrogate = u;
		else
			src.len += put_utf8(u, src.buf + src.len);
	}
	// A first half with nothing after it spoils its name, as above.
	if (src.ended && src.high_surrogate) {
		src.len += put_utf8(src.high_surrogate, src.buf + src.len);
		src.high_surrogate = 0;
	}
}

void console_source_open(console_source &src, std::FILE *stream)
{
	src = console_source{};
	src.stream = stream;
	src.form = NAME_NATIVE_BYTES;
	const int fd = _fileno(stream);
	const HANDLE h = fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
	DWORD mode;
	if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
		src.console = h;
		src.form = NAME_UTF8;
	}
}

int console_get(console_source &src)
{
	if (src.form != NAME_UTF8)
		return std::getc(src.stream);
	while (src.pos == src.len) {
		if (src.ended)
			return EOF;
		fill_from_console(src);
	}
	return src.buf[src.pos++];
}

void console_unget(console_source &src, int c)
{
	if (src.form != NAME_UTF8)
		std::ungetc(c, src.stream);
	else if (c != EOF && src.pos > 0)
		--src.pos;
}

bool console_failed(console_source &src)
{
	return src.form == NAME_UTF8 ? src.failed : std::ferror(src.stream) != 0;
}

#else

void console_source_open(console_source &src, std::FILE *stream)
{
	src = console_source{};
	src.stream = stream;
	src.form = NAME_NATIVE_BYTES;
}

int console_get(console_source &src)
{
	return std::getc(src.stream);
}

void console_unget(console_source &src, int c)
{
	std::ungetc(c, src.stream);
}

bool console_failed(console_source &src)
{
	return std::ferror(src.stream) != 0;
}

#endif
