// The listing writer with a chosen read size, for the tests and the
// fuzzer, which put block boundaries anywhere.
#ifndef BYTEPACK_LISTING_BLOCKS_H
#define BYTEPACK_LISTING_BLOCKS_H

#include <cstddef>
#include <cstdio>

#include "listing.h"

// write_listing with reads of `block` bytes (1 to LISTING_BLOCK).
int write_listing_blocks(std::FILE *in, std::FILE *out, std::size_t block);

#endif
