// The listing of a byte string, made independently of the program with
// snprintf: the yardstick of the tests and the fuzzers.
#ifndef BYTEPACK_TESTS_REFERENCE_LISTING_H
#define BYTEPACK_TESTS_REFERENCE_LISTING_H

#include <string>

std::string reference_listing(const std::string &bytes);

#endif
