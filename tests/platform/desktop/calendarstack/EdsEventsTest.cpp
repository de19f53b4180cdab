/*
 * Feeds small iCalendar texts through libecal and checks the CalendarStoreEvent that EdsEvents
 * makes of them. A text is parsed into a component, its start and end are read back as ICalTime
 * objects, and these go together to EdsEvents::occurrence or to an EdsEvents::Mapper. The one-off
 * call is held against literal values first; the later tests then use it as the yardstick for a
 * Mapper that is reused across zones or given a whole batch. Components and times are
 * reference-counted GObjects which the tests release themselves, after the mapping has been made.
 */
#include "platform/desktop/calendarstack/EdsEvents.h"
#include "platform/desktop/calendarstack/Libecal.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One recorded VEVENT, parsed as libecal hands it out, and its own start and
// end (as libecal passes them for an event that does not recur).
struct Recorded {
    // Parsing gives null for text that is no component. The destructor allows for that, but map()
    // needs a parsed component.
    explicit Recorded(const char* text) : component(i_cal_component_new_from_string(text)) {}
    ~Recorded() {
        if (component) g_object_unref(component);
    }
    CalendarStoreEvent map(const EdsEvents::Calendar& calendar = {"cal", QColor("#ff0000")}) const {
        // Both getters hand over a reference, so the two times are released here, once the event
        // has been built from them.
        ICalTime* start = i_cal_component_get_dtstart(component);
        ICalTime* end = i_cal_component_get_dtend(component);
        CalendarStoreEvent event = EdsEvents::occurrence(component, start, end, calendar);
        g_object_unref(start);
        g_object_unref(end);
        return event;
    }
    ICalComponent* component;
};

// The trailing Z in the text is what makes the result UTC; Qt::ISODate reads a text without an
// offset as local time.
QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

}  // namespace

TEST(EdsEvents, TimesKeepTheirZonesAndAllDayEventsCoverWholeLocalDays) {
    struct Case {
        const char* name;
        const char* event;
        QDateTime start;
        QDateTime end;
        bool allDay;
        QByteArray zone;  // empty: not checked
    };
    // startOfDay() uses the zone the test runs in, so the all-day expectations hold on any
    // machine. The end date of an all-day event is exclusive: 20270302 to 20270305 covers the 2nd,
    // 3rd and 4th and ends as the 5th begins, which is addDays(3).
    const QDate day(2027, 3, 2);
    // Tokyo is nine hours ahead of UTC, so 10:00 there is expected as 01:00Z. The last two cases
    // pin the fallbacks: a date with no end lasts one day, and an end before the start is pulled
    // up to the start, so 10:00 to 09:00 becomes an event of no length at 10:00.
    const Case cases[] = {
        {"UTC", "DTSTART:20270301T100000Z\nDTEND:20270301T110000Z\n", utc("2027-03-01T10:00:00Z"),
         utc("2027-03-01T11:00:00Z"), false, "UTC"},
        {"a named zone", "DTSTART;TZID=Asia/Tokyo:20270301T100000\nDTEND;TZID=Asia/Tokyo:20270301T113000\n",
         utc("2027-03-01T01:00:00Z"), utc("2027-03-01T02:30:00Z"), false, "Asia/Tokyo"},
        {"a floating time is the user's",
         "DTSTART:20270301T100000\nDTEND:20270301T110000\n",
         QDateTime(QDate(2027, 3, 1), QTime(10, 0)),
         QDateTime(QDate(2027, 3, 1), QTime(11, 0)),
         false,
         {}},
        {"one day",
         "DTSTART;VALUE=DATE:20270302\nDTEND;VALUE=DATE:20270303\n",
         day.startOfDay(),
         day.addDays(1).startOfDay(),
         true,
         {}},
        {"three days",
         "DTSTART;VALUE=DATE:20270302\nDTEND;VALUE=DATE:20270305\n",
         day.startOfDay(),
         day.addDays(3).startOfDay(),
         true,
         {}},
        {"a day without an end",
         "DTSTART;VALUE=DATE:20270302\n",
         day.startOfDay(),
         day.addDays(1).startOfDay(),
         true,
         {}},
        {"an end before the start",
         "DTSTART:20270301T100000Z\nDTEND:20270301T090000Z\n",
         utc("2027-03-01T10:00:00Z"),
         utc("2027-03-01T10:00:00Z"),
         false,
         {}},
    };
    for (const auto& c : cases) {
        const QByteArray text =
            QByteArray("BEGIN:VEVENT\nUID:e\nDTSTAMP:20270101T000000Z\n") + c.event + "SUMMARY:S\nEND:VEVENT\n";
        const Recorded recorded(text.constData());
        // Stops the test before map() would use a null component.
        ASSERT_TRUE(recorded.component) << c.name;
        const CalendarStoreEvent event = recorded.map();
        // QDateTime equality compares instants, so 10:00 in Tokyo equals 01:00Z and a lost zone
        // would pass here. That is why the zone id is checked separately below.
        EXPECT_EQ(event.start, c.start) << c.name;
        EXPECT_EQ(event.end, c.end) << c.name;
        EXPECT_EQ(event.isAllDay, c.allDay) << c.name;
        if (!c.zone.isEmpty()) {
            EXPECT_EQ(event.start.timeZone().id(), c.zone) << c.name;
        }
    }
}

