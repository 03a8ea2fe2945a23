// Formatter throughput, in input bytes per second, on blocks of 4 KiB, one
// listing block and 1 MiB: every formatter this build holds and this CPU
// runs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/writer.h"
#include "formatter_list.h"

namespace {

std::vector<unsigned char> random_block(std::size_t n)
{
	std::mt19937 gen(42);
	std::vector<unsigned char> v(n);
	for (auto &b : v)
		b = static_cast<unsigned char>(gen());
	return v;
}

void format_block(benchmark::State &state, formatter_under_test formatter)
{
	const std::size_t n = static_cast<std::size_t>(state.range(0));
	const std::vector<unsigned char> in = random_block(n);
	std::vector<char> out(n / 2 * LINE_SIZE);
	for (auto _ : state) {
		benchmark::DoNotOptimize(formatter.format(in.data(), n / 2, out.data()));
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

} // namespace

int main(int argc, char **argv)
{
	for (const formatter_under_test &formatter : usable_formatters()) {
		const std::string name = std::string("formatter/") + formatter.name;
		benchmark::RegisterBenchmark(name.c_str(), format_block, formatter)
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
