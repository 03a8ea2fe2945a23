// Failed opens hold nothing, and endless names take no memory.
#include <sstream>
#include <string>

#include <dirent.h>
#include <unistd.h>

#include "console_texts.h"
#include "program_test.h"

namespace fs = std::filesystem;

namespace {

// A build under AddressSanitizer holds freed memory in quarantine, so its
// resident size grows with every allocation; there LeakSanitizer checks
// instead, at the end of the run.
#if defined(__SANITIZE_ADDRESS__)
constexpr long memory_slack_kib = 1L << 30;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long memory_slack_kib = 1L << 30;
#else
constexpr long memory_slack_kib = 256;
#endif
#else
constexpr long memory_slack_kib = 256;
#endif

class E2eResourceTest : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		if (!fs::exists("/proc/self/status"))
			GTEST_SKIP() << "this host has no /proc: the program's descriptors and memory "
					"cannot be watched";
		use_input(999, 6);
		fs::create_directory(work / "sub");
		fs::create_hard_link(work / "in.bin", work / "hard.bin");
		fs::create_symlink("in.bin", work / "soft.bin");
	}
};

std::size_t open_descriptors(int pid)
{
	std::size_t n = 0;
	if (DIR *d = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
		while (readdir(d))
			++n;
		closedir(d);
	}
	return n;
}

// A memory figure of the process, "VmRSS:" (now) or "VmHWM:" (its peak).
long memory_kib(int pid, const std::string &field)
{
	const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
	const std::size_t at = status.find(field);
	return at == std::string::npos ? -1 : std::stol(status.substr(at + field.size()));
}

std::string repeat(const std::string &line, std::size_t times)
{
	std::string s;
	for (std::size_t i = 0; i < times; ++i)
		s += line;
	return s;
}

// How many names `line` holds.
std::size_t names_in(const std::string &line)
{
	std::istringstream words(line);
	std::size_t n = 0;
	for (std::string w; words >> w;)
		++n;
	return n;
}

// Types `line`, whose every name is refused, `times` over, and waits for
// the program's error text for each; `errors` counts them all so far.
void type_refused(live_program &p, const std::string &line, std::size_t times,
		  std::size_t &errors)
{
	type_into(p, repeat(line, times));
	errors += times * names_in(line);
	ASSERT_TRUE(wait_for_output(p, console(ERR), errors));
}

// The same; the program then holds as many descriptors and about as much
// memory as before.
void expect_nothing_held(live_program &p, const std::string &line, std::size_t times,
			 std::size_t &errors)
{
	const std::size_t fds = open_descriptors(p.pid);
	const long rss = memory_kib(p.pid, "VmRSS:");
	ASSERT_NO_FATAL_FAILURE(type_refused(p, line, times, errors));
	EXPECT_EQ(open_descriptors(p.pid), fds);
	EXPECT_LT(memory_kib(p.pid, "VmRSS:") - rss, memory_slack_kib);
}

// Ten thousand names that fail, at both prompts, for every reason there
// is: the open descriptors and the memory stay where they were after the
// first few, and the run still completes.
TEST_F(E2eResourceTest, TenThousandFailedOpensHoldNothing)
{
	const std::string bad_input = "missing.bin sub nodir/x " + std::string(70, 'l') + "\n";
	const std::string bad_output = "in.bin hard.bin soft.bin ./in.bin sub nodir/x " +
				       std::string(70, 'l') + "\n";
	live_program p;
	ASSERT_TRUE(start(p));
	std::size_t errors = 0;
	ASSERT_NO_FATAL_FAILURE(type_refused(p, bad_input, 5, errors));
	ASSERT_NO_FATAL_FAILURE(expect_nothing_held(p, bad_input, 1250, errors));
	const std::size_t input_errors = errors;

	type_into(p, "in.bin\n");
	ASSERT_NO_FATAL_FAILURE(type_refused(p, bad_output, 3, errors));
	ASSERT_NO_FATAL_FAILURE(expect_nothing_held(p, bad_output, 715, errors));

	type_into(p, "out.txt\n");
	expect_complete(finish_program(p), repeat(IN + ERR, input_errors) + IN +
						   repeat(OUT + ERR, errors - input_errors) + OUT);
}

// A megabyte-long name, or a megabyte of blanks before a name, is read
// through without being kept: the peak memory stays where it was.
TEST_F(E2eResourceTest, EndlessNamesTakeNoMemory)
{
	live_program p;
	ASSERT_TRUE(start(p));
	type_into(p, "missing.bin\n");
	ASSERT_TRUE(wait_for_output(p, console(ERR), 1));
	const long peak = memory_kib(p.pid, "VmHWM:");

	type_into(p, std::string(1 << 20, 'n') + "\n");
	ASSERT_TRUE(wait_for_output(p, console(ERR), 2));
	EXPECT_LT(memory_kib(p.pid, "VmHWM:") - peak, memory_slack_kib);

	type_into(p, std::string(1 << 20, ' ') + "in.bin" + std::string(1 << 20, '\n'));
	ASSERT_TRUE(wait_for_output(p, console(OUT), 1));
	EXPECT_LT(memory_kib(p.pid, "VmHWM:") - peak, memory_slack_kib);

	type_into(p, std::string(1 << 20, '\t') + "out.txt\n");
	expect_complete(finish_program(p), IN + ERR + IN + ERR + IN + OUT);
}

} // namespace
