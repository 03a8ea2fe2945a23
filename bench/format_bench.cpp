// Formatter throughput, in input bytes per second, on one listing block.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "listing.h"
#include "word_format_kernels.h"

namespace {

std::vector<unsigned char> random_block(std::size_t n)
{
	std::mt19937 gen(42);
	std::vector<unsigned char> v(n);
	for (auto &b : v)
		b = static_cast<unsigned char>(gen());
	return v;
}

template <char *(*Format)(const unsigned char *, std::size_t, char *)>
void format_block(benchmark::State &state)
{
	const std::size_t n = static_cast<std::size_t>(state.range(0));
	const std::vector<unsigned char> in = random_block(n);
	std::vector<char> out(n / 2 * LINE_SIZE);
	for (auto _ : state) {
		benchmark::DoNotOptimize(Format(in.data(), n / 2, out.data()));
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// Each formatter through the dispatcher's entry, as the listing writer
// calls it.
void formatter(benchmark::State &state, word_formatter f)
{
	if (!select_word_formatter(f)) {
		state.SkipWithError("this CPU or build does not run it");
		return;
	}
	format_block<format_words>(state);
}

} // namespace

BENCHMARK_CAPTURE(formatter, scalar, WORD_FORMAT_SCALAR)->Arg(4096)->Arg(LISTING_BLOCK)->Arg(1 << 20);
BENCHMARK_CAPTURE(formatter, ssse3, WORD_FORMAT_SSSE3)->Arg(4096)->Arg(LISTING_BLOCK)->Arg(1 << 20);
BENCHMARK_MAIN();
