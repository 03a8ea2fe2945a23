// Arbitrary bytes, read in blocks of an arbitrary size: the listing is the
// reference's, and every formatter gives the scalar one's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "listing_blocks.h"
#include "reference_listing.h"
#include "word_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size < 2)
		return 0;
	const std::size_t block = 1 + (data[0] | data[1] << 8) % 2048;
	const std::string input(reinterpret_cast<const char *>(data) + 2, size - 2);

	std::string scalar(input.size() / 2 * LINE_SIZE, '\0'), vector = scalar;
	const auto *src = reinterpret_cast<const unsigned char *>(input.data());
	format_words_scalar(src, input.size() / 2, &scalar[0]);
	if (format_words_ssse3_usable()) {
		format_words_ssse3(src, input.size() / 2, &vector[0]);
		if (vector != scalar)
			abort();
	}
	if (format_words_avx2_usable()) {
		vector.assign(vector.size(), '\0');
		format_words_avx2(src, input.size() / 2, &vector[0]);
		if (vector != scalar)
			abort();
	}

	std::FILE *in = input.empty() ? std::fopen("/dev/null", "rb")
				      : fmemopen(const_cast<char *>(input.data()), input.size(), "rb");
	char *buf = nullptr;
	std::size_t len = 0;
	std::FILE *out = open_memstream(&buf, &len);
	if (!in || !out)
		abort();
	if (write_listing_blocks(in, out, block) != 0)
		abort();
	std::fclose(in);
	std::fclose(out);
	if (std::string(buf, len) != reference_listing(input))
		abort();
	std::free(buf);
	return 0;
}
