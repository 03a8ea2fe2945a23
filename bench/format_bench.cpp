// Formatter throughput, in input bytes per second, on blocks of 4 KiB, one
// listing block and 1 MiB: every formatter this build holds and this CPU
// runs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "listing.h"
#include "word_kernels.h"

namespace {

std::vector<unsigned char> random_block(std::size_t n)
{
	std::mt19937 gen(42);
	std::vector<unsigned char> v(n);
	for (auto &b : v)
		b = static_cast<unsigned char>(gen());
	return v;
}

void format_block(benchmark::State &state, word_kernel kernel)
{
	const std::size_t n = static_cast<std::size_t>(state.range(0));
	const std::vector<unsigned char> in = random_block(n);
	std::vector<char> out(n / 2 * LINE_SIZE);
	for (auto _ : state) {
		benchmark::DoNotOptimize(format_words_with(kernel, in.data(), n / 2, out.data()));
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

} // namespace

int main(int argc, char **argv)
{
	const word_kernel_list kernels = usable_word_kernels();
	for (std::size_t k = 0; k < kernels.count; ++k) {
		const std::string name = std::string("formatter/") + word_kernel_name(kernels.kernel[k]);
		benchmark::RegisterBenchmark(name.c_str(), format_block, kernels.kernel[k])
			->Arg(4096)
			->Arg(LISTING_BLOCK)
			->Arg(1 << 20);
	}
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
