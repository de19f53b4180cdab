#!/usr/bin/env bash
# Idle cost of the running program: starts it with no scenario (nothing
# happens, the pointer rests), lets it settle, then reads its CPU time from
# /proc over 20 s, counts its wake-ups with strace over another 20 s (every
# return from a blocking wait: poll, futex waits, sleeps), and gives its
# resident memory.
#   benchmarks/idle-cost.sh [offscreen|xvfb] [binary]
# Under xvfb the X server's own CPU share is given too. With SCENARIO=<file>
# the program first plays that scenario in real time, and the measuring starts
# once it is over (its last event, then the settling time plus 15 s, so that
# what the run started has time to end). With no scenario the first run is
# taken as done ("onboardingDone"). With DEFAULTS=<file> the program
# starts with those settings (its JSON defaults file), and with LOG=<file> its
# log is copied there at the end.
set -euo pipefail
platform="${1:-offscreen}"
binary="${2:-build/default/src/brimvale}"
seconds="${SECONDS_MEASURED:-20}"
settle=5
home="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
# threads_cpu and cpu_between.
source "$(dirname "$0")/measuring.sh"

export HOME="$home" BRIMVALE_SCENARIO="${SCENARIO:-}"
mkdir -p "$home/Library/Preferences"
if [ -n "${DEFAULTS:-}" ]; then
  cp "$DEFAULTS" "$home/Library/Preferences/com.halvane.app.json"
elif [ -z "${SCENARIO:-}" ]; then
  # A user past the first launch: a fresh home would show the first-run
  # window, whose greeting animates for as long as it is open.
  echo '{"onboardingDone": {"t": "bool", "v": true}}' >"$home/Library/Preferences/com.halvane.app.json"
fi
unset BRIMVALE_CLOCK BRIMVALE_OUT
if [ -n "${SCENARIO:-}" ]; then
  last="$(python3 -c 'import json, sys; print(int(max(e["at"] for e in json.load(open(sys.argv[1]))["events"])) + 1)' "$SCENARIO")"
  settle=$((settle + last + 15))
fi
if [ "$platform" = xvfb ]; then
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1512x982x24 3>"$home/display" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$home/display")" QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi
"$binary" >/dev/null 2>&1 &
pid=$!
sleep "$settle"
threads_cpu "$pid" >"$home/cpu-before"
[ -n "${xpid:-}" ] && threads_cpu "$xpid" >"$home/x-before"
sleep "$seconds"
threads_cpu "$pid" >"$home/cpu-after"
[ -n "${xpid:-}" ] && threads_cpu "$xpid" >"$home/x-after"
before=0
after="$(cpu_between "$home/cpu-before" "$home/cpu-after")"
xbefore=0
xafter="$([ -n "${xpid:-}" ] && cpu_between "$home/x-before" "$home/x-after" || echo 0)"
# Then the wake-ups, apart: tracing slows the program down.
strace -f -qq -p "$pid" -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,futex,nanosleep,clock_nanosleep \
  -o "$home/strace.txt" &
spid=$!
sleep "$seconds"
kill -INT "$spid"; wait "$spid" 2>/dev/null || true
# A wake-up: a waiting call that returned, whole or resumed (a futex wake
# of another thread is not one).
count_wakeups() { awk '/unfinished/ { next }
  /<\.\.\. (poll|ppoll|select|pselect6|epoll_wait|epoll_pwait|nanosleep|clock_nanosleep|futex) resumed>/ { n++; next }
  /(poll|ppoll|select|pselect6|epoll_wait|epoll_pwait|nanosleep|clock_nanosleep)\(/ { n++; next }
  /futex\(.*FUTEX_WAIT/ { n++ }
  END { print n + 0 }'; }
wakeups="$(count_wakeups <"$home/strace.txt")"
main_wakeups="$({ grep "^$pid " "$home/strace.txt" || true; } | count_wakeups)"
rss="$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")"
threads="$(ls "/proc/$pid/task" | wc -l)"
[ -n "${LOG:-}" ] && cp "$home/Library/Logs/Brimvale/scan.log" "$LOG" 2>/dev/null || true
awk -v b="$before" -v a="$after" -v xb="$xbefore" -v xa="$xafter" -v s="$seconds" -v w="$wakeups" \
  -v m="$main_wakeups" -v r="$rss" -v p="$platform" -v t="$threads" 'BEGIN {
    printf "%s: %.3f %% of a core, %.2f wake-ups/s (main thread %.2f), %d kB resident, %d threads", p,
      100 * (a - b) / 1e9 / s, w / s, m / s, r, t
    if (p == "xvfb") printf "; X server %.3f %% of a core", 100 * (xa - xb) / 1e9 / s
    printf "\n" }'
