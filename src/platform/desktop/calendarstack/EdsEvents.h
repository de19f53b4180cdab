#pragma once

#include "platform/stores/CalendarStoreEvent.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <span>

// libical's GObject types, named here so that callers of the mapping need
// not include GLib.
typedef struct _ICalComponent ICalComponent;
typedef struct _ICalTime ICalTime;

// How one occurrence of an Evolution Data Server event becomes the store's
// record. Pure functions, safe on any thread: the store maps occurrences
// where libecal hands them out, before the main thread sees them.
namespace EdsEvents {

// The calendar an occurrence comes from.
struct Calendar {
    QString id;                   // the source's UID
    std::optional<QColor> color;  // none when the source has none (or an unreadable one)
};

// The record of one occurrence of `component` (a VEVENT) from `start` to
// `end`, as expanded by libecal:
// - the identifier is the event's UID; for an occurrence of a recurring
//   event (or a changed occurrence) "UID#RECURRENCE-ID", the recurrence id
//   written in UTC ("20261214T090000Z") or as a date for an all-day event,
//   so a changed occurrence keeps the identifier it had before the change;
// - a date start makes an all-day event from the start of its first day to
//   the start of the day after its last, in the local zone;
// - a timed start or end keeps its own zone where Qt knows it (UTC, or the
//   local zone for a floating time), and is the same instant in UTC where
//   Qt does not;
// - title, location, notes (the description) and URL as the event has them
//   (an absent title stays absent; an URL that is not a valid one is left
//   out).
CalendarStoreEvent occurrence(ICalComponent* component, ICalTime* start, ICalTime* end, const Calendar& calendar);

// The same for many occurrences of one calendar in a row, as one read of it
// hands them out: the Qt zone of each libical zone met and the user's zone
// are found once, not once per event. Not for two threads at once; only for
// as long as the zones the occurrences name live (libecal keeps a client's
// zones, and libical its own, for as long as the read).
class Mapper {
public:
    explicit Mapper(Calendar calendar);
    ~Mapper();
    Mapper(const Mapper&) = delete;
    Mapper& operator=(const Mapper&) = delete;

    CalendarStoreEvent occurrence(ICalComponent* component, ICalTime* start, ICalTime* end);

    // How many occurrences map() reads side by side; a caller that gathers
    // occurrences gains nothing from handing over more at once.
    static constexpr std::size_t kGroup = 16;

    // One occurrence as libecal hands it out.
    struct Occurrence {
        ICalComponent* component;
        ICalTime* start;
        ICalTime* end;
    };

    // The records of `occurrences`, appended to `out` in their order. Faster
    // than one at a time where the events are no longer in the processor's
    // caches, as in a read of thousands: each of libical's properties, values
    // and list nodes is a block of its own, and reading a few events side by
    // side lets the loads of one overlap those of the others.
    void map(std::span<const Occurrence> occurrences, QList<CalendarStoreEvent>& out);

    struct Zones;

private:
    struct Properties;
    void build(const Properties& read, CalendarStoreEvent& event);

    Calendar m_calendar;
    std::unique_ptr<Zones> m_zones;
};

// An iCalendar time as a point in time in its own zone (see occurrence());
// invalid for a null or invalid time.
QDateTime instant(ICalTime* time);

}  // namespace EdsEvents