TEST(EdsEvents, AZoneQtDoesNotKnowGivesTheSameInstantInUtc) {
    // A custom zone, as Exchange writes them: five hours behind UTC, no daylight saving.
    ICalComponent* calendar = i_cal_component_new_from_string(
        "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VTIMEZONE\nTZID:Custom Standard Time\nBEGIN:STANDARD\n"
        "DTSTART:16010101T000000\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0500\nEND:STANDARD\nEND:VTIMEZONE\n"
        "BEGIN:VEVENT\nUID:x\nDTSTAMP:20270101T000000Z\nDTSTART;TZID=Custom Standard Time:20270301T090000\n"
        "DTEND;TZID=Custom Standard Time:20270301T100000\nSUMMARY:S\nEND:VEVENT\nEND:VCALENDAR\n");
    ASSERT_TRUE(calendar);
    // The event is taken out of its calendar instead of being parsed alone, because the definition
    // of its zone stands beside it in the VTIMEZONE and is found through the enclosing component.
    ICalComponent* event = i_cal_component_get_first_component(calendar, I_CAL_VEVENT_COMPONENT);
    ASSERT_TRUE(event);
    ICalTime* start = i_cal_component_get_dtstart(event);
    ICalTime* end = i_cal_component_get_dtend(event);
    const CalendarStoreEvent mapped = EdsEvents::occurrence(event, start, end, {});
    // 09:00 at five hours behind UTC is 14:00Z. The expected instant shows that the offset came
    // from the definition in the text, as the name of the zone tells Qt nothing.
    EXPECT_EQ(mapped.start, utc("2027-03-01T14:00:00Z"));
    EXPECT_EQ(mapped.end, utc("2027-03-01T15:00:00Z"));
    g_object_unref(start);
    g_object_unref(end);
    g_object_unref(event);
    g_object_unref(calendar);
}

