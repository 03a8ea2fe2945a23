// The dialogue in a real terminal, natively and in Wine's console for the
// Windows build: each prompt is on the screen before the program waits for
// the name, and names are opened as the characters typed.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// forkpty's header: <pty.h> on Linux, <util.h> on macOS, NetBSD and
// OpenBSD, <libutil.h> on FreeBSD.
#if defined(__APPLE__) || defined(__NetBSD__) || defined(__OpenBSD__)
#include <util.h>
#elif defined(__FreeBSD__) || defined(__DragonFly__)
#include <libutil.h>
#else
#include <pty.h>
#endif
#include <termios.h>
#include <unistd.h>

#include "console_texts.h"
#include "run_program.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class TerminalTest : public TempDirTest {
protected:
	// No pseudo-terminal can be had where /dev/pts is missing (a bare
	// chroot or container): there is no terminal to test in.
	void SetUp() override
	{
		TempDirTest::SetUp();
		int m = -1, s = -1;
		if (openpty(&m, &s, nullptr, nullptr, nullptr) != 0)
			GTEST_SKIP() << "no pseudo-terminal on this machine (openpty: " << std::strerror(errno)
				     << "; /dev/pts is missing or not a devpts mount)";
		close(m);
		close(s);
	}
	// What the screen shows, without the escape sequences that a console
	// emulation (Wine's) uses to draw, and without blanks and line breaks,
	// which it draws by moving the cursor.
	static std::string visible(const std::string &s)
	{
		std::string v;
		for (std::size_t i = 0; i < s.size(); ++i) {
			if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
				i += 2;
				while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e))
					++i;
			} else if (s[i] != ' ' && s[i] != '\r' && s[i] != '\n') {
				v += s[i];
			}
		}
		return v;
	}
	std::size_t shown(const std::string &text) const
	{
		return occurrences(visible(screen), visible(text));
	}
	// Reads the terminal until `text` is on it `count` times; false after
	// 20 s or when the program has gone.
	bool wait_for(const std::string &text, std::size_t count = 1)
	{
		return read_until(master, screen, std::chrono::seconds(20),
				  [&] { return shown(text) >= count; });
	}
	// Starts the program on a terminal of its own, its standard input on
	// the terminal too or, with `names_through_pipe`, on a pipe that the
	// names are typed into. False, with a failed test saying why, when it
	// cannot be started.
	bool start(bool names_through_pipe = false)
	{
		// A terminal that speaks UTF-8, as today's terminals do.
		std::vector<std::string> cmd = program_command({"LANG=C.UTF-8"});
		std::vector<char *> argv = argv_of(cmd);
		int names[2] = {-1, -1};
		if (names_through_pipe && pipe(names) != 0) {
			ADD_FAILURE() << "pipe: " << std::strerror(errno);
			return false;
		}
		// Wine's console puts the terminal in raw mode itself once it is
		// up; start it that way, so that an Enter typed before then is not
		// already turned into a line feed by the terminal.
		termios raw{};
		cfmakeraw(&raw);
		pid = forkpty(&master, nullptr, testing_windows_build() ? &raw : nullptr, nullptr);
		if (pid == 0) {
			if (names_through_pipe) {
				dup2(names[0], 0);
				close(names[0]);
				close(names[1]);
			}
			exec_program(root, argv);
		}
		const int failure = errno;
		if (names_through_pipe)
			close(names[0]);
		if (pid < 0) {
			ADD_FAILURE() << "forkpty: " << std::strerror(failure);
			if (names_through_pipe)
				close(names[1]);
			return false;
		}
		keys_to = names_through_pipe ? names[1] : master;
		return true;
	}
	// Types `keys` once `prompt` is on the screen for the `count`th time.
	// Nothing is typed before: a prompt left in a buffer would leave this
	// waiting. Enter is typed as a keyboard sends it, a carriage return.
	bool type_at(const std::string &prompt, std::size_t count, const std::string &keys)
	{
		return wait_for(prompt, count) &&
		       write(keys_to, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
	}
	// The exit status, once the program has ended; `ok` false, or a
	// program still running 20 s later, kills it.
	int finish(bool ok)
	{
		EXPECT_TRUE(ok) << screen;
		if (!ok)
			signal_child(pid, SIGKILL);
		const int status = wait_exit(pid, std::chrono::seconds(20), master, &screen);
		if (status == STILL_RUNNING)
			ADD_FAILURE() << "still running: " << screen;
		if (keys_to != master)
			close(keys_to);
		close(master);
		return status;
	}
	std::set<std::string> files() const
	{
		return files_in(root);
	}
	std::string screen;
	int master = -1;
	int keys_to = -1; // where the names are typed: the terminal, or a pipe
	pid_t pid = -1;
};

