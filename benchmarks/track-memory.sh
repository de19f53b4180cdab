#!/usr/bin/env bash
# Memory kept per track change: plays a scenario of N track changes with
# covers (Spotify's next track, once a second of virtual time, six covers in
# turn, a lyrics service on the loopback address that finds nothing) and
# gives the program's peak resident memory. Run for 500 and for 5,000 changes:
# what each change keeps shows as the difference, the level after the first
# 500 being the smaller run's peak. The queue is the same whatever N (the
# player starts it again past its last track), and longer than any of the
# program's own per-track keeps, so that the difference is the program's and
# not the scenario's input.
#   benchmarks/track-memory.sh [binary] [changes…]
set -euo pipefail
binary="${1:-build/default/src/brimvale}"
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(500 5000)
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/scenarios/covers" "$work/covers"

scenario() {  # $1 changes
  python3 - "$1" <<'PY'
import json, sys
n = int(sys.argv[1])
queued = 400
covers = ["night-drive", "harbour-lights", "paper-boats", "evening-drive", "first-song", "slow-river"]
events = [
    {"at": 0, "event": "screens", "screens": [{"id": 1, "name": "Built-in Retina Display", "builtIn": True,
      "frame": [0, 0, 1512, 982], "safeAreaTop": 32, "auxiliaryTopLeft": [0, 950, 660, 32],
      "auxiliaryTopRight": [852, 950, 660, 32]}]},
    {"at": 0, "event": "lyricsService", "routes": {"/api/get": {"status": 404, "body": ""}, "/api/search": {"body": []}}},
    {"at": 0, "event": "launch", "app": "com.spotify.client"},
    {"at": 0, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
    {"at": 0, "event": "queue", "player": "spotify", "tracks": [
        {"id": "spotify:track:t%05d" % i, "title": "Track %d" % i, "artist": "Artist %d" % (i % 97),
         "album": "Album %d" % (i % 31), "duration": 200, "artworkURL": "covers/%s.png" % covers[i % len(covers)]}
        for i in range(queued)]},
    {"at": 0.5, "event": "play", "player": "spotify"},
]
events += [{"at": 1 + i, "event": "next", "player": "spotify"} for i in range(n)]
events.append({"at": n + 3, "event": "state", "label": "end"})
print(json.dumps({"events": events}))
PY
}

for n in "${counts[@]}"; do
  scenario "$n" >"$work/run.json"
  home="$(mktemp -d)"
  peak="$(HOME="$home" BRIMVALE_SCENARIO="$work/run.json" BRIMVALE_CLOCK=virtual BRIMVALE_OUT="$work/out" \
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M "$binary" 2>&1 >/dev/null | tail -n1)"
  rm -rf "$home" "$work/out"
  printf '%d track changes: peak resident %d kB\n' "$n" "$peak"
done
