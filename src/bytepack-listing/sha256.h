// SHA-256, for the pending file's name: a hash that no search for two
// names alike will collide, and that CMake computes too.
#ifndef BYTEPACK_BYTEPACK_LISTING_SHA256_H
#define BYTEPACK_BYTEPACK_LISTING_SHA256_H

#include <string>

// The SHA-256 of `bytes`, as 64 lowercase hexadecimal digits.
std::string sha256_hex(const std::string &bytes);

#endif
