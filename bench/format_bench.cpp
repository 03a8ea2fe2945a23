// Formatter throughput, in input bytes per second, on one listing block.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "listing.h"
#include "word_format.h"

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

void scalar(benchmark::State &state)
{
	format_block<format_words_scalar>(state);
}

void ssse3(benchmark::State &state)
{
	if (!format_words_ssse3_usable()) {
		state.SkipWithError("no SSSE3 on this CPU or build");
		return;
	}
	format_block<format_words_ssse3>(state);
}

void avx2(benchmark::State &state)
{
	if (!format_words_avx2_usable()) {
		state.SkipWithError("no AVX2 on this CPU or build");
		return;
	}
	format_block<format_words_avx2>(state);
}

} // namespace

BENCHMARK(scalar)->Arg(4096)->Arg(LISTING_BLOCK)->Arg(1 << 20);
BENCHMARK(ssse3)->Arg(4096)->Arg(LISTING_BLOCK)->Arg(1 << 20);
BENCHMARK(avx2)->Arg(4096)->Arg(LISTING_BLOCK)->Arg(1 << 20);
BENCHMARK_MAIN();
