# What the compilers' shell tests share, sourced by each after its
# arguments are read: a scratch folder of its own, the current one from
# then on, removed at the end (kept where KEEP is set), and the two ways
# out of a test: a failure, with the end of the last command's log, and a
# skip (exit status 77), each saying why.
scratch=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

fail() {
	echo "FAILED: $*" >&2
	[ ! -s log ] || { echo "--- the last command's output:" >&2; tail -n 30 log >&2; }
	exit 1
}

skip() {
	echo "skipped: $*"
	exit 77
}
