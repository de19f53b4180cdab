#!/usr/bin/env bash
# What the pill costs at rest in the running program: Spotify plays a track
# with a cover and a title too long for the pill (it glides), nothing else
# happens, the pointer stays away; then benchmarks/idle-cost.sh measures the
# program's CPU, wake-ups and memory as for the idle program.
#   benchmarks/pill-cost.sh [plain|notched] [binary]
# "plain" (the default) puts the island on a display without a notch, where
# the pill shows the gliding title over the artist beside the playing bars;
# "notched" on a built-in display with a notch, where it shows the cover and
# the bars only.
set -euo pipefail
layout="${1:-plain}"
binary="${2:-build/rel/src/brimvale}"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/scenarios/covers" "$work/covers"
python3 - "$layout" >"$work/pill.json" <<'PY'
import json, sys
notched = sys.argv[1] == "notched"
screen = ({"id": 1, "name": "Built-in Retina Display", "builtIn": True, "frame": [0, 0, 1512, 982],
           "safeAreaTop": 32, "auxiliaryTopLeft": [0, 950, 660, 32], "auxiliaryTopRight": [852, 950, 660, 32]}
          if notched else {"id": 1, "name": "Studio Display", "builtIn": False, "frame": [0, 0, 1920, 1080]})
events = [
    {"at": 0, "event": "screens", "screens": [screen]},
    {"at": 0, "event": "launch", "app": "com.spotify.client"},
    {"at": 0, "event": "permission", "app": "com.spotify.client", "answer": "granted"},
    {"at": 0, "event": "queue", "player": "spotify", "tracks": [
        {"id": "spotify:track:2xEveningDriveNightMix01",
         "title": "Evening Drive Through the Long Coastal Highway (Extended Night Mix)",
         "artist": "The Harbour Lights", "album": "Coastlines", "duration": 900,
         "artworkURL": "covers/evening-drive.png"}],
     "position": 40, "playing": True},
    {"at": 1, "event": "state", "label": "playing"},
]
print(json.dumps({"events": events}))
PY
echo '{"onboardingDone": {"t": "bool", "v": true}}' >"$work/defaults.json"
SCENARIO="$work/pill.json" DEFAULTS="$work/defaults.json" bash "$here/benchmarks/idle-cost.sh" offscreen "$binary"
