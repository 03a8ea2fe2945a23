// Arbitrary bytes, the first of which picks the form of the lines (and
// whether an odd length is refused, as --even asks): every formatter this
// build holds and this CPU runs gives the reference listing's bytes in
// that form, and so does the listing writer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/writer.h"
#include "formatter_list.h"
#include "reference_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	if (size == 0)
		return 0;
	const form_under_test f = every_form()[data[0] % FORMS];
	const bool even = (data[0] / FORMS) % 2 != 0;
	++data;
	--size;
	const std::string input(reinterpret_cast<const char *>(data), size);
	reference_form reference = f.reference;
	reference.even = even;
	const std::string expected = reference_listing(input, reference);
	const std::string pairs = reference_listing(input.substr(0, size / 2 * 2), f.reference);

	for (const formatter_under_test &formatter : usable_formatters()) {
		std::string out(listing_size(size / 2, f.form), '\0');
		const char *end = formatter.format(data, size / 2, &out[0], f.form);
		if (end != out.data() + out.size() || out != pairs)
			abort();
	}

	// The writer, in the tables whose words are the kind's own lines: the
	// listing's, the bare words, a coefficient file's after its head (the
	// memory files' tests read that back), whose last word ends with ';'
	// once the table is whole. An odd length refused leaves the words
	// before the last byte, unmarked; an empty memory is refused.
	table t;
	t.big_endian = f.form.big_endian;
	t.lf = f.form.lf;
	t.even = even;
	if (f.form.kind == WORD_LISTING)
		t.form = TABLE_LISTING;
	else if (f.form.kind == WORD_BARE)
		t.form = TABLE_BARE;
	else if (f.form.kind == WORD_COE)
		t.form = TABLE_COE;
	else
		return 0;
	const table_refusal refusal = even && size % 2 ? REFUSAL_ODD
				      : t.form == TABLE_COE && size == 0 ? REFUSAL_EMPTY
									 : REFUSAL_NONE;
	std::string whole = frame_head(t, 0) + expected;
	if (t.form == TABLE_COE && refusal == REFUSAL_NONE)
		whole[whole.size() - (f.form.lf ? 2 : 3)] = ';';

	std::FILE *in = input.empty() ? std::fopen("/dev/null", "rb")
				      : fmemopen(const_cast<char *>(input.data()), input.size(), "rb");
	char *buf = nullptr;
	std::size_t len = 0;
	std::FILE *out = open_memstream(&buf, &len);
	if (!in || !out)
		abort();
	const listing_report report = write_listing(in, out, t);
	if (report.read || report.write || report.refused != refusal || report.bytes != size)
		abort();
	std::fclose(in);
	std::fclose(out);
	if (std::string(buf, len) != whole)
		abort();
	std::free(buf);
	return 0;
}
