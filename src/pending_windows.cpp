// The pending file on Windows: created without delete sharing, so that no
// other run removes it while it is open; renamed and removed through its
// own handle.
#include "platform_pending.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <windows.h>

#include "platform_files.h"
#include "windows_support.h"

// Shared for reading and writing but never for deleting.
bool create_pending(pending_file &p)
{
	p.stream = stream_on_handle(create_file({p.name.c_str(), p.form}, GENERIC_READ | GENERIC_WRITE | DELETE,
						FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL),
				     _O_RDWR, "r+b");
	return p.stream != nullptr;
}

// A running listing holds its pending file open without sharing its
// deletion, so an open that asks to delete it fails while it runs; one
// that succeeds finds a file that nothing holds.
leftover_state remove_leftover(const file_name &name, const file_facts &input)
{
	const file_facts named = facts_of_name(name, false);
	if (named.kind == KIND_MISSING)
		return errno == ENOENT ? LEFTOVER_NONE : LEFTOVER_KEPT;
	if (named.kind != KIND_REGULAR || may_be_same(named, input))
		return LEFTOVER_KEPT;
	const HANDLE h = create_file(name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
				     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
	if (h == INVALID_HANDLE_VALUE)
		return GetLastError() == ERROR_SHARING_VIOLATION ? LEFTOVER_HELD : LEFTOVER_KEPT;
	delete_at_close(h);
	CloseHandle(h);
	return LEFTOVER_REMOVED;
}

std::FILE *hold_open(std::FILE *f)
{
	HANDLE copy;
	if (!DuplicateHandle(GetCurrentProcess(), handle_of(f), GetCurrentProcess(), &copy, 0, FALSE,
			     DUPLICATE_SAME_ACCESS)) {
		errno = errno_of(GetLastError());
		return nullptr;
	}
	return stream_on_handle(copy, _O_RDWR, "r+b");
}

// Through the open handle, which shares no deleting: no other name-based
// rename could move a file this run holds.
bool rename_pending(const pending_file &, std::FILE *held, const file_name &to)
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
	const bool renamed =
		SetFileInformationByHandle(handle_of(held), FileRenameInfo, info, static_cast<DWORD>(size));
	if (!renamed)
		errno = errno_of(GetLastError());
	std::free(info);
	return renamed;
}

// Through its own handle: whatever its name leads to now is never touched.
void remove_pending(pending_file &p)
{
	delete_at_close(handle_of(p.stream));
	std::fclose(p.stream);
	p.stream = nullptr;
}
