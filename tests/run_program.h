// Runs the built program as a user would: bytes on standard input, its
// standard output and standard error caught whole, its exit status.
#ifndef BYTEPACK_TESTS_RUN_PROGRAM_H
#define BYTEPACK_TESTS_RUN_PROGRAM_H

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

// The two programs: the dialogue, bytepack, and the one command,
// bytepack-listing.
enum program_under_test {
	DIALOGUE_PROGRAM,
	LISTING_PROGRAM
};

struct run_options {
	program_under_test program = DIALOGUE_PROGRAM;
	std::vector<std::string> args;  // after the program's own name
	std::string stdin_path;         // a file to read instead of the input given
	long long stdin_skip = 0;       // where in it standard input stands at the start
	bool stdin_fails = false;       // a socket that gives the input (up to 100 KB), then fails: its peer reset
	std::string stdout_path;        // a file or device instead of capturing
	std::string stderr_path;        // likewise
	bool append_streams = false;    // those two paths opened as >> opens them
	bool close_stdout = false;      // start with descriptor 1 closed
	bool close_stderr = false;      // start with descriptor 2 closed
	bool stdout_broken_pipe = false; // a pipe whose reader has already left
	long long file_size_limit = -1;  // RLIMIT_FSIZE
	bool nonblocking_stdin = false;  // as a program starting this one may leave it
	bool close_stdin = false;        // start with descriptor 0 closed
	bool as_nobody = false;          // as the user and group 65534, where the test is root
	std::vector<std::string> environment; // "NAME=value", added to the program's own
};
// The program starts with SIGPIPE and SIGXFSZ at their default actions,
// whatever the tests do with them, so that its own handling is tested.

struct run_result {
	int status = -1; // exit status, or 128 + signal
	std::string out, err;
};

// The command that starts the program under test, with `environment`
// ("NAME=value") added to its own: the native build (through the emulator
// of a cross build), or, with BYTEPACK_E2E_TARGET=windows-x86 or
// windows-x64, that Windows build under Wine, whose environment the
// command sets too.
std::vector<std::string> program_command(const std::vector<std::string> &environment = {},
					 program_under_test which = DIALOGUE_PROGRAM);

// Pointers into `words` for execvp, made before fork: the child of a test
// with threads must not allocate.
std::vector<char *> argv_of(std::vector<std::string> &words);

// In the child, after its redirections: starts the program in `work`.
[[noreturn]] void exec_program(const std::filesystem::path &work, std::vector<char *> &argv);

// True when the program under test is a Windows build.
bool testing_windows_build();

// Takes what `fd` has within `timeout_ms` into `into`: 1 when something
// came, 0 when nothing did, -1 at its end.
int read_available(int fd, std::string &into, int timeout_ms);

// Reads `fd` into `into` until `seen` holds; false when `limit` passes or
// the output ends first (unless `seen` holds then).
bool read_until(int fd, std::string &into, std::chrono::seconds limit,
		const std::function<bool()> &seen);

// Sends `sig` to `pid`, a child the test started. A pid of 0 or less is
// no child: kill() would take it for the test's process group, or for
// every process the test may signal, so it is refused with a failed test.
bool signal_child(pid_t pid, int sig);

// What wait_exit gives for a program it had to kill.
constexpr int STILL_RUNNING = -2;

// Waits for `pid`, a child the test started, to end and gives its exit
// status, or 128 + the signal that ended it; -1 when it cannot be waited
// for (a pid of 0 or less is refused with a failed test, as above). Meanwhile `drain` (a
// descriptor, or -1) is read into `drained`, so that the program never
// waits on a full pipe or terminal. A hung program is a failure, not a
// stuck suite: one still running after `limit` is killed.
int wait_exit(pid_t pid, std::chrono::seconds limit, int drain = -1,
	      std::string *drained = nullptr);

// Runs the program in `work` with `input` on standard input; `scratch` is a
// folder outside `work` for the captured streams.
run_result run_program(const std::filesystem::path &work, const std::filesystem::path &scratch,
		       const std::string &input, const run_options &opt = {});

// The program running with pipes on standard input and output, for tests
// that look at it while it waits at a prompt.
struct live_program {
	int pid = -1;
	int to_stdin = -1;
	int from_stdout = -1;
	std::string out; // what it has written so far
	std::filesystem::path scratch; // where its standard error goes
};

// Of `opt`, start_program takes the program, the arguments, the
// environment and the non-blocking standard input.
bool start_program(const std::filesystem::path &work, const std::filesystem::path &scratch,
		   live_program &p, const run_options &opt = {});

// Writes to its standard input from another thread, so that neither side
// waits on a full pipe; returns once all is written.
void type_into(live_program &p, const std::string &bytes);

// Reads its output until `text` has appeared `count` times; false after a
// minute or when the output ends first.
bool wait_for_output(live_program &p, const std::string &text, std::size_t count);

// Closes its standard input and waits for it to end; a program still
// running a minute later is killed.
run_result finish_program(live_program &p);

// The reader at the other end of a FIFO the program writes to, as the
// next command of a shell pipeline, on a thread of its own.
struct fifo_reader {
	std::filesystem::path path;
	std::thread thread;
	std::atomic<bool> done{false};
};

// Makes the FIFO `path` and reads it, handing each chunk read to `take`,
// until the writer closes its end or `take` returns false: the reader then
// leaves at once, closing its own.
bool start_fifo_reader(fifo_reader &r, const std::filesystem::path &path,
		       std::function<bool(const char *, std::size_t)> take);

// Waits for the reader to end. One still waiting for a writer, should the
// program never have opened the FIFO, is released first.
void join_fifo_reader(fifo_reader &r);

#endif
