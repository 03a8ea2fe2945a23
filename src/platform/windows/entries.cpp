// Folder entries on Windows: entries named by the folder's path and their
// last part; a new file that shares no deletion, so that no other process
// removes or renames it while it is open; renamed and removed through its
// own handle.
#include "platform/entries.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <windows.h>

#include "platform/windows/support.h"

bool open_entry_folder(const std::string &path, name_form form, entry_folder &folder)
{
	folder.path = path;
	folder.form = form;
	const std::string named = folder_name(folder);
	if (facts_of_name({named.c_str(), form}, true).kind == KIND_FOLDER)
		return true;
	if (errno == 0)
		errno = ENOTDIR;
	return false;
}

void close_entry_folder(entry_folder &)
{
}

bool facts_of_folder(const entry_folder &folder, file_facts &facts)
{
	const std::string named = folder_name(folder);
	facts = facts_of_name({named.c_str(), folder.form}, true);
	return facts.kind != KIND_MISSING;
}

file_facts facts_of_entry(const entry_folder &folder, const std::string &last, bool follow_link)
{
	const std::string named = folder.path + last;
	return facts_of_name({named.c_str(), folder.form}, follow_link);
}

// Shared for reading and writing but never for deleting.
std::FILE *create_new_file(const entry_folder &folder, const std::string &last, bool)
{
	const std::string named = folder.path + last;
	const file_name name{named.c_str(), folder.form};
	return stream_on_handle(create_file(name, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
					    CREATE_NEW, FILE_ATTRIBUTE_NORMAL),
				_O_RDWR, "r+b");
}

// Asking to delete it fails while another process holds it open without
// sharing its deletion (a running listing, a scanner, an indexer): then it
// is opened without that right, to be looked at and locked. A reparse
// point (a symbolic link, a junction) is opened as itself, and refused as
// a link.
std::FILE *open_entry(const entry_folder &folder, const std::string &last)
{
	const std::string named = folder.path + last;
	const file_name name{named.c_str(), folder.form};
	const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
	HANDLE h = create_file(name, GENERIC_READ | DELETE, share, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
	if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
		h = create_file(name, GENERIC_READ, share, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
	if (h == INVALID_HANDLE_VALUE)
		return nullptr;
	FILE_BASIC_INFO basic;
	if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
	    (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
		CloseHandle(h);
		errno = ELOOP;
		return nullptr;
	}
	return stream_on_handle(h, _O_RDONLY, "rb");
}

// In the folder's own form: ANSI names as they are, UTF-8 ones by the
// wide calls.
bool entry_names(const entry_folder &folder, std::vector<std::string> &names)
{
	const std::string pattern = folder.path + "*";
	HANDLE h;
	if (folder.form == NAME_NATIVE_BYTES) {
		WIN32_FIND_DATAA found;
		h = FindFirstFileA(pattern.c_str(), &found);
		if (h != INVALID_HANDLE_VALUE)
			do
				names.push_back(found.cFileName);
			while (FindNextFileA(h, &found));
	} else {
		std::wstring wide;
		if (!wide_path({pattern.c_str(), NAME_UTF8}, wide))
			return false;
		WIN32_FIND_DATAW found;
		h = FindFirstFileW(wide.c_str(), &found);
		if (h != INVALID_HANDLE_VALUE)
			do
				names.push_back(utf8_of(found.cFileName));
			while (FindNextFileW(h, &found));
	}
	if (h == INVALID_HANDLE_VALUE) {
		errno = errno_of(GetLastError());
		return false;
	}
	const bool read_all = GetLastError() == ERROR_NO_MORE_FILES;
	FindClose(h);
	for (auto at = names.begin(); at != names.end();)
		at = *at == "." || *at == ".." ? names.erase(at) : at + 1;
	return read_all;
}

std::FILE *duplicate_stream(std::FILE *f)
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
// rename could move a file this process holds.
bool rename_entry(std::FILE *f, const entry_folder &folder, const std::string &, const std::string &last)
{
	const std::string named = folder.path + last;
	std::wstring wide, full;
	if (!wide_path({named.c_str(), folder.form}, wide) || !full_path(wide, full))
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
	const bool renamed = SetFileInformationByHandle(handle_of(f), FileRenameInfo, info, static_cast<DWORD>(size));
	if (!renamed)
		errno = errno_of(GetLastError());
	std::free(info);
	return renamed;
}

// Through its own handle: whatever its name leads to now is never touched.
bool remove_entry(std::FILE *f, const entry_folder &, const std::string &)
{
	if (delete_at_close(handle_of(f)))
		return true;
	errno = errno_of(GetLastError());
	return false;
}
