// The console on Windows: the characters typed at a console as UTF-8, a
// pipe's or a file's bytes as they are, the wide command line as UTF-8.
#include "platform/console.h"

#include <cstddef>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/windows/support.h"

// The process's console, when names are read from it: its input handle and
// the UTF-8 of the characters read from it and not yet taken.
struct console_input {
	HANDLE handle;
	unsigned char buf[8 * 512 + 8];
	std::size_t pos, len;
	utf16_reader text;
	bool mid_line; // something other than a line's end was read last
	bool ended, failed;
};

static console_input console;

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
		if (u == 0x1a && !console.mid_line) {
			console.ended = true;
			break;
		}
		console.mid_line = u != '\n';
		console.len += read_utf16(console.text, u, console.buf + console.len);
	}
	if (console.ended)
		console.len += end_utf16(console.text, console.buf + console.len);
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

// The C runtime gives a stream it has no handle for the number -2, or a
// handle of -1.
bool standard_stream_closed(int which)
{
	const intptr_t h = _get_osfhandle(which);
	return h == -1 || h == -2;
}

void open_null_device_as(int which)
{
	const int null = _open("NUL", which == 0 ? _O_RDONLY : _O_WRONLY);
	if (null >= 0 && null != which) {
		_dup2(null, which);
		_close(null);
	}
}
