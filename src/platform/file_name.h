// A file's name as a run hands it to the system.
#ifndef BYTEPACK_PLATFORM_FILE_NAME_H
#define BYTEPACK_PLATFORM_FILE_NAME_H

// How a name's bytes are handed to the system: unchanged to its narrow
// calls (on Windows read there in the ANSI code page), or, for a name typed
// at a Windows console or given on its command line, as UTF-8 to be opened
// by its wide form.
enum name_form {
	NAME_NATIVE_BYTES,
	NAME_UTF8
};

// A file's name, of any length, and how it is to be opened.
struct file_name {
	const char *bytes;
	name_form form;
};

#endif
