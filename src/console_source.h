// Where the name reader takes its bytes: a Windows console, read as the
// characters typed and handed on as UTF-8, or else the standard input
// stream's bytes unchanged.
#ifndef BYTEPACK_CONSOLE_SOURCE_H
#define BYTEPACK_CONSOLE_SOURCE_H

#include <cstddef>
#include <cstdio>

#include "platform.h"

struct console_source {
	std::FILE *stream;
	name_form form; // how the names read from here are to be opened
#ifdef _WIN32
	// Used when form is NAME_UTF8: the console's input handle and the
	// UTF-8 of the characters read from it and not yet taken.
	void *console;
	unsigned char buf[4 * 512];
	std::size_t pos, len;
	unsigned high_surrogate; // a pair's first half, waiting for its second
	bool ended, failed;
#endif
};

// Reads from `stream`; on Windows, from its console when it is one.
void console_source_open(console_source &src, std::FILE *stream);

// The next byte, or EOF at the end of the input or after a failed read.
int console_get(console_source &src);

// Gives back the byte just taken, to be taken again next.
void console_unget(console_source &src, int c);

// True when the input failed rather than ended.
bool console_failed(console_source &src);

#endif
