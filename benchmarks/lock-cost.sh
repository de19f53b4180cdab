#!/usr/bin/env bash
# What the program costs while this desktop's session is really locked, beside
# the same session unlocked: no scenario, both buses a private one
# (benchmarks/standin, built as brimvale_lock_standin: logind's stand-in and a
# player playing a long track with a cover, the tests' own stand-ins), the
# program offscreen in a fresh home past the first launch. After it settles,
# ROUNDS rounds (2) of SECONDS_MEASURED (20) s unlocked, then the same locked
# (each after its change is logged and 3 s more), the process's CPU time from
# /proc/<pid>/task/*/schedstat as a share of one core.
#   benchmarks/lock-cost.sh [binary] [stand-in]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-build/default/src/brimvale}")"
standin="$(realpath "${2:-$(dirname "$binary")/../benchmarks/standin/brimvale_lock_standin}")"
seconds="${SECONDS_MEASURED:-20}"
rounds="${ROUNDS:-2}"
home="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${spid:-}" ] && kill "$spid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

coproc standin_io { "$standin" "$here/scenarios/covers/evening-drive.png"; }
spid=$standin_io_PID
read -r -t 30 address <&"${standin_io[0]}" || { echo "the stand-in gave no bus address" >&2; exit 1; }

mkdir -p "$home/Library/Preferences"
echo '{"onboardingDone": {"t": "bool", "v": true}}' >"$home/Library/Preferences/com.halvane.app.json"
log="$home/Library/Logs/Brimvale/scan.log"
HOME="$home" QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS="$address" DBUS_SYSTEM_BUS_ADDRESS="$address" \
  GSETTINGS_BACKEND=memory BRIMVALE_SCENARIO= BRIMVALE_CLOCK= BRIMVALE_OUT= "$binary" >/dev/null 2>&1 &
pid=$!

# threads_cpu, cpu_between and median.
source "$here/benchmarks/measuring.sh"
# The process's share of a core over the next SECONDS_MEASURED.
share() {
  threads_cpu "$pid" >"$home/before"
  sleep "$seconds"
  threads_cpu "$pid" >"$home/after"
  awk -v n="$(cpu_between "$home/before" "$home/after")" -v s="$seconds" 'BEGIN { printf "%.3f\n", 100 * n / 1e9 / s }'
}
# Waits (up to 30 s) for the n-th log line holding $1.
wait_log() {
  for _ in $(seq 300); do
    n="$(grep -c -F "$1" "$log" 2>/dev/null || true)"
    [ "${n:-0}" -ge "$2" ] && return 0
    sleep 0.1
  done
  echo "no \"$1\" (#$2) in the log:" >&2
  cat "$log" >&2
  exit 1
}
tell() {
  echo "$1" >&"${standin_io[1]}"
  read -r -t 10 answer <&"${standin_io[0]}" && [ "$answer" = ok ] || { echo "the stand-in did not $1" >&2; exit 1; }
}

wait_log "media: playing" 1
sleep 5
: >"$home/unlocked"; : >"$home/locked"
for i in $(seq "$rounds"); do
  share >>"$home/unlocked"
  tell lock
  wait_log "lock: locked — told by" "$i"
  sleep 3
  share >>"$home/locked"
  tell unlock
  wait_log "lock: unlocked — told by" "$i"
  sleep 3
done
unlocked="$(median <"$home/unlocked")"
locked="$(median <"$home/locked")"
awk -v u="$unlocked" -v l="$locked" 'BEGIN {
  printf "unlocked %.3f %% of a core, locked %.3f %% (locked − unlocked: %+.3f points; budget +2)\n", u, l, l - u }'
echo "rounds: unlocked $(tr '\n' ' ' <"$home/unlocked")locked $(tr '\n' ' ' <"$home/locked")"
grep -F -e "backdrop:" -e "lock: " -e "resynced" "$log" | sed "s/^/  log: /" | head -12
echo quit >&"${standin_io[1]}"
