#include "run_program.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"

namespace fs = std::filesystem;

// BYTEPACK_E2E_TARGET: unset for the native program, else
// "windows-x86" or "windows-x64".
static const char *e2e_target()
{
	const char *target = std::getenv("BYTEPACK_E2E_TARGET");
	return target ? target : "";
}

std::vector<std::string> program_command(const std::vector<std::string> &environment,
					 program_under_test which)
{
	std::vector<std::string> cmd = {"env"};
	cmd.insert(cmd.end(), environment.begin(), environment.end());
#ifdef BYTEPACK_WINE
	if (testing_windows_build()) {
		// Wine in the build's own prefix, its diagnostics off: they would
		// mix with the program's standard error.
		const std::string dir = std::strcmp(e2e_target(), "windows-x64") == 0 ? BYTEPACK_WINDOWS_X64_DIR
											: BYTEPACK_WINDOWS_X86_DIR;
		// Wine reads a command line's bytes in the locale's character set:
		// UTF-8, as today's terminals give them.
		if (which == LISTING_PROGRAM)
			cmd.push_back("LANG=C.UTF-8");
		cmd.insert(cmd.end(), {"WINEDEBUG=-all", "WINEPREFIX=" BYTEPACK_WINE_PREFIX, BYTEPACK_WINE,
				       dir + (which == LISTING_PROGRAM ? "/bytepack-listing.exe" : "/bytepack.exe")});
		return cmd;
	}
#endif
#ifdef BYTEPACK_EMULATOR
	cmd.insert(cmd.end(), {BYTEPACK_EMULATOR});
#endif
	cmd.push_back(which == LISTING_PROGRAM ? BYTEPACK_LISTING_PROGRAM : BYTEPACK_PROGRAM);
	return cmd;
}

bool testing_windows_build()
{
	return std::strncmp(e2e_target(), "windows", 7) == 0;
}

int read_available(int fd, std::string &into, int timeout_ms)
{
	pollfd p{fd, POLLIN, 0};
	if (poll(&p, 1, timeout_ms) <= 0)
		return 0;
	char buf[65536];
	const ssize_t n = read(fd, buf, sizeof buf);
	if (n <= 0)
		return -1;
	into.append(buf, static_cast<std::size_t>(n));
	return 1;
}

bool read_until(int fd, std::string &into, std::chrono::seconds limit,
		const std::function<bool()> &seen)
{
	const auto deadline = std::chrono::steady_clock::now() + limit;
	while (!seen()) {
		if (std::chrono::steady_clock::now() > deadline || read_available(fd, into, 100) < 0)
			return seen();
	}
	return true;
}

bool signal_child(pid_t pid, int sig)
{
	if (pid <= 0) {
		ADD_FAILURE() << "refused to send signal " << sig << " to pid " << pid
			      << ", which is no child of this test";
		return false;
	}
	return kill(pid, sig) == 0;
}