struct typed_names {
	const char *what;
	std::string input, output;
};

// Names typed at the terminal, each only once its prompt is on the screen,
// reach the file system as the characters typed, also those outside the
// console's code page and beyond the Basic Multilingual Plane (surrogate
// pairs on Windows): the file created is the one named, looked at from
// here by its UTF-8 name.
TEST_F(TerminalTest, NamesAreOpenedAsTyped)
{
	const typed_names cases[] = {
		{"plain letters", "in.bin", "out.txt"},
		{"accented letters", "caf\u00e9.bin", "r\u00e9sum\u00e9.txt"},
		{"letters outside the code page", "\u017c\u00f3\u0142w.bin", "\u51fa\u529b.txt"},
		{"characters beyond the Basic Multilingual Plane", "\U0001F600.bin", "\U00010348.txt"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		const std::string data = random_bytes(1001, 8);
		write_file(root / c.input, data);
		screen.clear();
		ASSERT_TRUE(start());
		const bool ok = type_at(IN, 1, c.input + "\r") && type_at(OUT, 1, c.output + "\r") &&
				wait_for(DONE);
		EXPECT_EQ(finish(ok), 0);
		EXPECT_EQ(files(), (std::set<std::string>{c.input, c.output}));
		EXPECT_TRUE(same_bytes(read_file(root / c.output), reference_listing(data)));
		fs::remove(root / c.input);
		fs::remove(root / c.output);
	}
}

// The name field holds 63 bytes of UTF-8: 31 two-byte letters and one more
// byte are taken whole; 32 such letters are refused, never cut short.
TEST_F(TerminalTest, TheFieldHolds63BytesOfUtf8)
{
	std::string e31;
	for (int i = 0; i < 31; ++i)
		e31 += "\u00e9";
	const std::string in63 = e31 + "x", out64 = e31 + "\u00e9";
	const std::string data = random_bytes(99, 9);
	write_file(root / in63, data);
	ASSERT_TRUE(start());
	const bool ok = type_at(IN, 1, in63 + "\r") && type_at(OUT, 1, out64 + "\r") &&
			type_at(OUT, 2, "out.txt\r") && wait_for(DONE);
	EXPECT_EQ(finish(ok), 0);
	EXPECT_EQ(shown(ERR), 1u);
	EXPECT_EQ(files(), (std::set<std::string>{in63, "out.txt"}));
	EXPECT_TRUE(same_bytes(read_file(root / "out.txt"), reference_listing(data)));
}

// The UTF-16 units `utf8` takes on Windows: one per character, two beyond
// the Basic Multilingual Plane.
std::size_t utf16_units(const std::string &utf8)
{
	std::size_t n = 0;
	for (const char c : utf8) {
		const unsigned char b = static_cast<unsigned char>(c);
		n += (b & 0xc0) != 0x80;
		n += b >= 0xf0;
	}
	return n;
}

// Appends blanks and copies of `refused` to `line` until it is `units`
// UTF-16 units long, ending in a blank; gives how many names it added.
std::size_t refused_names_up_to(std::string &line, std::size_t units, const std::string &refused)
{
	std::size_t names = 0;
	for (; utf16_units(line) + 1 + utf16_units(refused) < units; ++names)
		line += " " + refused;
	line.append(units - utf16_units(line), ' ');
	return names;
}

// A Windows console hands a line to the program 512 UTF-16 units at most
// at a time, the size of its reader's buffer. In a line of more than a
// thousand units, the names that straddle the reads, where the halves of a
// surrogate pair fall on either side, are read whole, and so is every
// refused name before them: one error for each.
TEST_F(TerminalTest, ALineLongerThanTheConsoleBufferIsReadWhole)
{
	const std::size_t buffer = 512;
	const std::string input = "\U0001F600.bin", output = "\U00010348.txt";
	std::string line;
	std::size_t refused = refused_names_up_to(line, buffer - 1, "missing.bin");
	line += input;
	refused += refused_names_up_to(line, 2 * buffer - 1, "nodir/x");
	line += output;
	const std::string data = random_bytes(1001, 10);
	write_file(root / input, data);
	ASSERT_TRUE(start());
	const bool ok = type_at(IN, 1, line + "\r") && wait_for(DONE);
	EXPECT_EQ(finish(ok), 0);
	EXPECT_EQ(shown(ERR), refused);
	EXPECT_EQ(files(), (std::set<std::string>{input, output}));
	EXPECT_TRUE(same_bytes(read_file(root / output), reference_listing(data)));
}

// With standard output on a terminal and the names through a pipe, only
// the program's own flush puts a prompt on the screen before it waits:
// the C library flushes a terminal's line-buffered output by itself, but
// only before it reads a terminal.
TEST_F(TerminalTest, PromptsReachTheScreenWhenTheNamesComeThroughAPipe)
{
	const std::string data = random_bytes(77, 12);
	write_file(root / "in.bin", data);
	ASSERT_TRUE(start(true));
	const bool ok = type_at(IN, 1, "in.bin\n") && type_at(OUT, 1, "out.txt\n") && wait_for(DONE);
	EXPECT_EQ(finish(ok), 0);
	EXPECT_EQ(files(), (std::set<std::string>{"in.bin", "out.txt"}));
	EXPECT_TRUE(same_bytes(read_file(root / "out.txt"), reference_listing(data)));
}

// Ctrl+Z then Enter ends the input at a Windows console, as it does for
// every program there: the run ends with status 1 and creates nothing.
TEST_F(TerminalTest, CtrlZEndsTheInputAtAWindowsConsole)
{
	if (!testing_windows_build())
		GTEST_SKIP() << "Ctrl+Z suspends the job at a POSIX terminal";
	write_file(root / "in.bin", "ab");
	ASSERT_TRUE(start());
	const bool ok = type_at(IN, 1, "in.bin\r") && type_at(OUT, 1, "\x1a\r");
	EXPECT_EQ(finish(ok), 1);
	EXPECT_EQ(files(), (std::set<std::string>{"in.bin"}));
}

// A Ctrl+Z typed after other characters of a console line is one more of
// them: the name it is in fails to open (no Windows name holds it) and is
// never cut short at it, which here would empty an existing file.
TEST_F(TerminalTest, ACtrlZInsideAWindowsConsoleLineIsPartOfTheName)
{
	if (!testing_windows_build())
		GTEST_SKIP() << "Ctrl+Z suspends the job at a POSIX terminal";
	const std::string data = random_bytes(501, 11);
	write_file(root / "in.bin", data);
	write_file(root / "out", "keep");
	ASSERT_TRUE(start());
	const bool ok = type_at(IN, 1, "in.bin\r") && type_at(OUT, 1, "out\x1a.txt\r") &&
			type_at(OUT, 2, "x.txt\r") && wait_for(DONE);
	EXPECT_EQ(finish(ok), 0);
	EXPECT_EQ(shown(ERR), 1u);
	EXPECT_EQ(files(), (std::set<std::string>{"in.bin", "out", "x.txt"}));
	EXPECT_EQ(read_file(root / "out"), "keep");
	EXPECT_TRUE(same_bytes(read_file(root / "x.txt"), reference_listing(data)));
}

} // namespace
