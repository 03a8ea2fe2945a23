// Signals on Windows: Ctrl+C, Ctrl+Break and a closing console remove the
// one file named to them, then end the run as they would have. Windows
// signals no failed write: such writes only fail.
#include "platform/signals.h"

#include <windows.h>

#include "platform/windows/support.h"

// The handler runs on a thread of its own: the section is what holds it
// off while the run makes or renames its file.
static CRITICAL_SECTION section;
static HANDLE removed_at_signal = nullptr;

static BOOL WINAPI remove_and_end(DWORD)
{
	EnterCriticalSection(&section);
	if (removed_at_signal)
		delete_at_close(removed_at_signal);
	LeaveCriticalSection(&section);
	return FALSE; // the default handler ends the process, closing the file
}

std::vector<int> ending_signals()
{
	return {};
}

void ignore_write_signals()
{
}

void hold_signals()
{
	static bool installed = false;
	if (!installed) {
		InitializeCriticalSection(&section);
		SetConsoleCtrlHandler(remove_and_end, TRUE);
		installed = true;
	}
	EnterCriticalSection(&section);
}

void release_signals()
{
	LeaveCriticalSection(&section);
}

void remove_at_signal(std::FILE *f, const entry_folder &, const char *)
{
	removed_at_signal = handle_of(f);
}

void forget_at_signal()
{
	removed_at_signal = nullptr;
}
