// The console as each system provides it (posix/console.cpp,
// windows/console.cpp): the bytes of the names typed, the command line,
// the standard streams as the run finds them.
#ifndef BYTEPACK_PLATFORM_CONSOLE_H
#define BYTEPACK_PLATFORM_CONSOLE_H

#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_name.h"

// Where the name reader takes its bytes: a Windows console, read as the
// characters typed and handed on as UTF-8, or else the stream's bytes
// unchanged. A process has one console: opening a source on it starts its
// reading afresh.
struct console_source {
	std::FILE *stream;
	name_form form; // how the names read from here are to be opened
};

// Reads from `stream`; on Windows, from its console when it is one.
void console_source_open(console_source &src, std::FILE *stream);

// The next byte, or EOF at the end of the input or after a failed read.
int console_get(console_source &src);

// Gives back the byte just taken, to be taken again next.
void console_unget(console_source &src, int c);

// True when the input failed rather than ended.
bool console_failed(console_source &src);

// The program's arguments after its own name, as typed: on POSIX the bytes
// of `argv`; on Windows the wide command line as UTF-8, so that every name
// arrives whatever the code page. `form` says how to open them.
std::vector<std::string> command_arguments(int argc, char **argv, name_form &form);

// True when the process was started without standard input (0), output
// (1) or error (2).
bool standard_stream_closed(int which);

// Opens the null device as that closed standard stream.
void open_null_device_as(int which);

#endif
