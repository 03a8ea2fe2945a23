// Signals on POSIX systems: SIGPIPE and SIGXFSZ ignored; every other
// signal that ends a run by default removes the one file named to it, if
// its name still leads to that file, then ends the run as it would have.
#include "platform/signals.h"

#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::vector<int> ending_signals()
{
	std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,
				    SIGXCPU, SIGVTALRM, SIGPROF};
#ifdef SIGPOLL
	signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
	signals.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
	for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
		signals.push_back(sig);
#endif
	return signals;
}

// What the handler removes: the entry `name` of the folder open as
// `folder`, only while it is the file (`device`, `inode`) made by the run.
static volatile int removed_folder = -1;
static const char *volatile removed_name = nullptr;
static volatile dev_t removed_device;
static volatile ino_t removed_inode;

static void remove_and_end(int sig)
{
	struct stat st;
	if (const char *name = removed_name)
		if (fstatat(removed_folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == removed_device &&
		    st.st_ino == removed_inode)
			unlinkat(removed_folder, name, 0);
	// The handler was reset to the default on entry: that ends the run
	// once this returns, as the signal would have.
	raise(sig);
}

static sigset_t held_signals, before_hold;

// Installed with the mask of all of them, so that one handler's removal
// is never cut short by another signal.
static void install_cleanup(const std::vector<int> &signals)
{
	struct sigaction act;
	std::memset(&act, 0, sizeof act);
	act.sa_handler = remove_and_end;
	act.sa_flags = SA_RESETHAND;
	act.sa_mask = held_signals;
	for (const int sig : signals) {
		struct sigaction was;
		if (sigaction(sig, &act, &was) == 0 && was.sa_handler == SIG_IGN)
			sigaction(sig, &was, nullptr);
	}
}

void hold_signals()
{
	static bool installed = false;
	if (!installed) {
		const std::vector<int> signals = ending_signals();
		sigemptyset(&held_signals);
		for (const int sig : signals)
			sigaddset(&held_signals, sig);
		sigprocmask(SIG_BLOCK, &held_signals, &before_hold);
		install_cleanup(signals);
		installed = true;
		return;
	}
	sigprocmask(SIG_BLOCK, &held_signals, &before_hold);
}

void release_signals()
{
	sigprocmask(SIG_SETMASK, &before_hold, nullptr);
}

void remove_at_signal(std::FILE *f, const entry_folder &folder, const char *last)
{
	struct stat st;
	if (fstat(fileno(f), &st) != 0)
		return;
	removed_name = nullptr;
	removed_folder = folder.fd;
	removed_device = st.st_dev;
	removed_inode = st.st_ino;
	removed_name = last;
}

void forget_at_signal()
{
	removed_name = nullptr;
}

void ignore_write_signals()
{
	std::signal(SIGPIPE, SIG_IGN);
	std::signal(SIGXFSZ, SIG_IGN);
}
