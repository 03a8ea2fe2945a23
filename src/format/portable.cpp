// The portable formatter, which runs on every CPU, and the line of a lone
// byte, in each form.
#include "format/formatters.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

// Two hex digits for every byte value, the first in the low half,
// lowercase or in capitals.
static constexpr std::array<std::uint16_t, 256> make_hex_pairs(bool upper)
{
	const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
	std::array<std::uint16_t, 256> t{};
	for (int b = 0; b < 256; ++b)
		t[b] = static_cast<std::uint16_t>(digits[b >> 4] | digits[b & 15] << 8);
	return t;
}

// A word's four digits as one value, first digit lowest: the digit pair
// of its high byte, then, shifted already, that of its low byte.
struct digit_tables {
	std::uint32_t high[256], low[256];
};

static constexpr digit_tables make_digit_tables(bool upper)
{
	const std::array<std::uint16_t, 256> hex_pairs = make_hex_pairs(upper);
	digit_tables t{};
	for (int b = 0; b < 256; ++b) {
		t.high[b] = hex_pairs[b];
		t.low[b] = std::uint32_t{hex_pairs[b]} << 16;
	}
	return t;
}

template <bool Upper>
static constexpr digit_tables digits = make_digit_tables(Upper);

template <int Form>
static std::uint32_t word_digits(const unsigned char *pair)
{
	using shape = line_shape<Form>;
	const digit_tables &t = digits<WORD_SHAPES[shape::form.kind].upper>;
	return t.high[pair[shape::byte_of_digit(0)]] | t.low[pair[shape::byte_of_digit(2)]];
}

// Eight bytes, the value's lowest first, whatever the CPU's byte order.
static void store_8(char *dst, std::uint64_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	std::memcpy(dst, &v, 8);
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
	v = __builtin_bswap64(v);
	std::memcpy(dst, &v, 8);
#else
	for (int i = 0; i < 8; ++i)
		dst[i] = static_cast<char>(v >> (8 * i));
#endif
}

// One line, built whole and copied.
template <int Form>
static char *put_line(const unsigned char *pair, char *dst)
{
	using shape = line_shape<Form>;
	char line[shape::size];
	for (int col = 0; col < shape::size; ++col)
		line[col] = shape::at(col);
	const std::uint32_t d = word_digits<Form>(pair);
	for (int i = 0; i < 4; ++i)
		line[shape::digits_at + i] = static_cast<char>(d >> (8 * i));
	std::memcpy(dst, line, shape::size);
	return dst + shape::size;
}

// Eight lines fill `size` 8-byte pieces exactly; their fixed characters,
// zero where digits go.
template <int Form>
static constexpr std::array<std::uint64_t, line_shape<Form>::size> make_fixed_pieces()
{
	using shape = line_shape<Form>;
	std::array<std::uint64_t, shape::size> t{};
	for (int k = 0; k < shape::size; ++k)
		for (int p = 0; p < 8; ++p)
			t[k] |= std::uint64_t{static_cast<unsigned char>(shape::at((8 * k + p) % shape::size))} << (8 * p);
	return t;
}

template <int Form>
static constexpr std::array<std::uint64_t, line_shape<Form>::size> fixed_pieces = make_fixed_pieces<Form>();

// Word w's four digits stand at bytes size*w + digits_at on of the group,
// so piece k (bytes 8k to 8k+7) holds them from byte size*w + digits_at - 8k
// on: whole, cut at either end, or not at all.
template <int Form, int Piece, int Word>
static std::uint64_t digits_in_piece(const std::uint64_t *d)
{
	constexpr int from = line_shape<Form>::size * Word + line_shape<Form>::digits_at - 8 * Piece;
	if constexpr (from >= 8 || from <= -4)
		return 0;
	else if constexpr (from >= 0)
		return d[Word] << (8 * from);
	else
		return d[Word] >> (-8 * from);
}

template <int Form, int Piece, int... Word>
static std::uint64_t piece(const std::uint64_t *d, std::integer_sequence<int, Word...>)
{
	return fixed_pieces<Form>[Piece] | (digits_in_piece<Form, Piece, Word>(d) | ...);
}

// Eight lines in `size` stores, with no branch. The words' digits are
// looked up in one expression, not a loop: stored one by one in a loop,
// the compiler may load them two at a time, which the CPU cannot forward
// from the stores, at half the speed.
template <int Form, int... Word, int... Piece>
static void put_group(const unsigned char *src, char *dst, std::integer_sequence<int, Word...> words,
		      std::integer_sequence<int, Piece...>)
{
	const std::uint64_t d[] = {word_digits<Form>(src + 2 * Word)...};
	(store_8(dst + 8 * Piece, piece<Form, Piece>(d, words)), ...);
}

template <int Form>
static char *format_lines(const unsigned char *src, std::size_t words, char *dst)
{
	constexpr int size = line_shape<Form>::size;
	for (; words >= 8; words -= 8, src += 16, dst += 8 * size)
		put_group<Form>(src, dst, std::make_integer_sequence<int, 8>(), std::make_integer_sequence<int, size>());
	for (; words > 0; --words, src += 2)
		dst = put_line<Form>(src, dst);
	return dst;
}

// A framed form: each line's words framed, the last line's too.
template <int Form>
static char *format_form(const unsigned char *src, std::size_t words, char *dst)
{
	using shape = line_shape<Form>;
	if constexpr (shape::row_prefix == 0) {
		return format_lines<Form>(src, words, dst);
	} else {
		while (words > 0) {
			const std::size_t row = words < ROW_WORDS ? words : ROW_WORDS;
			for (int i = 0; i < shape::row_prefix; ++i)
				*dst++ = shape::prefix_at(i);
			dst = format_lines<Form>(src, row, dst);
			for (int i = 0; i < shape::row_suffix; ++i)
				*dst++ = shape::suffix_at(i);
			src += 2 * row;
			words -= row;
		}
		return dst;
	}
}

char *format_portable(const unsigned char *src, std::size_t words, char *dst, line_form form)
{
	return in_form(form, [&](auto f) { return format_form<decltype(f)::value>(src, words, dst); });
}

char *format_lone_byte(unsigned char byte, char *dst, line_form form)
{
	const unsigned char pair[2] = {byte, 0};
	return format_portable(pair, 1, dst, form);
}
