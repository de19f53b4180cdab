/*
 * Exercises the calendar source against a simulated store and clock, from raw store events to the
 * agenda that the views read. Tests fill the store, then ask the source for a grid of days or for
 * the upcoming list, and compare ids, since the helper gives each event its id as its title too.
 * Further tests cover access, fallbacks for missing fields, ids that last across reads, and the
 * choice of a meeting link. Reading depends on the authorization the store reports at that moment,
 * so the set-up grants full access first.
 */
#include "calendar/CalendarSource.h"
#include "support/FixedLocale.h"

#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The store as the user's calendars fill it, read at Monday 2 March 2026,
// 10:00 in Berlin.
class CalendarSourceTest : public FixedLocaleTest {
protected:
    // Full access is the starting point for every test here; one that needs another status sets it
    // itself. The wall clock decides what counts as today and as already over.
    void SetUp() override {
        FixedLocaleTest::SetUp();
        env.clock().setWallClock(berlin(3, 2, 10));
        store().setStatus(CalendarAuthorization::fullAccess);
    }

    SimCalendarStore& store() { return env.host().calendarStore(); }

    static QDateTime berlin(int month, int day, int hour = 0, int minute = 0, int year = 2026) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
    }

    // Fields not set here keep their defaults, so tests add a link, a colour or the all-day mark
    // to the result themselves.
    static CalendarStoreEvent timed(const QString& id, const QDateTime& start, const QDateTime& end) {
        CalendarStoreEvent e;
        e.id = id;
        e.title = id;
        e.start = start;
        e.end = end;
        e.calendarId = QStringLiteral("Work");
        return e;
    }

    static QStringList ids(const QList<AgendaEvent>& events) {
        QStringList list;
        for (const auto& e : events) list.append(e.id);
        return list;
    }

    // Built before SetUp runs, so the source has to look at the clock and the status when it is
    // asked, not when it is made.
    CalendarSource source{env.host().calendarStore(), env.clock()};
};

}  // namespace

TEST_F(CalendarSourceTest, DaysListsEveryDayOfTheSpan) {
    // The day of "to" is left out and times of day are dropped: from 2 March 15:00 to 4 March 9:00
    // gives the 2nd and the 3rd. Two times on one day, or a span running backwards, give none.
    const struct {
        const char* what;
        QDateTime from, to;
        int days;
    } cases[] = {
        {"a week", berlin(3, 2), berlin(3, 9), 7},
        {"February 2026", berlin(2, 1), berlin(3, 1), 28},
        {"February 2028", berlin(2, 1, 0, 0, 2028), berlin(3, 1, 0, 0, 2028), 29},
        {"March, over the change to summer time", berlin(3, 1), berlin(4, 1), 31},
        {"April", berlin(4, 1), berlin(5, 1), 30},
        {"2026", berlin(1, 1), berlin(1, 1, 0, 0, 2027), 365},
        {"2028", berlin(1, 1, 0, 0, 2028), berlin(1, 1, 0, 0, 2029), 366},
        {"from mid-day: whole days from its day", berlin(3, 2, 15), berlin(3, 4, 9), 2},
        {"the same day", berlin(3, 2, 1), berlin(3, 2, 23), 0},
        {"backwards", berlin(3, 9), berlin(3, 2), 0},
    };
    for (const auto& c : cases) {
        const auto days = source.days(c.from, c.to);
        ASSERT_EQ(days.size(), c.days) << c.what;
        for (qsizetype i = 0; i < days.size(); ++i) {
            // Every day must begin at its own local midnight. Adding 24 hours at a time would
            // drift in March, where the 29th has only 23 hours and the following days would begin
            // at 1:00.
            EXPECT_EQ(days[i].date, c.from.date().addDays(i).startOfDay(QTimeZone("Europe/Berlin"))) << c.what;
            EXPECT_TRUE(days[i].events.isEmpty()) << c.what;
        }
    }
}

TEST_F(CalendarSourceTest, DaysGroupEventsOnTheDayTheyStart) {
    // The store's order is mixed on purpose of the check: "later" comes first but must be listed
    // last on its day, after the two events that start at 9:00.
    store().setEvents({
        timed("later", berlin(3, 3, 15), berlin(3, 3, 16)),
        timed("conference", berlin(3, 3, 9), berlin(3, 5, 17)),  // three days, listed on its first
        timed("early", berlin(3, 3, 9), berlin(3, 3, 10)),       // same start: keeps the store's order
        timed("before", berlin(3, 1, 22), berlin(3, 2, 11)),     // started before the span
        timed("last", berlin(3, 8, 23), berlin(3, 9, 1)),
    });
    const auto days = source.days(berlin(3, 2), berlin(3, 9));
    ASSERT_EQ(days.size(), 7);
    // "before" runs until 11:00 on 2 March and so overlaps the first day, but only the start
    // decides where an event goes.
    EXPECT_TRUE(days[0].events.isEmpty()) << "an event that started before the span belongs to no day";
    EXPECT_EQ(ids(days[1].events), (QStringList{"conference", "early", "later"}));
    EXPECT_TRUE(days[2].events.isEmpty());
    EXPECT_TRUE(days[3].events.isEmpty());
    // Index 6 is 8 March. The event starts there at 23:00 and is listed although it ends after the
    // span.
    EXPECT_EQ(ids(days[6].events), QStringList{"last"});
}

