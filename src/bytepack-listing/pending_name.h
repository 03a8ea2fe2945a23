// The pending file's names: one of its own for each output, and unique
// ones where that one cannot be used. The CMake package computes the
// first as well, for its clean, from the same rules.
#ifndef BYTEPACK_BYTEPACK_LISTING_PENDING_NAME_H
#define BYTEPACK_BYTEPACK_LISTING_PENDING_NAME_H

#include <string>

// PENDING_SUFFIX, NAME_MAX_BYTES and PENDING_HASH_DIGITS: how the names
// end, what a stale one is known by, here and in the CMake package's
// clean, and the numbers that cut a long one.
#include "rules.h"

using rules::NAME_MAX_BYTES;
using rules::PENDING_HASH_DIGITS;
using rules::PENDING_SUFFIX;

// The pending name of an output whose last part is `last`, with `tag`
// ("" for the output's own, else unique_tag's) before the suffix; never
// longer than a folder entry (NAME_MAX_BYTES, 255). "." + `last` + `tag` +
// suffix where that is shorter; else exactly that long: the start of
// `last`, cut at a character's start, "~" as often as fills it, the first
// PENDING_HASH_DIGITS (32) hexadecimal digits of the SHA-256 of `last`,
// `tag` and the suffix. No two outputs' own names are one: the short ones
// differ by their last part, the long ones by their hash, and a short one
// is never of the longest length.
std::string pending_name(const std::string &last, const std::string &tag);

// "-" and eight hexadecimal digits unique enough for the few runs that
// share an output whose own pending name cannot be used: of the process,
// the time and the attempt.
std::string unique_tag(int attempt);

// True when `name` is one of the unique pending names of the output
// whose last part is `last`: pending_name(last, tag) for some unique_tag.
bool is_unique_pending_name(const std::string &name, const std::string &last);

#endif
