#include "run_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"

namespace fs = std::filesystem;

std::vector<std::string> program_command()
{
	std::vector<std::string> cmd;
	const char *env = std::getenv("BYTEPACK_E2E_COMMAND");
	if (!env || !*env)
		return {BYTEPACK_PROGRAM};
	std::string s = env;
	for (std::size_t start = 0;;) {
		const std::size_t bar = s.find('|', start);
		cmd.push_back(s.substr(start, bar - start));
		if (bar == std::string::npos)
			return cmd;
		start = bar + 1;
	}
}

bool testing_windows_build()
{
	const std::string program = program_command().back();
	return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

void prepare_child_environment()
{
	// Wine's own diagnostics would mix with the program's standard error.
	setenv("WINEDEBUG", "-all", 1);
}

static void redirect(const fs::path &p, int fd, int flags)
{
	const int f = open(p.c_str(), flags, 0644);
	if (f < 0 || dup2(f, fd) < 0)
		_exit(126);
	close(f);
}

run_result run_program(const fs::path &work, const fs::path &scratch, const std::string &input,
		       const run_options &opt)
{
	const fs::path in = scratch / "stdin", out = scratch / "stdout", err = scratch / "stderr";
	write_file(in, input);
	std::vector<std::string> cmd = program_command();
	cmd.insert(cmd.end(), opt.args.begin(), opt.args.end());
	std::vector<char *> argv;
	for (auto &a : cmd)
		argv.push_back(a.data());
	argv.push_back(nullptr);

	const pid_t pid = fork();
	if (pid == 0) {
		if (chdir(work.c_str()) != 0)
			_exit(126);
		prepare_child_environment();
		redirect(in, 0, O_RDONLY);
		redirect(opt.stdout_path.empty() ? out : fs::path(opt.stdout_path), 1,
			 O_WRONLY | O_CREAT | O_TRUNC);
		redirect(err, 2, O_WRONLY | O_CREAT | O_TRUNC);
		if (opt.close_stdout)
			close(1);
		if (opt.file_size_limit >= 0) {
			std::signal(SIGXFSZ, SIG_IGN);
			const rlimit lim{static_cast<rlim_t>(opt.file_size_limit),
					 static_cast<rlim_t>(opt.file_size_limit)};
			setrlimit(RLIMIT_FSIZE, &lim);
		}
		execvp(argv[0], argv.data());
		_exit(127);
	}
	run_result r;
	if (pid < 0)
		return r;
	// A hung dialogue is a failure, not a stuck suite.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
	int st = 0;
	for (;;) {
		const pid_t w = waitpid(pid, &st, WNOHANG);
		if (w == pid)
			break;
		if (w < 0 && errno != EINTR)
			return r;
		if (std::chrono::steady_clock::now() > deadline) {
			kill(pid, SIGKILL);
			waitpid(pid, &st, 0);
			r.err = "timed out";
			return r;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
	if (opt.stdout_path.empty())
		r.out = read_file(out);
	r.err = read_file(err);
	return r;
}
