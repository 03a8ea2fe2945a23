// The digest of an input's bytes that a table naming its input carries
// (the assembler form's source), so that its text changes whenever the
// bytes do: a build that sees no file behind an .incbin still makes again
// what the source's change asks for. 128 bits from four lanes, each of
// which takes every fourth 8-byte word, mixed at the end with the length:
// one changed word always changes its lane and so the digest, and it runs
// at the speed memory is read. It is no cryptographic digest (one of 40
// MiB would take longer than the whole listing): nothing here defends
// against bytes chosen to collide.
#ifndef BYTEPACK_FORMAT_DIGEST_H
#define BYTEPACK_FORMAT_DIGEST_H

#include <cstddef>
#include <cstdint>
#include <string>

struct input_digest {
	std::uint64_t lanes[4] = {0x243f6a8885a308d3u, 0x13198a2e03707344u, 0xa4093822299f31d0u,
				  0x082efa98ec4e6c89u};
	unsigned char held[32] = {}; // a group's bytes taken so far, its words incomplete
	std::size_t held_bytes = 0;
	unsigned long long length = 0;
};

// Takes `n` more bytes: the digest is the same however the bytes are cut.
void digest_bytes(input_digest &d, const unsigned char *bytes, std::size_t n);

// The digest of all the bytes taken, as 32 lowercase hexadecimal digits.
std::string digest_text(const input_digest &d);

#endif
