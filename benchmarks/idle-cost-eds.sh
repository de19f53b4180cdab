#!/usr/bin/env bash
# Idle cost of the running program with this desktop's calendars live: a
# private session bus, Evolution Data Server's own registry and calendar
# factory (the OS packages') with one local calendar of a week's events in a
# temporary home, then benchmarks/idle-cost.sh against them, with no
# scenario, so the program reads the calendars through its desktop store.
#   benchmarks/idle-cost-eds.sh [offscreen|xvfb] [binary]
# LOG=<file> keeps the program's log (to see "calendar: access granted").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
registry=/usr/libexec/evolution-source-registry
factory=/usr/libexec/evolution-calendar-factory
for program in dbus-daemon "$registry" "$factory"; do
  command -v "$program" >/dev/null || { echo "$program is not installed (scripts/deps.sh)" >&2; exit 1; }
done
root="$(mktemp -d)"
cleanup() {
  for p in ${fpid:-} ${rpid:-} ${bpid:-}; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache"
export GSETTINGS_BACKEND=memory GIO_USE_VFS=local
mkdir -p "$XDG_CONFIG_HOME/evolution/sources" "$XDG_DATA_HOME/evolution/calendar/work" "$XDG_CACHE_HOME"
cat >"$XDG_CONFIG_HOME/evolution/sources/work.source" <<'EOF'
[Data Source]
DisplayName=Work
Enabled=true
Parent=local-stub

[Calendar]
BackendName=local
Color=#3465a4
Selected=true
EOF
# This week's events around today: a meeting with a link, a weekly one, an
# all-day one.
today="$(date -u +%Y%m%d)"
tomorrow="$(date -u -d tomorrow +%Y%m%d)"
cat >"$XDG_DATA_HOME/evolution/calendar/work/calendar.ics" <<EOF
BEGIN:VCALENDAR
PRODID:-//Brimvale//Idle//EN
VERSION:2.0
BEGIN:VEVENT
UID:review
DTSTAMP:20260101T000000Z
DTSTART:${today}T220000Z
DTEND:${today}T223000Z
SUMMARY:Design review
DESCRIPTION:Join: https://meet.google.com/abc-defg-hij
END:VEVENT
BEGIN:VEVENT
UID:sync
DTSTAMP:20260101T000000Z
DTSTART:${tomorrow}T080000Z
DTEND:${tomorrow}T083000Z
RRULE:FREQ=WEEKLY;COUNT=4
SUMMARY:Sprint sync
END:VEVENT
BEGIN:VEVENT
UID:offsite
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:${tomorrow}
DTEND;VALUE=DATE:$(date -u -d '2 days' +%Y%m%d)
SUMMARY:Offsite
END:VEVENT
END:VCALENDAR
EOF
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$root/address" 2>/dev/null &
bpid=$!
for _ in $(seq 100); do [ -s "$root/address" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$root/address")"
export DBUS_SESSION_BUS_ADDRESS
owned() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
  "string:$1" 2>/dev/null | grep -q 'boolean true'; }
# One after the other, as the tests start them: the factory asks for the registry.
"$registry" >/dev/null 2>&1 &
rpid=$!
for _ in $(seq 600); do owned org.gnome.evolution.dataserver.Sources5 && break; sleep 0.1; done
"$factory" >/dev/null 2>&1 &
fpid=$!
for _ in $(seq 600); do owned org.gnome.evolution.dataserver.Calendar8 && break; sleep 0.1; done
owned org.gnome.evolution.dataserver.Calendar8 || { echo "the calendar factory did not come up" >&2; exit 1; }
# The calendar shown (it is off by default), so the store runs. The
# services' own cost is theirs, not the program's: idle-cost.sh measures the
# program's process alone.
echo '{"showCalendar": {"t": "bool", "v": true}, "onboardingDone": {"t": "bool", "v": true}}' >"$root/defaults.json"
DEFAULTS="$root/defaults.json" "$here/idle-cost.sh" "$@"
