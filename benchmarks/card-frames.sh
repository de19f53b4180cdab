#!/usr/bin/env bash
# Paints of the running program with the music card open at rest: Spotify
# playing a track with a cover (its palette's glow) and synced lyrics in the
# card, the island hovered on the music section, nothing else happening. The
# program counts its island's paints and times each one; a "paints" event
# logs the count and the median paint since the previous one. The first
# SETTLE seconds (the card opening, the cover and the lyrics arriving) are
# left out; then SECONDS_MEASURED seconds are counted, in real time.
#   benchmarks/card-frames.sh [binary] [offscreen|xvfb]
set -euo pipefail
binary="${1:-build/rel/src/brimvale}"
platform="${2:-offscreen}"
settle="${SETTLE:-6}"
seconds="${SECONDS_MEASURED:-10}"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$here/scenarios/covers" "$work/covers"

python3 - "$settle" "$seconds" >"$work/card.json" <<'PY'
import json, sys
settle, seconds = float(sys.argv[1]), float(sys.argv[2])
words = ["Headlights on the water", "Every mile a little slower", "Coastal road and the radio low",
         "Singing us home", "Harbour lights behind us", "Nothing left to say"]
synced = "\n".join("[%02d:%05.2f]%s" % (t // 60, t % 60, words[i % len(words)])
                   for i, t in enumerate(range(0, 300, 4)))
lyrics = {"id": 1, "trackName": "Evening Drive", "artistName": "The Harbour Lights", "albumName": "Coastlines",
          "duration": 312, "instrumental": False, "plainLyrics": "\n".join(words), "syncedLyrics": synced}
events = [
    {"at": 0, "event": "screens", "screens": [{"id": 1, "name": "Built-in Retina Display", "builtIn": True,
      "frame": [0, 0, 1512, 982], "safeAreaTop": 32, "auxiliaryTopLeft": [0, 950, 660, 32],
      "auxiliaryTopRight": [852, 950, 660, 32]}]},
    {"at": 0, "event": "lyricsService", "routes": {"/api/get": {"body": lyrics}, "/api/search": {"body": []}}},
    {"at": 0, "event": "launch", "app": "com.spotify.client"},
    {"at": 0, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
    {"at": 0, "event": "queue", "player": "spotify", "tracks": [
        {"id": "spotify:track:2xEveningDriveNightMix01", "title": "Evening Drive", "artist": "The Harbour Lights",
         "album": "Coastlines", "duration": 312, "artworkURL": "covers/evening-drive.png"}],
     "position": 40, "playing": True},
    {"at": 1, "event": "hover", "display": 1},
    {"at": 1, "event": "section", "section": "music"},
    {"at": settle, "event": "paints", "display": 1},
    {"at": settle + seconds, "event": "paints", "display": 1},
    {"at": settle + seconds + 0.5, "event": "state", "label": "end"},
]
print(json.dumps({"events": events}))
PY

home="$work/home"
mkdir -p "$home"
if [ "$platform" = xvfb ]; then
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1512x982x24 3>"$work/display" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi
unset BRIMVALE_CLOCK
# In real time the program runs on after the scenario: it is stopped once
# the second count is logged.
HOME="$home" BRIMVALE_SCENARIO="$work/card.json" BRIMVALE_OUT="$work/out" "$binary" >/dev/null 2>&1 &
pid=$!
sleep "$(python3 -c "print($settle + $seconds + 2)")"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
# The second line is the measured one.
grep -h "paints: " "$home"/Library/Logs/Brimvale/scan.log* | tail -n1 | sed 's/^.*paints: /music card at rest: /'