TEST_F(CalendarSourceTest, UpcomingIsTheRestOfTodayOrTheNextFour) {
    const QList<CalendarStoreEvent> later{
        timed("tue", berlin(3, 3, 9), berlin(3, 3, 10)), timed("wed", berlin(3, 4, 9), berlin(3, 4, 10)),
        timed("thu", berlin(3, 5, 9), berlin(3, 5, 10)), timed("fri", berlin(3, 6, 9), berlin(3, 6, 10)),
        timed("sat", berlin(3, 7, 9), berlin(3, 7, 10)), timed("far", berlin(3, 20, 9), berlin(3, 20, 10)),
    };
    CalendarStoreEvent allDay = timed("holiday", berlin(3, 2), berlin(3, 3));
    allDay.isAllDay = true;
    const QList<CalendarStoreEvent> today{
        timed("ended", berlin(3, 2, 8), berlin(3, 2, 9)),
        timed("overnight", berlin(3, 1, 16), berlin(3, 2, 12)),  // started yesterday, still running
        allDay,
        timed("lunch", berlin(3, 2, 12), berlin(3, 2, 13)),
        timed("a", berlin(3, 2, 14), berlin(3, 2, 15)),
        timed("b", berlin(3, 2, 15), berlin(3, 2, 16)),
        timed("c", berlin(3, 2, 16), berlin(3, 2, 17)),
        timed("late", berlin(3, 2, 23, 59), berlin(3, 3, 1)),
    };

    // The later days go into the store first, so the expected order can only come from sorting by
    // start. "overnight" leads because it began yesterday at 16:00; the all-day event follows with
    // its start at midnight. "ended" was over at 9:00, an hour before now, and drops out.
    store().setEvents(later + today);
    EXPECT_EQ(ids(source.upcoming()), (QStringList{"overnight", "holiday", "lunch", "a", "b", "c", "late"}))
        << "everything still to end today, without limit, and nothing of later days";

    // Five events lie within the fourteen days, so "sat" falls to the limit of four, while "far"
    // on 20 March is out of reach anyway.
    store().setEvents(later);
    EXPECT_EQ(ids(source.upcoming()), (QStringList{"tue", "wed", "thu", "fri"}))
        << "nothing left today: the first four of the next fourteen days";

    // The event starts at midnight on 17 March. Fourteen days from now end on 16 March at 10:00,
    // so it lies 14 hours past that.
    store().setEvents({timed("far", berlin(3, 17), berlin(3, 17, 1))});
    EXPECT_TRUE(source.upcoming().isEmpty()) << "fifteen days ahead is beyond the look-ahead";
}

TEST_F(CalendarSourceTest, ReadsNothingWithoutFullAccess) {
    store().setEvents({timed("x", berlin(3, 2, 12), berlin(3, 2, 13))});
    for (const auto status : {CalendarAuthorization::notDetermined, CalendarAuthorization::restricted,
                              CalendarAuthorization::denied, CalendarAuthorization::writeOnly}) {
        store().setStatus(status);
        // The counter is taken anew for each status. An empty result alone wouldn't tell a refusal
        // to read from a read whose events were thrown away.
        const int readsBefore = store().reads();
        EXPECT_TRUE(source.days(berlin(3, 2), berlin(3, 9)).isEmpty());
        EXPECT_TRUE(source.upcoming().isEmpty());
        EXPECT_TRUE(source.events(berlin(3, 9)).isEmpty());
        EXPECT_EQ(store().reads(), readsBefore) << "the store is not even asked";
    }
    EXPECT_TRUE(env.logMessages().isEmpty()) << "silently";
    store().setStatus(CalendarAuthorization::fullAccess);
    // Checked with full access on purpose: here the empty result comes from the absent end, not
    // from the status.
    EXPECT_TRUE(source.events(std::nullopt).isEmpty()) << "no end, no events";
}

