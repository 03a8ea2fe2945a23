// The pending file's names: one of its own for each output, and unique
// ones where that one cannot be used. The CMake package computes the
// first as well, for its clean.
#ifndef BYTEPACK_BYTEPACK_LISTING_PENDING_NAME_H
#define BYTEPACK_BYTEPACK_LISTING_PENDING_NAME_H

#include <string>

// How the pending files' names end: what a stale one is known by, here
// and in the CMake package's clean.
constexpr char PENDING_SUFFIX[] = ".bytepack-tmp";

// The pending name of an output whose last part is `last`, with `tag`
// ("" for the output's own, else unique_tag's) before the suffix; never
// longer than a folder entry (255 bytes). "." + `last` + `tag` + suffix
// where that is at most 254 bytes; else exactly 255: the start of `last`,
// cut at a character's start, "~" as often as fills it, the first 128
// bits of the SHA-256 of `last` in hexadecimal, `tag` and the suffix. No
// two outputs' own names are one: the short ones differ by their last
// part, the long ones by their hash, and a short one is never 255 bytes.
std::string pending_name(const std::string &last, const std::string &tag);

// "-" and eight hexadecimal digits unique enough for the few runs that
// share an output whose own pending name cannot be used: of the process,
// the time and the attempt.
std::string unique_tag(int attempt);

#endif
