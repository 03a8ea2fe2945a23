// Signals on POSIX systems: SIGPIPE and SIGXFSZ ignored; SIGINT, SIGTERM
// and SIGHUP remove the one file named to them, then end the run as they
// would have.
#include "platform/signals.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

static const int kill_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The name to remove, read by the handler.
static const char *volatile removed_at_signal = nullptr;

static void remove_and_end(int sig)
{
	if (const char *name = removed_at_signal)
		unlink(name);
	// The handler was reset to the default on entry: that ends the run
	// once this returns, as the signal would have.
	raise(sig);
}

// Installed with the mask of all three, so that one handler's removal is
// never cut short by another signal.
static void install_cleanup()
{
	struct sigaction act;
	std::memset(&act, 0, sizeof act);
	act.sa_handler = remove_and_end;
	act.sa_flags = SA_RESETHAND;
	sigemptyset(&act.sa_mask);
	for (const int sig : kill_signals)
		sigaddset(&act.sa_mask, sig);
	for (const int sig : kill_signals) {
		struct sigaction was;
		if (sigaction(sig, &act, &was) == 0 && was.sa_handler == SIG_IGN)
			sigaction(sig, &was, nullptr);
	}
}

static sigset_t held_signals, before_hold;

void hold_signals()
{
	static bool installed = false;
	if (!installed) {
		sigemptyset(&held_signals);
		for (const int sig : kill_signals)
			sigaddset(&held_signals, sig);
	}
	sigprocmask(SIG_BLOCK, &held_signals, &before_hold);
	if (!installed) {
		install_cleanup();
		installed = true;
	}
}

void release_signals()
{
	sigprocmask(SIG_SETMASK, &before_hold, nullptr);
}

void remove_at_signal(std::FILE *, const char *name)
{
	removed_at_signal = name;
}

void forget_at_signal()
{
	removed_at_signal = nullptr;
}

void ignore_write_signals()
{
	std::signal(SIGPIPE, SIG_IGN);
	std::signal(SIGXFSZ, SIG_IGN);
}