TEST_F(CalendarSourceTest, AccessAnswersLaterAndLogsAFailedRequest) {
    const struct {
        SimCalendarStore::Answer answer;
        bool granted;
        QStringList log;
        CalendarAuthorization status;
    } cases[] = {
        {{SimCalendarStore::Answer::Kind::grant, {}}, true, {}, CalendarAuthorization::fullAccess},
        {{SimCalendarStore::Answer::Kind::deny, {}}, false, {}, CalendarAuthorization::denied},
        {{SimCalendarStore::Answer::Kind::error, "The calendar daemon is gone."},
         false,
         {"calendar: access request failed — The calendar daemon is gone."},
         CalendarAuthorization::notDetermined},
    };
    for (const auto& c : cases) {
        // Each case has its own store and source, so the request count starts at zero and no
        // earlier answer has changed the status.
        SimCalendarStore sim(env.clock());
        sim.setAnswer(c.answer);
        CalendarSource fresh(sim, env.clock());
        const qsizetype logged = env.logMessages().size();
        // Optional, so that "not answered yet" differs from an answer of false.
        std::optional<bool> answer;
        fresh.requestAccess([&answer](bool granted) { answer = granted; });
        EXPECT_FALSE(answer) << "never inside the call";
        // Advancing by zero runs what is already due without moving the time, which is how the
        // answer arrives.
        env.clock().advance(0);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.granted);
        // The log is shared by all cases, so only the lines added since this request are compared.
        // A refusal by the user logs nothing; only a failed request does.
        EXPECT_EQ(env.logMessages().mid(logged), c.log);
        EXPECT_EQ(sim.accessRequests(), 1);
        // A failed request reports false like a denial but leaves the status undecided, so the two
        // can be told apart afterwards.
        EXPECT_EQ(sim.authorizationStatus(), c.status);
    }
}

TEST_F(CalendarSourceTest, BuildsEventsWithTheirFallbacks) {
    CalendarStoreEvent bare = timed("x", berlin(3, 2, 12), berlin(3, 2, 13));
    bare.id.reset();
    bare.title.reset();
    CalendarStoreEvent empty = timed("y", berlin(3, 2, 14), berlin(3, 2, 15));
    // A title that is present but empty is not the same as no title: only the latter becomes
    // "Untitled".
    empty.title = QString();
    empty.calendarColor = QColor("#ff9500");
    empty.url = QUrl("https://zoom.us/j/9");
    store().setEvents({bare, empty});

    const auto events = source.upcoming();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].title, "Untitled");
    // 36 characters is a UUID written without braces; the next check makes sure that it parses as
    // one.
    EXPECT_EQ(events[0].id.size(), 36);
    EXPECT_FALSE(QUuid::fromString(events[0].id).isNull()) << events[0].id.toStdString();
    EXPECT_FALSE(events[0].tint);
    EXPECT_EQ(events[1].title, "") << "an empty title stays empty";
    EXPECT_EQ(events[1].tint, QColor("#ff9500"));
    EXPECT_EQ(events[1].join, QUrl("https://zoom.us/j/9"));
}

TEST_F(CalendarSourceTest, AnEventWithoutIdKeepsItsIdOnEveryRead) {
    CalendarStoreEvent standup = timed("standup", berlin(3, 2, 12), berlin(3, 2, 13));
    standup.id.reset();
    CalendarStoreEvent other = standup;
    other.calendarId = QStringLiteral("Home");
    // Two exact copies and one that differs only in its calendar: the id has to separate all three
    // without help from the store.
    store().setEvents({standup, standup, other});

    const auto first = source.upcoming();
    // Time moves on between the reads, so an id drawn from the clock, or a fresh one on each read,
    // would show.
    env.clock().advance(60);
    const auto second = source.upcoming();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(ids(first), ids(second));
    EXPECT_EQ(first, second) << "the same events read twice are equal";
    EXPECT_NE(first[0].id, first[1].id) << "identical copies are told apart by their rank";
    EXPECT_NE(first[0].id, first[2].id) << "another calendar, another id";
    EXPECT_EQ(source.days(berlin(3, 2), berlin(3, 3)).first().events, first) << "the grid sees the same ids";

    CalendarStoreEvent moved = standup;
    // Half an hour later with everything else equal, so the start must be part of what the id is
    // made from.
    moved.start = moved.start.addSecs(1800);
    store().setEvents({moved});
    EXPECT_NE(source.upcoming().first().id, first[0].id) << "a moved event is another event";
}

