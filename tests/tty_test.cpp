// The dialogue in a real terminal: each prompt is on the screen before the
// program waits for the name.
#include <chrono>
#include <string>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run_program.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class TerminalTest : public TempDirTest {
protected:
	// Reads the terminal until `text` has appeared; false after 20 s.
	bool wait_for(int master, const std::string &text)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (screen.find(text) == std::string::npos) {
			if (std::chrono::steady_clock::now() > deadline)
				return false;
			pollfd p{master, POLLIN, 0};
			if (poll(&p, 1, 100) <= 0)
				continue;
			char buf[256];
			const ssize_t n = read(master, buf, sizeof buf);
			if (n <= 0)
				return screen.find(text) != std::string::npos;
			screen.append(buf, static_cast<std::size_t>(n));
		}
		return true;
	}
	std::string screen;
};

TEST_F(TerminalTest, PromptsAreShownBeforeTheNameIsTyped)
{
	const std::string data = random_bytes(77, 4);
	write_file(root / "in.bin", data);
	std::vector<std::string> cmd = program_command();
	std::vector<char *> argv;
	for (auto &a : cmd)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	int master = -1;
	const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
	ASSERT_GE(pid, 0);
	if (pid == 0) {
		if (chdir(root.c_str()) != 0)
			_exit(126);
		execvp(argv[0], argv.data());
		_exit(127);
	}
	// Nothing is typed until the prompt is there: a prompt left in a
	// buffer would leave this waiting.
	EXPECT_TRUE(wait_for(master, "Enter the binary input filename: ")) << screen;
	ASSERT_EQ(write(master, "in.bin\n", 7), 7);
	EXPECT_TRUE(wait_for(master, "Enter the ASCII output filename: ")) << screen;
	ASSERT_EQ(write(master, "out.txt\n", 8), 8);
	EXPECT_TRUE(wait_for(master, "Byte packing complete")) << screen;
	int st = 0;
	waitpid(pid, &st, 0);
	close(master);
	EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
	EXPECT_EQ(read_file(root / "out.txt"), reference_listing(data));
}

} // namespace
