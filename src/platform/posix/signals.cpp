// Signals on POSIX systems: SIGPIPE and SIGXFSZ ignored; every other
// signal that ends a run by default removes the files named to it (or
// empties one that cannot be removed), each while its name still leads to
// that file, then ends the run as it would have.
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

// What the handler removes: for each owner, the entry `name` of the folder
// open as `folder`, only while it is the file (`device`, `inode`) made by
// the run, open as `fd`. A record's name is cleared first and set last, so
// that the handler never acts on one half written.
struct removed_file {
	const void *volatile owner;
	volatile int folder;
	const char *volatile name;
	volatile dev_t device;
	volatile ino_t inode;
	volatile int fd;
};
static removed_file removed[FILES_AT_SIGNAL];

// A folder that lets nothing be removed (append-only, read-only) may still
// let its file be emptied: no listing, whole or cut short, stays.
static void remove_and_end(int sig)
{
	struct stat st;
	for (const removed_file &r : removed) {
		const char *name = r.name;
		if (!name || fstatat(r.folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != r.device ||
		    st.st_ino != r.inode)
			continue;
		// Nothing more can be done in a handler where neither works.
		const bool gone = unlinkat(r.folder, name, 0) == 0 || ftruncate(r.fd, 0) == 0;
		(void)gone;
	}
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

// The owner's record, or a free one.
static removed_file *record_of(const void *owner)
{
	for (removed_file &r : removed)
		if (r.owner == owner)
			return &r;
	for (removed_file &r : removed)
		if (!r.owner)
			return &r;
	return nullptr;
}

void remove_at_signal(const void *owner, std::FILE *f, const file_facts &facts, const entry_folder &folder,
		      const char *last)
{
	removed_file *r = record_of(owner);
	if (!r)
		return;
	unsigned long long inode = 0;
	std::memcpy(&inode, facts.id, sizeof inode);
	r->name = nullptr;
	r->owner = owner;
	r->folder = folder.fd;
	r->device = static_cast<dev_t>(facts.device);
	r->inode = static_cast<ino_t>(inode);
	r->fd = fileno(f);
	r->name = last;
}

void forget_at_signal(const void *owner)
{
	for (removed_file &r : removed)
		if (r.owner == owner) {
			r.name = nullptr;
			r.owner = nullptr;
		}
}

void ignore_write_signals()
{
	std::signal(SIGPIPE, SIG_IGN);
	std::signal(SIGXFSZ, SIG_IGN);
}
