#!/usr/bin/env bash
# What starting the program costs, beside the smallest Qt programs
# (benchmarks/anchor, built with the program as brimvale_anchor), offscreen,
# each run in a fresh home as a user past the first launch ("onboardingDone"):
#   (a) exec to the island's first frame (the log's "launch: first island
#       frame") against exec to a minimal window's first paint;
#   (b) a second copy's whole run, refused because one runs, against a minimal
#       Qt GUI program's whole run (`/usr/bin/time`: wall, user + system CPU);
#   (c) the shared objects mapped and the resident memory 6 s into an idle
#       run, and the resident memory after the demo (SCENARIO=demo with
#       benchmarks/idle-cost.sh: the demo in real time, about 6 minutes).
# Medians of RUNS runs (5), the program and the anchor alternated.
#   benchmarks/start-cost.sh [binary] [anchor]
# DEMO_RUNS=0 leaves the demo out (1 by default).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-build/default/src/brimvale}")"
anchor="$(realpath "${2:-$(dirname "$binary")/../benchmarks/anchor/brimvale_anchor}")"
runs="${RUNS:-5}"
demo_runs="${DEMO_RUNS:-1}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
unset BRIMVALE_SCENARIO BRIMVALE_CLOCK BRIMVALE_OUT

# A fresh home past the first launch, with the runtime folder a login session
# gives (XDG_RUNTIME_DIR: without one, libpulse makes a folder in /tmp for each
# home and leaves it there, and each later start walks past all of them);
# prints its path.
fresh_home() {
  local home
  home="$(mktemp -d -p "$work")"
  mkdir -p "$home/Library/Preferences" "$home/run"
  chmod 700 "$home/run"
  echo '{"onboardingDone": {"t": "bool", "v": true}}' >"$home/Library/Preferences/com.halvane.app.json"
  echo "$home"
}
now() { date +%s.%N; }
# The log line's time (local, as the program writes it) in seconds since 1970.
log_time() { python3 -c 'import sys, datetime; print(datetime.datetime.strptime(sys.argv[1] + " " + sys.argv[2], "%Y-%m-%d %H:%M:%S.%f").timestamp())' "$1" "$2"; }
# median.
source "$here/benchmarks/measuring.sh"
# The line holding $2 in the log of home $1, read once the run has gone on for
# a while: polling for it would run beside the program on the one core it is
# measured on, and its greps and sleeps would be counted as the program's start.
log_line() {
  local log="$1/Library/Logs/Brimvale/scan.log"
  if [ -f "$log" ] && grep -m1 -F "$2" "$log"; then return 0; fi
  echo "no \"$2\" in $log" >&2
  return 1
}

: >"$work/first-frame"; : >"$work/first-paint"
: >"$work/refusal"; : >"$work/minimal"
: >"$work/mapped"; : >"$work/resident"
for i in $(seq "$runs"); do
  # (a) The program: exec to its first island frame.
  home="$(fresh_home)"
  start="$(now)"
  HOME="$home" XDG_RUNTIME_DIR="$home/run" "$binary" >/dev/null 2>&1 &
  pid=$!; pids+=("$pid")
  sleep 6
  line="$(log_line "$home" "launch: first island frame")"
  read -r day clock _ <<<"$line"
  echo "$(log_time "$day" "$clock") $start" | awk '{ printf "%.1f\n", 1000 * ($1 - $2) }' >>"$work/first-frame"

  # (c) Idle, 6 s into the run: the shared objects mapped, the resident memory.
  awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u | wc -l >>"$work/mapped"
  awk '/VmRSS/ { print $2 }' "/proc/$pid/status" >>"$work/resident"

  # (b) A second copy, refused: its whole run.
  /usr/bin/time -f '%e %U %S' -o "$work/time" env HOME="$home" XDG_RUNTIME_DIR="$home/run" "$binary" >/dev/null 2>"$work/refused" || true
  grep -q "already running" "$work/refused" || { echo "the second copy was not refused:" >&2; cat "$work/refused" >&2; exit 1; }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time" >>"$work/refusal"
  kill "$pid"; wait "$pid" 2>/dev/null || true

  # The anchors: a window's first paint, a GUI program's whole run.
  home="$(fresh_home)"
  start="$(now)"
  painted="$(HOME="$home" XDG_RUNTIME_DIR="$home/run" "$anchor" window 2>/dev/null)"
  echo "${painted##* } $start" | awk '{ printf "%.1f\n", 1000 * ($1 - $2) }' >>"$work/first-paint"
  /usr/bin/time -f '%e %U %S' -o "$work/time" env HOME="$home" XDG_RUNTIME_DIR="$home/run" "$anchor" quit 2>/dev/null
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time" >>"$work/minimal"
done

frame="$(median <"$work/first-frame")"
paint="$(median <"$work/first-paint")"
refused_wall="$(cut -d' ' -f1 "$work/refusal" | median)"
refused_cpu="$(cut -d' ' -f2 "$work/refusal" | median)"
minimal_wall="$(cut -d' ' -f1 "$work/minimal" | median)"
minimal_cpu="$(cut -d' ' -f2 "$work/minimal" | median)"
echo "runs: $runs (medians; each run's figures in order below)"
awk -v a="$frame" -v b="$paint" 'BEGIN { printf "(a) exec to the first island frame: %.0f ms; a minimal window'"'"'s first paint: %.0f ms (%.2f×; budget 1.5×)\n", a, b, a / b }'
echo "    program: $(tr '\n' ' ' <"$work/first-frame")ms; anchor: $(tr '\n' ' ' <"$work/first-paint")ms"
awk -v w="$refused_wall" -v c="$refused_cpu" -v mw="$minimal_wall" -v mc="$minimal_cpu" 'BEGIN {
  printf "(b) a refused second copy: %.3f s wall, %.3f s CPU; a minimal Qt program: %.3f s wall, %.3f s CPU (%.2f× wall, %.2f× CPU; budget 1.5×)\n",
    w, c, mw, mc, w / mw, c / mc }'
echo "    program (wall CPU): $(tr '\n' ';' <"$work/refusal") anchor: $(tr '\n' ';' <"$work/minimal")"
echo "(c) shared objects mapped at idle: $(median <"$work/mapped") (budget 120); idle resident: $(median <"$work/resident" | awk '{ printf "%.1f MiB", $1 / 1024 }') (budget 60 MiB)"
echo "    mapped: $(tr '\n' ' ' <"$work/mapped"); resident (kB): $(tr '\n' ' ' <"$work/resident")"
if [ "$demo_runs" -gt 0 ]; then
  : >"$work/demo"
  for _ in $(seq "$demo_runs"); do
    SCENARIO="$here/scenarios/demo.json" bash "$here/benchmarks/idle-cost.sh" offscreen "$binary" |
      sed -E 's/.* ([0-9]+) kB resident.*/\1/' >>"$work/demo"
  done
  echo "    resident after the demo: $(median <"$work/demo" | awk '{ printf "%.1f MiB", $1 / 1024 }') (budget 120 MiB; kB: $(tr '\n' ' ' <"$work/demo"))"
fi
