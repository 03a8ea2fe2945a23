// What the Windows files share: a stream's handle, the errno value of a
// system error, UTF-16 as UTF-8 and UTF-8 names as wide paths.
#ifndef BYTEPACK_PLATFORM_WINDOWS_SUPPORT_H
#define BYTEPACK_PLATFORM_WINDOWS_SUPPORT_H

#include <cstddef>
#include <cstdio>
#include <string>

#include <windows.h>

#include "platform/file_name.h"

// The system's handle behind a stream, or INVALID_HANDLE_VALUE.
HANDLE handle_of(std::FILE *f);

// A stream in `mode` on the C runtime's descriptor `fd`; null when `fd`
// is negative or no stream can be made, and the descriptor is then
// closed.
std::FILE *stream_on_descriptor(int fd, const char *mode);

// A stream in `mode` on a handle of the system's own, opened for `flags`
// (_O_RDONLY, _O_RDWR); null when none can be made, and the handle is
// then closed.
std::FILE *stream_on_handle(HANDLE h, int flags, const char *mode);

// The errno value closest to a system error, for the messages.
int errno_of(DWORD error);

// UTF-16 read unit by unit as UTF-8, a surrogate pair's halves joined
// even across reads. A lone half is no character: it becomes a byte that
// no UTF-8 holds, so that a name holding one fails to open.
struct utf16_reader {
	unsigned high = 0; // a pair's first half, waiting for its second
};

// Writes the UTF-8 that `unit` completes to `out` (at most 8 bytes: a
// lone half before it, and the character), giving how many.
std::size_t read_utf16(utf16_reader &r, unsigned unit, unsigned char *out);

// Ends the text: a first half with nothing after it spoils its name, as
// above (at most 1 byte).
std::size_t end_utf16(utf16_reader &r, unsigned char *out);

// The UTF-8 of NUL-ended wide text.
std::string utf8_of(const wchar_t *w);

// A UTF-8 name as the system's wide path. One of MAX_PATH or more goes
// whole, as an absolute path in the form that has no such limit; a short
// one as it is, so that device names (NUL, CON) keep their meaning. False
// (errno EINVAL) when it is no valid UTF-8.
bool wide_path(const file_name &name, std::wstring &wide);

// The absolute form of a wide path; false (errno) when it has none.
bool full_path(const std::wstring &path, std::wstring &full);

// CreateFile of `name` by its form: narrow bytes as they are, UTF-8 by its
// wide path. INVALID_HANDLE_VALUE, with errno, when it does not open.
HANDLE create_file(const file_name &name, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// Marks the file open as `h` for deletion: it goes with its last handle's
// close. False (GetLastError) when the system refuses.
bool delete_at_close(HANDLE h);

#endif
