# Shared by the benchmark scripts, which source it: what they need, their
# scratch folder, the median.

missing=()
need_tools() {
  local t
  for t; do command -v "$t" >/dev/null || missing+=("$t"); done
}
need_programs() {
  local p
  for p; do
    [ -x "$p" ] || missing+=("$p (cmake -S . -B build-bench -DBYTEPACK_BENCH=ON && cmake --build build-bench)")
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

# The median of the numbers on standard input, one per line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