TEST(EdsEvents, IdentifiersTextsAndCalendar) {
    const Recorded plain(
        "BEGIN:VEVENT\nUID:abc@example.com\nDTSTAMP:20270101T000000Z\nDTSTART:20270301T100000Z\n"
        "DTEND:20270301T110000Z\nSUMMARY:Review\nLOCATION:https://zoom.us/j/1\nDESCRIPTION:Line one\\nLine two\n"
        "URL:https://example.com/x\nEND:VEVENT\n");
    const CalendarStoreEvent event = plain.map({"work", QColor("#3465a4")});
    // With neither a recurrence rule nor a recurrence id, the UID stands alone, without a # part.
    EXPECT_EQ(event.id, "abc@example.com");
    EXPECT_EQ(event.title, "Review");
    EXPECT_EQ(event.location, "https://zoom.us/j/1");
    // The doubled backslash in the source leaves a backslash and an n in the iCalendar text, which
    // is that format's escape for a line break; the mapped notes hold the real one.
    EXPECT_EQ(event.notes, "Line one\nLine two");
    EXPECT_EQ(event.url, QUrl("https://example.com/x"));
    EXPECT_EQ(event.calendarId, "work");
    EXPECT_EQ(event.calendarColor, QColor("#3465a4"));

    // No title stays no title (the island writes "Untitled"); no colour, no URL.
    const Recorded bare("BEGIN:VEVENT\nUID:b\nDTSTAMP:20270101T000000Z\nDTSTART:20270301T100000Z\nEND:VEVENT\n");
    const CalendarStoreEvent untitled = bare.map({"work", std::nullopt});
    EXPECT_FALSE(untitled.title);
    EXPECT_FALSE(untitled.calendarColor);
    EXPECT_FALSE(untitled.url);
    // Unlike title, colour and URL, missing notes are an empty string and not an absent value.
    EXPECT_TRUE(untitled.notes.isEmpty());

    // A changed occurrence carries its recurrence id, in UTC, whatever zone it was written in.
    const Recorded moved(
        "BEGIN:VEVENT\nUID:standup\nDTSTAMP:20270101T000000Z\nRECURRENCE-ID;TZID=Europe/Berlin:20270303T100000\n"
        "DTSTART;TZID=Europe/Berlin:20270303T150000\nDTEND;TZID=Europe/Berlin:20270303T151500\nEND:VEVENT\n");
    // Berlin is one hour ahead of UTC in early March, so 10:00 becomes 090000Z. The id is built
    // from the slot the occurrence was moved from, not from its new start at 15:00, so moving it
    // again leaves the id as it is.
    EXPECT_EQ(moved.map().id, "standup#20270303T090000Z");
    // An occurrence of a recurring all-day event carries its date.
    const Recorded birthday(
        "BEGIN:VEVENT\nUID:bday\nDTSTAMP:20270101T000000Z\nDTSTART;VALUE=DATE:20270302\nRRULE:FREQ=YEARLY\n"
        "END:VEVENT\n");
    // There is no recurrence id here, only a rule, so the occurrence's own start takes its place;
    // being a date, it is written without time or Z.
    EXPECT_EQ(birthday.map().id, "bday#20270302");
    // A UID beyond ASCII keeps its characters in front of the recurrence id.
    const Recorded weekly(
        "BEGIN:VEVENT\nUID:r\xC3\xA9union-\xE4\xBC\x9A\xE8\xAD\xB0\nDTSTAMP:20270101T000000Z\n"
        "DTSTART:20270301T090000Z\nRRULE:FREQ=WEEKLY\nEND:VEVENT\n");
    // Both sides are UTF-8. Read as Latin-1, the two bytes \xC3\xA9 would turn into two characters
    // and the ids would differ.
    EXPECT_EQ(weekly.map().id, QString::fromUtf8("r\xC3\xA9union-\xE4\xBC\x9A\xE8\xAD\xB0#20270301T090000Z"));
}

TEST(EdsEvents, OneMapperKeepsEachZoneApartAndMapsAsTheOneOffDoes) {
    // Zones met in turn, again and again, as one read of a calendar meets them.
    const char* const zones[] = {"Asia/Tokyo", "Europe/Berlin", "Asia/Tokyo", "America/New_York", "Europe/Berlin"};
    // The same calendar as the default of Recorded::map(), so that the two events can be compared
    // whole below.
    EdsEvents::Mapper mapper({"cal", QColor("#ff0000")});
    // The order returns to Tokyo and Berlin after other zones have been met, so anything wrongly
    // carried over from an earlier call would show as a wrong zone or instant.
    for (const char* zone : zones) {
        const QByteArray text = QByteArray("BEGIN:VEVENT\nUID:r\nDTSTAMP:20270101T000000Z\nDTSTART;TZID=") + zone +
                                ":20270301T100000\nDTEND;TZID=" + zone +
                                ":20270301T110000\nRRULE:FREQ=DAILY\nSUMMARY:S\nEND:VEVENT\n";
        const Recorded recorded(text.constData());
        ICalTime* start = i_cal_component_get_dtstart(recorded.component);
        ICalTime* end = i_cal_component_get_dtend(recorded.component);
        const CalendarStoreEvent event = mapper.occurrence(recorded.component, start, end);
        g_object_unref(start);
        g_object_unref(end);
        // Checked against the name itself, since the comparison below would also pass if both ways
        // of mapping made the same mistake.
        EXPECT_EQ(event.start.timeZone().id(), zone);
        EXPECT_EQ(event, recorded.map()) << zone;
    }
}

