# What the cost scripts here share (sourced).

# CPU time in nanoseconds of each of the process's threads, one "tid ns" line
# each (finer than the clock ticks of /proc/<pid>/stat, which are 10 ms: 0.05 %
# of 20 s). Printed whole with %.0f: mawk's %d stops at 2^31 ns, which a
# program that played a scenario first is past.
threads_cpu() {
  for f in /proc/"$1"/task/*/schedstat; do
    t="${f%/schedstat}"
    echo "${t##*/} $(cut -d' ' -f1 "$f" 2>/dev/null)"
  done 2>/dev/null | awk 'NF == 2 { printf "%s %.0f\n", $1, $2 }'
}
# The CPU time spent between two threads_cpu readings: each thread's growth,
# a new thread's whole time; a thread that ended in between (a pool's thread
# let go after its expiry) took its time with it and is not counted, where a
# plain sum over the threads would fall.
cpu_between() { awk 'NR == FNR { before[$1] = $2; next } { n += $2 - ($1 in before ? before[$1] : 0) }
  END { printf "%.0f", n }' "$1" "$2"; }
# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
