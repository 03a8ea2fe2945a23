// The dialogue in a real terminal: each prompt is on the screen before the
// program waits for the name.
#include <chrono>
#include <string>

#include <csignal>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console_texts.h"
#include "run_program.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class TerminalTest : public TempDirTest {
protected:
	// What the screen shows, without the escape sequences that a console
	// emulation (Wine's) uses to draw, and without blanks, which it draws
	// by moving the cursor.
	static std::string visible(const std::string &s)
	{
		std::string v;
		for (std::size_t i = 0; i < s.size(); ++i) {
			if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
				i += 2;
				while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e))
					++i;
			} else if (s[i] != ' ') {
				v += s[i];
			}
		}
		return v;
	}
	bool shows(const std::string &text) const
	{
		return visible(screen).find(visible(text)) != std::string::npos;
	}
	// Reads the terminal until `text` is on it; false after 20 s.
	bool wait_for(int master, const std::string &text)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (!shows(text)) {
			if (std::chrono::steady_clock::now() > deadline)
				return false;
			pollfd p{master, POLLIN, 0};
			if (poll(&p, 1, 100) <= 0)
				continue;
			char buf[256];
			const ssize_t n = read(master, buf, sizeof buf);
			if (n <= 0)
				return shows(text);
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
	std::vector<char *> argv = argv_of(cmd);

	// Wine's console puts the terminal in raw mode itself once it is up;
	// start it that way, so that an Enter typed before then is not
	// already turned into a line feed by the terminal.
	termios raw{};
	cfmakeraw(&raw);
	int master = -1;
	const pid_t pid = forkpty(&master, nullptr, testing_windows_build() ? &raw : nullptr, nullptr);
	ASSERT_GE(pid, 0);
	if (pid == 0)
		exec_program(root, argv);
	// Nothing is typed until the prompt is there: a prompt left in a
	// buffer would leave this waiting. Enter is typed as a keyboard sends it,
	// a carriage return.
	const bool shown = wait_for(master, "Enter the binary input filename: ") &&
			   write(master, "in.bin\r", 7) == 7 &&
			   wait_for(master, "Enter the ASCII output filename: ") &&
			   write(master, "out.txt\r", 8) == 8 &&
			   wait_for(master, "Byte packing complete");
	EXPECT_TRUE(shown) << screen;
	if (!shown)
		kill(pid, SIGKILL);
	int st = 0;
	waitpid(pid, &st, 0);
	close(master);
	EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
	EXPECT_TRUE(same_bytes(read_file(root / "out.txt"), reference_listing(data)));
}

// The same through pipes, where nothing but the program's own flush puts
// a prompt out before it waits.
TEST_F(TerminalTest, PromptsReachAPipeBeforeTheNameIsTyped)
{
	const std::string data = random_bytes(77, 5);
	write_file(root / "in.bin", data);
	live_program p;
	ASSERT_TRUE(start_program(root, root, p));
	const bool shown = wait_for_output(p, console(IN), 1);
	EXPECT_TRUE(shown) << p.out;
	if (shown) {
		type_into(p, "in.bin\n");
		EXPECT_TRUE(wait_for_output(p, console(OUT), 1)) << p.out;
		type_into(p, "out.txt\n");
	}
	EXPECT_EQ(finish_program(p), shown ? 0 : 1);
	EXPECT_EQ(p.out, console(IN + (shown ? OUT + DONE : "")));
}

} // namespace
