// What the standard library's streams cannot tell: file kinds and identity.
#ifndef BYTEPACK_PLATFORM_H
#define BYTEPACK_PLATFORM_H

#include <cstdio>

// True when the open stream is a folder.
bool is_folder(std::FILE *f);

// True when both open streams are the same file, whatever the path that
// opened each (a link, another spelling of the name); also true when that
// cannot be told, since the answer decides whether a file is emptied.
bool same_file(std::FILE *a, std::FILE *b);

// Truncates a regular file open for writing to length zero; other kinds of
// file (devices, pipes) are left as they are. False when truncating fails.
bool empty_file(std::FILE *f);

#endif