TEST(EdsEvents, ManyAtOnceMapAsEachAlone) {
    // More than two groups of every kind, in the order a read meets them,
    // times repeating within a zone and across zones.
    const char* const kinds[] = {
        "DTSTART:20270301T090000Z\nDTEND:20270301T100000Z\nURL:https://example.com/a\n",
        "DTSTART;TZID=Europe/Berlin:20270301T100000\nDTEND;TZID=Europe/Berlin:20270301T110000\n",
        "DTSTART;TZID=Asia/Tokyo:20270301T100000\nDTEND;TZID=Asia/Tokyo:20270301T110000\nURL:not a url\n",
        "DTSTART;VALUE=DATE:20270302\nDTEND;VALUE=DATE:20270304\n",
        "DTSTART:20270301T090000Z\nDTEND:20270301T091500Z\nRRULE:FREQ=WEEKLY\nDESCRIPTION:Join at "
        "https://meet.example.com/x\n",
        "RECURRENCE-ID;TZID=Europe/Berlin:20270303T100000\nDTSTART;TZID=Europe/Berlin:20270303T150000\n"
        "DTEND;TZID=Europe/Berlin:20270303T151500\n",
    };
    // Held by pointer because a growing vector would otherwise copy each Recorded and destroy the
    // old one, releasing the same component twice.
    std::vector<std::unique_ptr<Recorded>> recorded;
    std::vector<EdsEvents::Mapper::Occurrence> occurrences;
    // The count reaches past the second group, so events on both sides of a group's edge are
    // compared. Kinds repeat every 6 and missing titles every 5, so the pairing repeats only after
    // 30 events: event 0 is the first kind without a title, event 6 the same kind with one.
    for (int i = 0; i < 2 * int(EdsEvents::Mapper::kGroup) + 5; ++i) {
        const QByteArray text = "BEGIN:VEVENT\nUID:e" + QByteArray::number(i) + "\nDTSTAMP:20270101T000000Z\n" +
                                kinds[i % std::size(kinds)] + (i % 5 ? "SUMMARY:S\nLOCATION:Room\n" : "") +
                                "END:VEVENT\n";
        recorded.push_back(std::make_unique<Recorded>(text.constData()));
        // The component is borrowed from `recorded`, which must outlive the mapping; the
        // references to start and end belong to this test and are released in the loop below.
        occurrences.push_back({recorded.back()->component, i_cal_component_get_dtstart(recorded.back()->component),
                               i_cal_component_get_dtend(recorded.back()->component)});
    }
    const EdsEvents::Calendar calendar{"cal", QColor("#00ff00")};
    EdsEvents::Mapper mapper(calendar);
    // map() appends, so occurrence i lands at index i + 1.
    QList<CalendarStoreEvent> mapped{CalendarStoreEvent{}};  // what was there stays
    mapper.map(occurrences, mapped);
    ASSERT_EQ(mapped.size(), qsizetype(occurrences.size()) + 1);
    EXPECT_EQ(mapped.front(), CalendarStoreEvent{});
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        const CalendarStoreEvent& event = mapped[qsizetype(i) + 1];
        EXPECT_EQ(event, recorded[i]->map(calendar)) << i;
        // The same instant is not enough: the zone is kept too.
        EXPECT_EQ(event.start.timeZone(), recorded[i]->map(calendar).start.timeZone()) << i;
        g_object_unref(occurrences[i].start);
        g_object_unref(occurrences[i].end);
    }
    // Indices 2 and 3 are occurrences 1 and 2, the Berlin and Tokyo kinds. Both say 10:00 on the
    // same day, which is 09:00Z and 01:00Z, so results shared by wall-clock time alone would make
    // the two starts equal.
    EXPECT_EQ(mapped[2].start.timeZone().id(), "Europe/Berlin");
    EXPECT_EQ(mapped[3].start.timeZone().id(), "Asia/Tokyo");
    EXPECT_NE(mapped[2].start, mapped[3].start);
}