int wait_exit(pid_t pid, std::chrono::seconds limit, int drain, std::string *drained)
{
	if (pid <= 0) {
		ADD_FAILURE() << "refused to wait for pid " << pid << ", which is no child of this test";
		return -1;
	}
	const auto deadline = std::chrono::steady_clock::now() + limit;
	std::string unused;
	std::string &into = drained ? *drained : unused;
	for (;;) {
		int st = 0;
		const pid_t w = waitpid(pid, &st, WNOHANG);
		if (w == pid) {
			// All it wrote is waiting in `drain` now.
			while (drain >= 0 && read_available(drain, into, 0) > 0) {
			}
			return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
		}
		if (w < 0 && errno != EINTR)
			return -1;
		if (std::chrono::steady_clock::now() > deadline) {
			signal_child(pid, SIGKILL);
			waitpid(pid, &st, 0);
			return STILL_RUNNING;
		}
		// Once `drain` has ended there is only the waiting.
		if (drain < 0 || read_available(drain, into, 10) < 0) {
			drain = -1;
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
	}
}

std::vector<char *> argv_of(std::vector<std::string> &words)
{
	std::vector<char *> argv;
	for (auto &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);
	return argv;
}

void exec_program(const fs::path &work, std::vector<char *> &argv)
{
	if (chdir(work.c_str()) == 0)
		execvp(argv[0], argv.data());
	_exit(127);
}

static void redirect(const fs::path &p, int fd, int flags)
{
	const int f = open(p.c_str(), flags, 0644);
	if (f < 0 || dup2(f, fd) < 0)
		_exit(126);
	close(f);
}

#ifdef BYTEPACK_WINE
// Runs `words` with Wine's settings, and waits for it.
static void run_wine_tool(std::vector<std::string> words)
{
	words.insert(words.begin(), {"env", "WINEDEBUG=-all", "WINEPREFIX=" BYTEPACK_WINE_PREFIX});
	std::vector<char *> argv = argv_of(words);
	const pid_t pid = fork();
	if (pid == 0) {
		const int null = open("/dev/null", O_RDWR);
		dup2(null, 0);
		dup2(null, 1);
		dup2(null, 2);
		execvp(argv[0], argv.data());
		_exit(127);
	}
	if (pid > 0)
		wait_exit(pid, std::chrono::seconds(120));
}
#endif

// A file-size limit must reach the Windows program alone: a Wine server
// and its services started under it crash at their first write past it.
// They are started first, without it, and kept up for half a minute after
// their last program.
static void start_wine_without_the_limit()
{
#ifdef BYTEPACK_WINE
	run_wine_tool({"wineserver", "-p30"});
	run_wine_tool({BYTEPACK_WINE, "cmd", "/c", "exit"});
#endif
}

static run_result run_once(const fs::path &work, const fs::path &scratch, const std::string &input,
			   const run_options &opt)
{
	const fs::path in = scratch / "stdin", out = scratch / "stdout", err = scratch / "stderr";
	write_file(in, input);
	std::vector<std::string> cmd = program_command(opt.environment, opt.program);
	cmd.insert(cmd.end(), opt.args.begin(), opt.args.end());
	std::vector<char *> argv = argv_of(cmd);
	// The reader leaves before the program starts: its first write meets
	// a pipe with no reader.
	int broken[2] = {-1, -1};
	if (opt.stdout_broken_pipe) {
		if (pipe(broken) != 0)
			return {};
		close(broken[0]);
	}

	// A byte left unread at the test's end of a socket makes its close a
	// reset, which the program reads as ECONNRESET after the input.
	int reset[2] = {-1, -1};
	if (opt.stdin_fails) {
		if (socketpair(AF_UNIX, SOCK_STREAM, 0, reset) != 0)
			return {};
		const bool queued = write(reset[1], "x", 1) == 1 &&
				    write(reset[0], input.data(), input.size()) == static_cast<ssize_t>(input.size());
		close(reset[0]);
		if (!queued) {
			close(reset[1]);
			return {};
		}
	}

	const bool windows = testing_windows_build();
	if (windows && opt.file_size_limit >= 0)
		start_wine_without_the_limit();
	const pid_t pid = fork();
	if (pid == 0) {
		std::signal(SIGPIPE, SIG_DFL);
		std::signal(SIGXFSZ, SIG_DFL);
		if (opt.stdin_fails) {
			dup2(reset[1], 0);
			close(reset[1]);
		} else {
			redirect(opt.stdin_path.empty() ? in : fs::path(opt.stdin_path), 0, O_RDONLY);
		}
		if (opt.stdin_skip && lseek(0, static_cast<off_t>(opt.stdin_skip), SEEK_SET) < 0)
			_exit(126);
		if (opt.stdout_broken_pipe) {
			dup2(broken[1], 1);
			close(broken[1]);
		} else {
			redirect(opt.stdout_path.empty() ? out : fs::path(opt.stdout_path), 1,
				 O_WRONLY | O_CREAT | (opt.append_streams && !opt.stdout_path.empty() ? O_APPEND : O_TRUNC));
		}
		redirect(opt.stderr_path.empty() ? err : fs::path(opt.stderr_path), 2,
			 O_WRONLY | O_CREAT | (opt.append_streams && !opt.stderr_path.empty() ? O_APPEND : O_TRUNC));
		if (opt.close_stdin)
			close(0);
		if (opt.close_stdout)
			close(1);
		if (opt.close_stderr)
			close(2);
		if (opt.as_nobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
			_exit(125);
		if (opt.file_size_limit >= 0) {
			// Under Wine, SIGXFSZ would reach Wine's own processes (its
			// server among them), which leave it at its default action;
			// Windows has no such signal. There it stays ignored, as a
			// full disk is what the limit stands for.
			if (windows)
				std::signal(SIGXFSZ, SIG_IGN);
			const rlimit lim{static_cast<rlim_t>(opt.file_size_limit),
					 static_cast<rlim_t>(opt.file_size_limit)};
			setrlimit(RLIMIT_FSIZE, &lim);
		}
		exec_program(work, argv);
	}
	if (opt.stdout_broken_pipe)
		close(broken[1]);
	if (opt.stdin_fails)
		close(reset[1]);
	run_result r;
	if (pid < 0) {
		r.err = std::string("cannot start the program: ") + std::strerror(errno);
		return r;
	}
	r.status = wait_exit(pid, std::chrono::seconds(120));
	if (r.status == STILL_RUNNING) {
		r.err = "timed out";
		return r;
	}
	if (opt.stdout_path.empty() && !opt.stdout_broken_pipe)
		r.out = read_file(out);
	if (opt.stderr_path.empty())
		r.err = read_file(err);
	return r;
}

// What Wine itself says when it could not start the Windows program at
// all, or lost its server under it, now and then under a heavy load of
// parallel tests: Wine failed, not the program, and the run is made again
// (a pending file such a run left goes with the next one, as a killed
// run's does).
static bool wine_did_not_start_it(const run_result &r)
{
	static const char said[] = "Application could not be started";
	return testing_windows_build() && (r.out.compare(0, sizeof said - 1, said) == 0 ||
					   r.err.find("wine client error:") != std::string::npos);
}

run_result run_program(const fs::path &work, const fs::path &scratch, const std::string &input,
		       const run_options &opt)
{
	run_result r = run_once(work, scratch, input, opt);
	for (int again = 0; again < 2 && wine_did_not_start_it(r); ++again)
		r = run_once(work, scratch, input, opt);
	return r;
}

// A pipe whose ends close on exec. (pipe2 would do it at once, but is not
// everywhere; no test forks while another thread makes a pipe.)
static bool pipe_cloexec(int fds[2])
{
	if (pipe(fds) != 0)
		return false;
	if (fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 && fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0)
		return true;
	close(fds[0]);
	close(fds[1]);
	return false;
}

bool start_program(const fs::path &work, const fs::path &scratch, live_program &p,
		   const run_options &opt)
{
	// Close-on-exec, so that a program started later holds no copy of
	// this one's pipes (which would keep its input from ever ending).
	int in[2], out[2];
	if (!pipe_cloexec(in))
		return false;
	if (!pipe_cloexec(out)) {
		close(in[0]);
		close(in[1]);
		return false;
	}
	// A program that has ended must fail our writes, not end the tests.
	std::signal(SIGPIPE, SIG_IGN);
	std::vector<std::string> cmd = program_command(opt.environment, opt.program);
	cmd.insert(cmd.end(), opt.args.begin(), opt.args.end());
	std::vector<char *> argv = argv_of(cmd);
	const pid_t pid = fork();
	if (pid == 0) {
		std::signal(SIGPIPE, SIG_DFL);
		std::signal(SIGXFSZ, SIG_DFL);
		dup2(in[0], 0);
		dup2(out[1], 1);
		redirect(scratch / "stderr", 2, O_WRONLY | O_CREAT | O_TRUNC);
		close(in[0]);
		close(in[1]);
		close(out[0]);
		close(out[1]);
		if (opt.nonblocking_stdin)
			fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
		exec_program(work, argv);
	}
	close(in[0]);
	close(out[1]);
	p.pid = pid;
	p.scratch = scratch;
	p.to_stdin = in[1];
	p.from_stdout = out[0];
	return pid > 0;
}

void type_into(live_program &p, const std::string &bytes)
{
	std::atomic<bool> written{false};
	std::thread writer([&] {
		for (std::size_t done = 0; done < bytes.size();) {
			const ssize_t n = write(p.to_stdin, bytes.data() + done, bytes.size() - done);
			if (n <= 0)
				break;
			done += static_cast<std::size_t>(n);
		}
		written = true;
	});
	// Keep its output flowing while the writer works.
	while (!written && read_available(p.from_stdout, p.out, 10) >= 0) {
	}
	writer.join();
}

bool wait_for_output(live_program &p, const std::string &text, std::size_t count)
{
	return read_until(p.from_stdout, p.out, std::chrono::seconds(60),
			  [&] { return occurrences(p.out, text) >= count; });
}

run_result finish_program(live_program &p)
{
	close(p.to_stdin);
	run_result r;
	r.status = wait_exit(p.pid, std::chrono::seconds(60), p.from_stdout, &p.out);
	close(p.from_stdout);
	r.out = p.out;
	r.err = read_file(p.scratch / "stderr");
	return r;
}

bool start_fifo_reader(fifo_reader &r, const fs::path &path,
		       std::function<bool(const char *, std::size_t)> take)
{
	r.path = path;
	if (mkfifo(path.c_str(), 0600) != 0)
		return false;
	r.thread = std::thread([&r, take] {
		const int fd = open(r.path.c_str(), O_RDONLY);
		if (fd >= 0) {
			std::vector<char> buf(1 << 20);
			ssize_t n;
			while ((n = read(fd, buf.data(), buf.size())) > 0 &&
			       take(buf.data(), static_cast<std::size_t>(n))) {
			}
			close(fd);
		}
		r.done = true;
	});
	return true;
}

void join_fifo_reader(fifo_reader &r)
{
	// A writer that opens and leaves ends a reader's wait in open(); until
	// the reader is there, such an open fails, so it is tried again.
	while (!r.done) {
		const int fd = open(r.path.c_str(), O_WRONLY | O_NONBLOCK);
		if (fd >= 0)
			close(fd);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	r.thread.join();
}
