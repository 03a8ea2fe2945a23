// Formatter throughput, in input bytes per second, on blocks of 4 KiB, one
// listing block and 1 MiB in the default form, and on one listing block in
// each other form: every formatter this build holds and this CPU runs.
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

void format_block(benchmark::State &state, formatter_under_test formatter, line_form form)
{
	const std::size_t n = static_cast<std::size_t>(state.range(0));
	const std::vector<unsigned char> in = random_block(n);
	std::vector<char> out(n / 2 * LINE_SIZE);
	for (auto _ : state) {
		benchmark::DoNotOptimize(formatter.format(in.data(), n / 2, out.data(), form));
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

} // namespace

int main(int argc, char **argv)
{
	for (const formatter_under_test &formatter : usable_formatters())
		for (const form_under_test &f : every_form()) {
			const std::string name = std::string("formatter/") + formatter.name + "/" + f.name;
			benchmark::internal::Benchmark *b =
				benchmark::RegisterBenchmark(name.c_str(), format_block, formatter, f.form)->Arg(LISTING_BLOCK);
			if (form_number(f.form) == 0)
				b->Arg(4096)->Arg(1 << 20);
		}
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
