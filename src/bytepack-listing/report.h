// bytepack-listing's one way to say what went wrong: one line on standard
// error, after the program's name, every name and argument in it shown
// alike.
#ifndef BYTEPACK_BYTEPACK_LISTING_REPORT_H
#define BYTEPACK_BYTEPACK_LISTING_REPORT_H

#include <cstdio>
#include <string>

// A name or a text as it can stand in one line of a message: control
// bytes as \xhh, everything else as it is, so that a path can be found in
// a build log and nothing reaches the terminal as a command of its own.
std::string shown(const std::string &text);

// `text` shown, between apostrophes: 'a.bin'.
std::string quoted(const std::string &text);

// Writes "bytepack-listing: " + `line` + "\n" to `errors`.
void say(std::FILE *errors, const std::string &line);

#endif
