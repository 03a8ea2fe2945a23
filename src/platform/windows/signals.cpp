// Signals on Windows: Ctrl+C, Ctrl+Break and a closing console remove the
// files named to them, then end the run as they would have. Windows
// signals no failed write: such writes only fail.
#include "platform/signals.h"

#include <windows.h>

#include "platform/windows/support.h"

// The handler runs on a thread of its own: the section is what holds it
// off while the run makes or renames its file.
static CRITICAL_SECTION section;

// For each owner, the handle of its file.
struct removed_file {
	const void *owner;
	HANDLE handle;
};
static removed_file removed[FILES_AT_SIGNAL];

static BOOL WINAPI remove_and_end(DWORD)
{
	EnterCriticalSection(&section);
	for (const removed_file &r : removed)
		if (r.owner)
			delete_at_close(r.handle);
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

void remove_at_signal(const void *owner, std::FILE *f, const file_facts &, const entry_folder &, const char *)
{
	for (removed_file &r : removed)
		if (r.owner == owner) {
			r.handle = handle_of(f);
			return;
		}
	for (removed_file &r : removed)
		if (!r.owner) {
			r.owner = owner;
			r.handle = handle_of(f);
			return;
		}
}

void forget_at_signal(const void *owner)
{
	for (removed_file &r : removed)
		if (r.owner == owner)
			r = removed_file{};
}
