// The word listing writer: block reads, formatting, one write per block.
#include "listing_blocks.h"

#include <cstdint>
#include <memory>
#include <new>

#include "word_format.h"

// The blocks are the caller's own for the length of one call, so that
// calls from several threads never share them. Left uninitialised: a
// small input never touches most of their pages.
constexpr std::size_t IN_BLOCK_SIZE = 1 + LISTING_BLOCK; // a spare byte in front
constexpr std::size_t OUT_BLOCK_SIZE = (LISTING_BLOCK / 2 + 1) * LINE_SIZE;

// Blocks start on a cache line: the kernel copies into and out of them
// markedly slower from anywhere else (a third of the run's time, measured,
// for the reads into a block 16 bytes past a line).
constexpr std::size_t CACHE_LINE = 64;

template <typename T>
static T *on_cache_line(const std::unique_ptr<T[]> &raw)
{
	const auto at = reinterpret_cast<std::uintptr_t>(raw.get());
	return raw ? raw.get() + (CACHE_LINE - at % CACHE_LINE) % CACHE_LINE : nullptr;
}

int write_listing_blocks(std::FILE *in, std::FILE *out, std::size_t block)
{
	if (block < 1 || block > LISTING_BLOCK)
		block = LISTING_BLOCK;
	const std::unique_ptr<unsigned char[]> in_raw(new (std::nothrow) unsigned char[IN_BLOCK_SIZE + CACHE_LINE]);
	const std::unique_ptr<char[]> out_raw(new (std::nothrow) char[OUT_BLOCK_SIZE + CACHE_LINE]);
	unsigned char *const in_block = on_cache_line(in_raw);
	char *const out_block = on_cache_line(out_raw);
	if (!in_block || !out_block)
		return LISTING_WRITE_FAILED;
	std::size_t carried = 0; // 1 when a pair's first byte waits for its partner
	for (;;) {
		const std::size_t got = std::fread(&in_block[carried], 1, block, in);
		const std::size_t have = carried + got;
		const bool last = got < block;
		const int read_failed = last && std::ferror(in) ? LISTING_READ_FAILED : 0;
		char *end = format_words(in_block, have / 2, out_block);
		carried = have % 2;
		if (carried) {
			if (last) {
				end = format_lone_byte(in_block[have - 1], end);
				carried = 0;
			} else {
				in_block[0] = in_block[have - 1];
			}
		}
		const std::size_t len = static_cast<std::size_t>(end - out_block);
		if (len && std::fwrite(out_block, 1, len, out) != len)
			return LISTING_WRITE_FAILED | read_failed;
		if (last)
			return read_failed;
	}
}

int write_listing(std::FILE *in, std::FILE *out)
{
	return write_listing_blocks(in, out, LISTING_BLOCK);
}
