// The byte layout of the vectorised formatters: how 16 words (32 input
// bytes, four registers of hex digits) become nine 16-byte output chunks.
#ifndef BYTEPACK_WORD_FORMAT_LAYOUT_H
#define BYTEPACK_WORD_FORMAT_LAYOUT_H

#include <array>
#include <cstdint>

namespace word_layout {

// Output byte g of a 16-word group belongs to line g / 9, column g % 9.
// Columns 2..5 are the digits: high byte's pair first, then the low byte's.
// The digits of words 4r..4r+3 sit in digit register r: for local word j,
// byte 2j's digits at 4j, 4j+1 and byte 2j+1's at 4j+2, 4j+3.
constexpr int digit_source(int g, int r)
{
	const int line = g / 9, col = g % 9;
	if (col < 2 || col > 5 || line / 4 != r)
		return 0x80; // zero from this register
	const int j = line % 4;
	const int pick[4] = {2, 3, 0, 1};
	return 4 * j + pick[col - 2];
}

constexpr std::array<std::uint8_t, 16> shuffle_mask(int chunk, int r)
{
	std::array<std::uint8_t, 16> m{};
	for (int p = 0; p < 16; ++p)
		m[p] = static_cast<std::uint8_t>(digit_source(16 * chunk + p, r));
	return m;
}

constexpr std::array<std::uint8_t, 16> line_template(int chunk)
{
	const char fixed[9] = {'0', 'x', 0, 0, 0, 0, ',', '\r', '\n'};
	std::array<std::uint8_t, 16> t{};
	for (int p = 0; p < 16; ++p)
		t[p] = static_cast<std::uint8_t>(fixed[(16 * chunk + p) % 9]);
	return t;
}

// Which digit registers feed each of the nine chunks: the first, and
// whether the next one does too.
inline constexpr int first_reg[9] = {0, 0, 0, 1, 1, 2, 2, 3, 3};
inline constexpr bool two_regs[9] = {false, false, true, false, true, false, true, false, false};

struct chunk_tables {
	alignas(16) std::uint8_t first[9][16];
	alignas(16) std::uint8_t second[9][16];
	alignas(16) std::uint8_t fixed[9][16];
};

constexpr chunk_tables make_tables()
{
	chunk_tables t{};
	for (int k = 0; k < 9; ++k) {
		const auto a = shuffle_mask(k, first_reg[k]);
		const auto b = shuffle_mask(k, first_reg[k] + 1);
		const auto f = line_template(k);
		for (int p = 0; p < 16; ++p) {
			t.first[k][p] = a[p];
			t.second[k][p] = two_regs[k] ? b[p] : 0x80;
			t.fixed[k][p] = f[p];
		}
	}
	return t;
}

inline constexpr chunk_tables tables = make_tables();

} // namespace word_layout

#endif
