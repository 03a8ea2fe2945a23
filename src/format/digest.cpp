// The input's digest: four lanes of 64-bit words, mixed at the end.
#include "format/digest.h"

#include <cstring>

// Odd, so that multiplying by it loses nothing.
constexpr std::uint64_t MULTIPLIER = 0x9e3779b97f4a7c15u;

// The lane after `word`: a one-to-one step for either of them, the other
// fixed, so that a word changed anywhere stays a changed lane.
static std::uint64_t lane_step(std::uint64_t lane, std::uint64_t word)
{
	lane = (lane ^ word) * MULTIPLIER;
	return lane ^ lane >> 32;
}

// Eight bytes as a number, the first lowest, whatever the CPU's order.
static std::uint64_t word_at(const unsigned char *p)
{
	std::uint64_t w = 0;
	for (int i = 7; i >= 0; --i)
		w = w << 8 | p[i];
	return w;
}

static void take_group(input_digest &d, const unsigned char *group)
{
	for (int lane = 0; lane < 4; ++lane)
		d.lanes[lane] = lane_step(d.lanes[lane], word_at(group + 8 * lane));
}

void digest_bytes(input_digest &d, const unsigned char *bytes, std::size_t n)
{
	d.length += n;
	if (d.held_bytes) {
		const std::size_t take = n < 32 - d.held_bytes ? n : 32 - d.held_bytes;
		std::memcpy(d.held + d.held_bytes, bytes, take);
		d.held_bytes += take;
		bytes += take;
		n -= take;
		if (d.held_bytes < 32)
			return;
		take_group(d, d.held);
		d.held_bytes = 0;
	}
	// The four lanes side by side: no step waits for another lane's.
	std::uint64_t a = d.lanes[0], b = d.lanes[1], c = d.lanes[2], e = d.lanes[3];
	for (; n >= 32; bytes += 32, n -= 32) {
		a = lane_step(a, word_at(bytes));
		b = lane_step(b, word_at(bytes + 8));
		c = lane_step(c, word_at(bytes + 16));
		e = lane_step(e, word_at(bytes + 24));
	}
	d.lanes[0] = a, d.lanes[1] = b, d.lanes[2] = c, d.lanes[3] = e;
	std::memcpy(d.held, bytes, n);
	d.held_bytes = n;
}

// Every bit of the lane reaches every bit of the result.
static std::uint64_t spread(std::uint64_t x)
{
	x ^= x >> 33;
	x *= 0xff51afd7ed558ccdu;
	x ^= x >> 33;
	x *= 0xc4ceb9fe1a85ec53u;
	return x ^ x >> 33;
}

static std::uint64_t rotated(std::uint64_t x, int by)
{
	return x << by | x >> (64 - by);
}

static void put_hex(std::string &s, std::uint64_t x)
{
	static const char digits[] = "0123456789abcdef";
	for (int shift = 60; shift >= 0; shift -= 4)
		s += digits[x >> shift & 15];
}

std::string digest_text(const input_digest &d)
{
	input_digest last = d;
	// The bytes of an incomplete group, as a group with zeros after them;
	// then the length, which tells those zeros from the input's own.
	if (last.held_bytes) {
		std::memset(last.held + last.held_bytes, 0, 32 - last.held_bytes);
		take_group(last, last.held);
	}
	std::uint64_t lanes[4];
	for (int lane = 0; lane < 4; ++lane)
		lanes[lane] = spread(lane_step(last.lanes[lane], last.length + static_cast<unsigned>(lane)));
	std::string s;
	put_hex(s, lanes[0] ^ rotated(lanes[1], 16) ^ rotated(lanes[2], 32) ^ rotated(lanes[3], 48));
	put_hex(s, spread(lanes[3] + MULTIPLIER) ^ rotated(lanes[0], 24) ^ rotated(lanes[1], 40) ^ lanes[2]);
	return s;
}
