// Arbitrary bytes, read in blocks of an arbitrary size: the listing is the
// reference's, and every formatter gives the scalar one's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "listing_blocks.h"
#include "reference_listing.h"
#include "word_format_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size < 2)
		return 0;
	const std::size_t block = 1 + (data[0] | data[1] << 8) % 2048;
	const std::string input(reinterpret_cast<const char *>(data) + 2, size - 2);

	std::string scalar(input.size() / 2 * LINE_SIZE, '\0'), vector = scalar;
	const auto *src = reinterpret_cast<const unsigned char *>(input.data());
	format_words_scalar(src, input.size() / 2, &scalar[0]);
	for (word_formatter f : {WORD_FORMAT_SSSE3}) {
		if (!select_word_formatter(f))
			continue;
		vector.assign(vector.size(), '\0');
		format_words(src, input.size() / 2, &vector[0]);
		if (vector != scalar)
			abort();
	}
	// The listing below with the dispatcher's own choice.
	for (word_formatter f : {WORD_FORMAT_SSSE3, WORD_FORMAT_SCALAR})
		if (select_word_formatter(f))
			break;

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
