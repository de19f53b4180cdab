#pragma once

#include <QByteArray>

// The program's local time zone, taken once at start. Where TZ is not set,
// the C library reads /etc/localtime again at every conversion of a local
// time (a `stat` each: hundreds a second while the island animates, since
// every frame reads the clock), and Qt asks it on each. Naming the system's
// zone in TZ once, before any thread runs, makes every later conversion use
// the zone already read. The zone is the one of the start, as the date
// formatters' already is: a change of the system's zone takes effect at the
// next start.
namespace SystemZone {

// The value TZ is given: none (empty) when TZ is set already, whatever it
// says; otherwise `systemZone` (as "Europe/Berlin") when it is a name the
// zone database knows, else ":/etc/localtime", the system zone's file, read
// once.
QByteArray pinned(bool tzIsSet, const QByteArray& systemZone);

// Sets TZ as pinned() says for this process, with the system zone's name
// only where that zone keeps the local time's offsets now and in half a
// year, and has the C library read it. First thing in main(), before any
// other thread starts.
void pin();

}  // namespace SystemZone
