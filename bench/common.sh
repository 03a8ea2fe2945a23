# Shared by the benchmark scripts, which source it: what they need, their
# scratch folder, the timing of a run, alternating rounds, the median.

missing=()
need_tools() {
  local t
  for t; do command -v "$t" >/dev/null || missing+=("$t"); done
}
# need_programs HOW PROGRAM...: HOW is the command that builds them.
need_programs() {
  local how=$1 p
  shift
  for p; do
    [ -x "$p" ] || missing+=("$p ($how)")
  done
}
stop_if_missing() {
  if ((${#missing[@]})); then
    printf 'missing: %s\n' "${missing[@]}" >&2
    exit 1
  fi
}

# A fresh folder named PREFIX.XXXXXX in $dir, on /dev/shm where that is
# writable (so the disk does not take part), else in TMPDIR; $base is where.
make_scratch() {
  base=/dev/shm
  [ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
  dir=$(mktemp -d "$base/$1.XXXXXX")
}

# One run of a shell command, in the current folder after removing its
# out.txt: prints the elapsed and the CPU seconds (user + system, of the
# command and all its children). On a shared virtual machine the elapsed
# time also holds the moments the machine was not given a CPU at all; the
# CPU time does not. A command that fails stops the script.
time_one() {
  local TIMEFORMAT='%3R %3U %3S'
  rm -f out.txt
  { time sh -c "$1" 2>&3; } 3>&2 2> time.txt || { echo "failed: $1" >&2; return 1; }
  awk '{ print $1, $2 + $3 }' time.txt
}

# alternating_rounds ROUNDS COMMAND...: ROUNDS runs of each command, side
# by side, in the order given in one round and in the reverse order in the
# next, so that none always has the warmer machine; one line a round: each
# command's elapsed and CPU seconds, in the order given.
alternating_rounds() {
  local rounds=$1 i k
  shift
  local n=$#
  for ((i = 0; i < rounds; i++)); do
    local -a t=()
    for ((k = 0; k < n; k++)); do
      local c=$k
      ((i % 2)) && c=$((n - 1 - k))
      t[c]=$(time_one "${@:c+1:1}")
    done
    echo "${t[*]}"
  done
}

# The median of the numbers on standard input, one per line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# median_of FILE N [M]: the median of column N of a file of rounds, or of
# the ratio of column N to column M, round by round.
median_of() {
  if [ $# = 3 ]; then awk -v n="$2" -v m="$3" '{ print $n / $m }' "$1"
  else awk -v n="$2" '{ print $n }' "$1"; fi | median
}

# min_of FILE N: the least of column N of a file of rounds: the best
# round, which a shared machine's other work moves least.
min_of() {
  awk -v n="$2" '{ print $n }' "$1" | sort -g | head -n 1
}