TEST_F(CalendarSourceTest, MeetingLinkPrefersTheUrlThenLocationThenNotes) {
    const struct {
        const char* what;
        std::optional<QUrl> url;
        QString location;
        QString notes;
        std::optional<QUrl> link;
    } cases[] = {
        {"a meeting URL", QUrl("https://zoom.us/j/1"), "https://meet.google.com/loc", "", QUrl("https://zoom.us/j/1")},
        {"a plain web page in the URL field gives way to the notes", QUrl("https://example.com/agenda"), "",
         "Join at https://teams.microsoft.com/l/meetup-join/abc",
         QUrl("https://teams.microsoft.com/l/meetup-join/abc")},
        {"the location wins over the notes", std::nullopt, "Room 4, https://meet.google.com/abc-defg-hij",
         "https://zoom.us/j/2", QUrl("https://meet.google.com/abc-defg-hij")},
        {"the first meeting link of the notes", std::nullopt, "Room 4",
         "Slides: https://example.com/s. Call: https://whereby.com/team or https://zoom.us/j/3",
         QUrl("https://whereby.com/team")},
        {"a bare address reads as http", std::nullopt, "", "dial zoom.us/j/4 now", QUrl("http://zoom.us/j/4")},
        {"any case", std::nullopt, "", "Join HTTPS://Us02Web.ZOOM.us/j/8", QUrl("https://us02web.zoom.us/j/8")},
        {"a look-alike before the real one", std::nullopt, "",
         "https://zoom.us.evil.example/j/1 https://user@evil.example/zoom.us https://zoom.us/j/9",
         QUrl("https://zoom.us/j/9")},
        {"no link", std::nullopt, "Room 4", "Bring snacks.", std::nullopt},
        {"another scheme in the URL field", QUrl("someapp://zoom.us/j/5"), "", "", std::nullopt},
        {"another scheme in the notes is skipped for the next link", std::nullopt, "",
         "someapp://zoom.us/j/6 or https://zoom.us/j/7", QUrl("https://zoom.us/j/7")},
    };
    for (const auto& c : cases) {
        CalendarStoreEvent e = timed("m", berlin(3, 2, 12), berlin(3, 2, 13));
        e.url = c.url;
        e.location = c.location;
        e.notes = c.notes;
        // Asks the function directly first, so a failure here points to the choice of link and one
        // below to what the source keeps between reads.
        EXPECT_EQ(CalendarSource::meetingLink(e), c.link) << c.what;
        // Read through the store, the link is kept per event: every case
        // reuses the id "m", so a link kept past a change of its texts shows.
        store().setEvents({e});
        // The first read has to notice that the texts of "m" have changed; the second must give
        // the same link again from unchanged texts.
        for (int read = 0; read < 2; ++read) {
            const auto days = source.days(berlin(3, 2), berlin(3, 3));
            ASSERT_EQ(days.size(), 1);
            ASSERT_EQ(days[0].events.size(), 1);
            EXPECT_EQ(days[0].events[0].join, c.link) << c.what << ", read " << read;
        }
    }
}

TEST_F(CalendarSourceTest, MeetingHostsAndTheirSubdomainsOnlyOverTheWeb) {
    // Pins the length of the list, so a host added or removed has to be counted here too.
    EXPECT_EQ(CalendarSource::meetingHosts.size(), 14);
    // Every host must match both by itself over https and with a subdomain over http.
    for (const auto host : CalendarSource::meetingHosts) {
        EXPECT_TRUE(CalendarSource::isMeeting(QUrl("https://" + QString(host) + "/x"))) << host.data();
        EXPECT_TRUE(CalendarSource::isMeeting(QUrl("http://us02web." + QString(host) + "/x"))) << host.data();
    }
    // The host must equal a listed one or end with a dot and a listed one: "a.b.zoom.us" matches,
    // "evilzoom.us" doesn't. What stands before an @ is user information and not the host, and a
    // scheme other than http or https is refused even when the host fits.
    const struct {
        const char* url;
        bool meeting;
    } cases[] = {
        {"https://ZOOM.US/j/1", true},
        {"https://acme.webex.com/meet/bo", true},
        {"https://a.b.zoom.us/j/1", true},
        {"https://evilzoom.us/j/1", false},           // ends with the letters, not after a dot
        {"https://zoom.us.evil.example/j/1", false},  // a look-alike in front
        {"https://zoom.us@evil.example/j/1", false},  // the host is after the @
        {"https://meet.google.com.evil.example/x", false},
        {"https://google.com/meet", false},
        {"someapp://zoom.us/j/1", false},
        {"zoommtg://zoom.us/join?confno=1", false},
        {"ftp://zoom.us/j/1", false},
        {"javascript://zoom.us/%0Aalert(1)", false},
        {"file:///zoom.us", false},
        {"mailto:someone@zoom.us", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CalendarSource::isMeeting(QUrl(c.url)), c.meeting) << c.url;
}
