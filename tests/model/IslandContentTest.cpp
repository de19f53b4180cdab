/*
 * Checks three answers a content value gives without being painted: its size for a given notch and
 * number of tabs, the key that names its layout, and equality. Small builders make tracks, days,
 * clips and files; a few go through the readers of settings and of the notification store, so that
 * defaults and unknown values are covered as well. Sizes are compared exactly, so most text widths
 * come from a fixed measurer, which is passed to no call and has to be alive when a pill is
 * measured. The last test ties the kinds to their order and names.
 */
#include "base/SettingsKeys.h"
#include "calendar/CalendarScopes.h"
#include "model/IslandContent.h"
#include "platform/stores/NotificationDatabase.h"
#include "support/FixedTextMeasurer.h"
#include "support/TestHost.h"
#include "widgets/timer/TimerSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

// Sizes read as "w × h" in failures.
void PrintTo(const QSizeF& size, std::ostream* out) { *out << size.width() << " × " << size.height(); }

namespace {

// The notched screen of these tests: a 200-point notch, 38 points high.
const NotchGeometry kNotched{200, 38, true};
// A screen without a notch.
const NotchGeometry kPlain{150, 0, false};

// Tab counts tried on every row; 7 is every tab offered at once.
const int kTabCounts[] = {0, 1, 2, 4, 7};

NowPlaying track(QString title = "Song", QString artist = "Band", bool playing = true) {
    NowPlaying t;
    t.trackID = "spotify:track:1";
    t.title = std::move(title);
    t.artist = std::move(artist);
    t.duration = 200;
    t.isPlaying = playing;
    return t;
}

// The join link changes the layout: beside the 200-point notch the event card is 600 wide with it
// and 530 without.
AgendaEvent meeting(const QString& id, bool withLink = false) {
    AgendaEvent e;
    e.id = id;
    e.title = "Standup " + id;
    e.start = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    e.end = e.start.addSecs(900);
    if (withLink) e.join = QUrl("https://meet.example.com/abc");
    return e;
}

// A day without events can still be selected; its view is then 86 high beside the notch, against
// 126 with three events.
AgendaDay day(QDate date, int events = 0) {
    AgendaDay d{QDateTime(date, QTime(0, 0)), {}};
    for (int i = 0; i < events; ++i) d.events.append(meeting(QString::number(i)));
    return d;
}

QList<AgendaDay> august2026() {  // starts on a Saturday: 6 rows
    QList<AgendaDay> days;
    // Six rows hold whichever day the week starts on, Monday or Sunday: 5 or 6 blank cells and 31
    // days make 36 or 37, more than the 35 of five rows.
    for (int i = 0; i < 31; ++i) days.append(day(QDate(2026, 8, 1).addDays(i)));
    return days;
}

// The item type has to be named at each call, as in items<ClipItem>: a lambda is not a
// std::function, so the compiler cannot deduce T from it. A count of 0 gives an empty list.
template <class T>
QList<T> items(int n, const std::function<T(int)>& make) {
    QList<T> list;
    for (int i = 0; i < n; ++i) list.append(make(i));
    return list;
}

QList<ClipItem> clips(int n) {
    // Random ids make two calls give unequal lists, which does not matter for sizes, since those
    // depend on how many clips there are.
    return items<ClipItem>(n, [](int i) { return ClipItem{QUuid::createUuid(), QString("clip %1").arg(i), {}}; });
}
QList<IslandNotification> notes(int n) {
    // Ids follow from the index, so two calls give equal lists; the equality test relies on this.
    return items<IslandNotification>(
        n, [](int i) { return IslandNotification{QString::number(i), "b", "App", "t", "", {}}; });
}
QList<ShelfItem> files(int n) {
    return items<ShelfItem>(n, [](int i) {
        // Fresh ids make two shelves unequal although their files are the same, and the equality
        // test relies on that too.
        return ShelfItem{QUuid::createUuid(), QUrl::fromLocalFile(QString("/tmp/f%1").arg(i))};
    });
}
QList<AgendaEvent> events(int n) {
    return items<AgendaEvent>(n, [](int i) { return meeting(QString::number(i)); });
}

Lyrics syncedLyrics() { return Lyrics::make({LyricLine{1, "la", 0, {}}}, true, "test"); }

// What the readers of the settings and of Notification Centre's database
// hand the model, each in a world of its own.
bool notificationStoreReadable(bool withDatabase) {
    TestHost env;
    if (withDatabase) {
        // Opening a file for writing creates the file but not its folders, so these come first.
        QDir().mkpath(QFileInfo(env.host().notificationDatabase().path()).path());
        QFile file(env.host().notificationDatabase().path());
        // Opening is enough: it leaves an empty file, and the store then counts as readable. The
        // file object ends with the block, so it is closed before the question is asked below.
        file.open(QIODevice::WriteOnly);
    }
    return env.host().notificationDatabase().isReadable();
}
CalendarScope scope(const char* stored) {
    TestHost env;
    // Going through storage lets a test feed in text that names no scope: "decade" comes back as a
    // scope whose key is calendar-week.
    Settings::calendarScope.write(env.defaults(), QString(stored));
    return CalendarScopes::stored(env.defaults());
}
int presets(QVariantList list) {
    TestHost env;
    Settings::timerPresets.write(env.defaults(), list);
    // The timer content takes the number of presets, so the values themselves are dropped here. An
    // empty list comes back as the 7 defaults.
    return int(TimerSettings::presets(env.defaults()).size());
}

struct SizeRow {
    const char* what;
    // Built once per row and then asked for ten sizes, one for each tab count on both kinds of
    // screen.
    IslandContent content;
    // On the notched screen: the width for each of kTabCounts, and the height.
    double notchedWidths[5];
    // One number for all tab counts: tabs can widen a content but do not make it taller.
    double notchedHeight;
    // On the screen without a notch (any tab count).
    QSizeF plain;
};

// A row whose width does not change with the tab count.
#define SAME(w) \
    { w, w, w, w, w }

}  // namespace

// Widths are the content's own width plus the notch's: battery is 300 + 200 = 500, and 300 + 150 =
// 450 on the plain screen. The pill is the exception: without a notch it follows its text. Beside
// a notch the tabs then set a floor. A month's 130 + 200 = 330 stands for no tab or one, two tabs
// raise it to 344, four to 448 and seven to 604. Tab contents of 620 and more are above every
// floor tried and stay as they are.
TEST(IslandContentSize, EveryRowOnBothKindsOfScreenForEveryTabCount) {
    // A running timer has a layout of its own, 480 wide and 90 high beside the notch with few
    // tabs, against 564 and 162 for the setter with the default presets.
    const IslandTimer running{QDateTime(QDate(2026, 3, 2), QTime(9, 5)), 300, std::nullopt, false};
    // Heights add the notch's 38 points to the body: a level is 44 + 38 = 82. Lists grow by a
    // fixed step up to four entries and then stop: beside the notch three clips take 64 + 26 × 3 =
    // 142, and six take 168, the height of four. A seventh preset widens the setter by 48, from
    // 516 to 564, and an eighth adds nothing. The eight equal presets also show that repeats are
    // kept; a single preset would give 500.
    const SizeRow rows[] = {
        // Not tab contents: tabs never widen them; no notch adds no tab row.
        {"face scanning", IslandContent::face(IslandPhase::scanning("Looking", "")), SAME(272), 146, {222, 108}},
        {"face recognized", IslandContent::face(IslandPhase::recognized("Hi")), SAME(272), 146, {222, 108}},
        {"face failed", IslandContent::face(IslandPhase::failed("No", "again")), SAME(272), 146, {222, 108}},
        {"face touchID", IslandContent::face(IslandPhase::touchID("Touch")), SAME(272), 146, {222, 108}},
        {"face enrolling", IslandContent::face(IslandPhase::enrolling(0.4, "Turn")), SAME(380), 234, {330, 196}},
        {"pill (short texts)", IslandContent::pill(track()), SAME(304), 38, {169, 32}},
        {"battery", IslandContent::battery({"Buds", 80, 70, 50}), SAME(500), 94, {450, 56}},
        {"level", IslandContent::level({}), SAME(430), 82, {380, 44}},
        {"event with a join link", IslandContent::event(meeting("m", true)), SAME(600), 94, {550, 56}},
        {"event without a join link", IslandContent::event(meeting("m")), SAME(530), 94, {480, 56}},
        {"power", IslandContent::power({0.5, true, true, 40}), SAME(510), 94, {460, 56}},
        {"dropping", IslandContent::dropping(3), SAME(440), 146, {390, 108}},
        {"idle", IslandContent::idle(), SAME(200), 38, {150, 32}},
        // Tab contents: beside a notch at least W + 52 × t + 40 wide from two
        // tabs on (344, 448 and 604 for 2, 4 and 7 tabs); 26 more without one.
        {"expanded with lyrics", IslandContent::expanded(track(), syncedLyrics(), true), SAME(670), 220, {620, 218}},
        {"expanded with details",
         IslandContent::expanded(track(), std::nullopt, false),
         {592, 592, 592, 592, 604},
         168,
         {542, 156}},
        {"agenda, empty", IslandContent::agenda({}), SAME(620), 89, {570, 77}},
        {"agenda, 2 events", IslandContent::agenda(events(2)), SAME(620), 110, {570, 98}},
        {"agenda, 5 events (4 shown)", IslandContent::agenda(events(5)), SAME(620), 152, {570, 140}},
        {"timer setter, the 7 default presets",
         IslandContent::timer(std::nullopt, presets({})),
         {564, 564, 564, 564, 604},
         162,
         {514, 150}},
        {"timer setter, 1 preset: at least 300",
         IslandContent::timer(std::nullopt, presets({5})),
         {500, 500, 500, 500, 604},
         162,
         {450, 150}},
        {"timer setter, 6 presets",
         IslandContent::timer(std::nullopt, presets({1, 2, 3, 5, 10, 15})),
         {516, 516, 516, 516, 604},
         162,
         {466, 150}},
        {"timer setter, 8 presets: 7 in a row",
         IslandContent::timer(std::nullopt, presets({5, 5, 5, 5, 5, 5, 5, 5})),
         {564, 564, 564, 564, 604},
         162,
         {514, 150}},
        {"timer running", IslandContent::timer(running), {480, 480, 480, 480, 604}, 90, {430, 78}},
        {"clipboard, empty", IslandContent::clipboard({}), SAME(620), 90, {570, 78}},
        {"clipboard, 3 items", IslandContent::clipboard(clips(3)), SAME(620), 142, {570, 130}},
        {"clipboard, 6 items (4 shown)", IslandContent::clipboard(clips(6)), SAME(620), 168, {570, 156}},
        {"notifications, 1", IslandContent::notifications(notes(1)), SAME(640), 86, {590, 74}},
        {"notifications, 5 (4 shown)", IslandContent::notifications(notes(5)), SAME(640), 164, {590, 152}},
        {"notifications, none, store unreadable",
         IslandContent::notifications({}, notificationStoreReadable(false)),
         SAME(640),
         82,
         {590, 70}},
        {"notifications, none, store readable",
         IslandContent::notifications({}, notificationStoreReadable(true)),
         SAME(640),
         64,
         {590, 52}},
        {"calendar, a selected day without events",
         IslandContent::calendarGrid(august2026(), day(QDate(2026, 8, 3))),
         {600, 600, 600, 600, 604},
         86,
         {550, 74}},
        {"calendar, a selected day of 3 events",
         IslandContent::calendarGrid(august2026(), day(QDate(2026, 8, 3), 3), scope("month")),
         {600, 600, 600, 600, 604},
         126,
         {550, 114}},
        {"calendar week",
         IslandContent::calendarGrid({day(QDate(2026, 8, 3))}, std::nullopt),
         SAME(670),
         111,
         {620, 99}},
        {"calendar month of 6 rows",
         IslandContent::calendarGrid(august2026(), std::nullopt, scope("month")),
         {330, 330, 344, 448, 604},
         192,
         {280, 180}},
        {"calendar month without days",
         IslandContent::calendarGrid({}, std::nullopt, scope("month")),
         {330, 330, 344, 448, 604},
         78,
         {280, 66}},
        {"calendar year",
         IslandContent::calendarGrid(august2026(), std::nullopt, scope("year")),
         {500, 500, 500, 500, 604},
         141,
         {450, 129}},
        {"shelf, empty", IslandContent::shelf({}), {490, 490, 490, 490, 604}, 94, {440, 82}},
        {"shelf, 2 files", IslandContent::shelf(files(2)), {490, 490, 490, 490, 604}, 138, {440, 126}},
        {"shelf, 4 files", IslandContent::shelf(files(4)), {528, 528, 528, 528, 604}, 138, {478, 126}},
        {"shelf, 9 files (4 counted)", IslandContent::shelf(files(9)), {528, 528, 528, 528, 604}, 138, {478, 126}},
        {"mirror", IslandContent::mirror(), {440, 440, 440, 448, 604}, 194, {390, 182}},
    };
    for (const auto& row : rows) {
        TestHost env;
        // Has to exist before size() is called, because the pill's width without a notch depends
        // on measured text.
        FixedTextMeasurer fonts;
        // The index pairs a tab count with its expected width. Without a notch one size has to
        // hold for each of the counts, seven tabs included.
        for (int i = 0; i < 5; ++i) {
            const int tabs = kTabCounts[i];
            EXPECT_EQ(row.content.size(kNotched, tabs), QSizeF(row.notchedWidths[i], row.notchedHeight))
                << row.what << ", notched, " << tabs << " tabs";
            EXPECT_EQ(row.content.size(kPlain, tabs), row.plain) << row.what << ", no notch, " << tabs << " tabs";
        }
    }
}

// Idle is as wide and as high as the notch, but at least 32 high: a 24-point notch gives 32. A
// level adds its 44 points to the true notch height, not to the raised one, so the same notch
// gives 44 + 24 = 68.
TEST(IslandContentSize, TheNotchsHeightAndTheIdleMinimum) {
    TestHost env;
    const struct {
        NotchGeometry notch;
        QSizeF idle;
        QSizeF level;
    } cases[] = {
        {{200, 38, true}, {200, 38}, {430, 82}},
        {{200, 24, true}, {200, 32}, {430, 68}},
        {{185, 32, true}, {185, 32}, {415, 76}},
        {{150, 0, false}, {150, 32}, {380, 44}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IslandContent::idle().size(c.notch, 4), c.idle) << c.notch.topReserve;
        EXPECT_EQ(IslandContent::level({}).size(c.notch, 4), c.level) << c.notch.topReserve;
    }
    // The lyrics card's body is 182 high here, and the notch adds its own height to it: 214 for a
    // 32-point notch.
    EXPECT_EQ(IslandContent::expanded(track(), syncedLyrics(), true).size({200, 32, true}, 0).height(), 182 + 32);
}

TEST(IslandContentSize, PillWithoutANotchFollowsItsWiderText) {
    TestHost env;
    FixedTextMeasurer fonts;
    // 64 is the widest text that still fits the smallest pill and 414 the narrowest that gives the
    // largest; the fractional widths next to them test the rounding at both limits.
    fonts.setWidth("t64", 64);
    fonts.setWidth("t64.2", 64.2);
    fonts.setWidth("t100.2", 100.2);
    fonts.setWidth("t414", 414);
    fonts.setWidth("t414.5", 414.5);
    fonts.setWidth("t500", 500);
    const struct {
        const char* title;
        const char* artist;
        double width;
        const char* key;
    } cases[] = {
        {"", "", 169, "pill-6"},
        {"t64", "", 169, "pill-70"},
        {"t64.2", "", 170, "pill-71"},  // raised to the next whole point
        {"t100.2", "", 206, "pill-107"},
        {"", "t100.2", 206, "pill-107"},  // the artist when it is the wider
        {"t64", "t100.2", 206, "pill-107"},
        {"t414", "", 519, "pill-420"},
        {"t414.5", "", 519, "pill-421"},
        {"t500", "t64", 519, "pill-506"},
    };
    for (const auto& c : cases) {
        const auto pill = IslandContent::pill(track(c.title, c.artist));
        EXPECT_EQ(pill.size(kPlain, 0), QSizeF(c.width, 32)) << c.title << " / " << c.artist;
        EXPECT_EQ(pill.layoutKey(), c.key) << c.title << " / " << c.artist;
        EXPECT_EQ(pill.size(kNotched, 4), QSizeF(304, 38)) << "beside a notch the texts do not count";
    }
}

TEST(IslandContentSize, PillMeasuresTitleAndArtistInTheirFonts) {
    TestHost env;
    FixedTextMeasurer fonts;
    IslandContent::pill(track("Title", "Artist")).size(kPlain, 0);
    // Each text is measured once for one size. This asserts where others expect, because the calls
    // are indexed next.
    ASSERT_EQ(fonts.calls().size(), 2);
    // Which text is measured first is left open, so the calls are told apart by their text.
    const auto title = fonts.calls()[0].text == "Title" ? fonts.calls()[0] : fonts.calls()[1];
    const auto artist = fonts.calls()[0].text == "Title" ? fonts.calls()[1] : fonts.calls()[0];
    EXPECT_EQ(title.text, "Title");
    EXPECT_EQ(title.pointSize, 11);
    EXPECT_EQ(title.weight, int(QFont::DemiBold));
    EXPECT_EQ(artist.text, "Artist");
    EXPECT_EQ(artist.pointSize, 9.5);
    EXPECT_EQ(artist.weight, int(QFont::Normal));
}

// No fixed measurer is set here, so the fonts in use decide. The texts are extreme enough for the
// limits to answer with ordinary fonts: one letter stays under 64 points and 300 wide letters pass
// 414.
TEST(IslandContentSize, ProgramFontsGiveAUsablePill) {
    TestHost env;
    const auto shortPill = IslandContent::pill(track("A", "B")).size(kPlain, 0);
    const auto longPill = IslandContent::pill(track(QString(300, 'W'), "B")).size(kPlain, 0);
    EXPECT_EQ(shortPill, QSizeF(169, 32));
    EXPECT_EQ(longPill, QSizeF(519, 32));
}

// A selected day wins over the scope, even over year, and an unknown scope reads as week. The
// expanded card goes by its flag and not by the lyrics it carries: with lyrics but the flag off it
// is expanded-details. A timer has one key whether it is set or not, although the two sizes
// differ.
TEST(IslandContentLayoutKey, NamesEachLayout) {
    TestHost env;
    FixedTextMeasurer fonts;
    const struct {
        IslandContent content;
        QString key;
    } cases[] = {
        {IslandContent::expanded(track(), syncedLyrics(), true), "expanded-lyrics"},
        {IslandContent::expanded(track(), syncedLyrics(), false), "expanded-details"},
        {IslandContent::calendarGrid({}, day(QDate(2026, 8, 3))), "calendar-day"},
        {IslandContent::calendarGrid({}, day(QDate(2026, 8, 3)), scope("year")), "calendar-day"},
        {IslandContent::calendarGrid({}, std::nullopt), "calendar-week"},
        {IslandContent::calendarGrid({}, std::nullopt, scope("month")), "calendar-month"},
        {IslandContent::calendarGrid({}, std::nullopt, scope("year")), "calendar-year"},
        {IslandContent::calendarGrid({}, std::nullopt, scope("decade")), "calendar-week"},
        {IslandContent::battery({}), "battery"},
        {IslandContent::level({}), "level"},
        {IslandContent::agenda(events(2)), "agenda"},
        {IslandContent::event(meeting("m")), "event"},
        {IslandContent::timer(std::nullopt), "timer"},
        {IslandContent::timer(IslandTimer{}), "timer"},
        {IslandContent::clipboard(clips(2)), "clipboard"},
        {IslandContent::notifications({}), "notifications"},
        {IslandContent::power({}), "power"},
        {IslandContent::shelf(files(1)), "shelf"},
        {IslandContent::dropping(2), "dropping"},
        {IslandContent::idle(), "idle"},
        {IslandContent::mirror(), "mirror"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.content.layoutKey(), c.key) << c.key.toStdString();
}

TEST(IslandContentLayoutKey, AnyChangeOfPhaseGivesANewKey) {
    TestHost env;
    // Several neighbours differ in a single thing: the second text, one character of the first,
    // progress by 0.05, or the kind with the same "Hello". Each difference has to reach the key,
    // or two different faces would pass for one layout.
    const IslandContent faces[] = {
        IslandContent::face(IslandPhase::scanning("Looking", "hold still")),
        IslandContent::face(IslandPhase::scanning("Looking", "closer")),
        IslandContent::face(IslandPhase::scanning("Looking…", "closer")),
        IslandContent::face(IslandPhase::enrolling(0.5, "Turn")),
        IslandContent::face(IslandPhase::enrolling(0.55, "Turn")),
        IslandContent::face(IslandPhase::enrolling(0.55, "Turn left")),
        IslandContent::face(IslandPhase::recognized("Hello")),
        IslandContent::face(IslandPhase::touchID("Hello")),
        IslandContent::face(IslandPhase::failed("Hello", "")),
        IslandContent::face(IslandPhase::failed("Hello", "again")),
    };
    QSet<QString> keys;
    for (const auto& face : faces) {
        EXPECT_TRUE(face.layoutKey().startsWith("face-")) << face.layoutKey().toStdString();
        keys.insert(face.layoutKey());
    }
    // A set drops duplicates, so two faces sharing a key would leave it smaller than the list.
    EXPECT_EQ(keys.size(), qsizetype(std::size(faces)));
    // The reverse also holds: the same phase built again gives the same key, so the key comes from
    // the phase's values and not from the instance.
    EXPECT_EQ(IslandContent::face(IslandPhase::enrolling(0.5, "Turn")).layoutKey(), faces[3].layoutKey());
}

TEST(IslandContentLayoutKey, PillKeyFollowsTheMeasuredWidthNotTheTrack) {
    TestHost env;
    FixedTextMeasurer fonts;
    NowPlaying a = track("Alpha", "Band");
    NowPlaying b = track("Omega", "Crew");  // same lengths, so the same widths
    // A different id makes this another track, which must not show in the key, since the measured
    // width is all that enters it.
    b.trackID = "spotify:track:2";
    // Eight letters against five. The key shows the difference even where both pills would have
    // the smallest size, because the limits are not applied to it.
    NowPlaying c = track("Alphabet", "Band");
    EXPECT_EQ(IslandContent::pill(a).layoutKey(), IslandContent::pill(b).layoutKey());
    EXPECT_NE(IslandContent::pill(a).layoutKey(), IslandContent::pill(c).layoutKey());
}

TEST(IslandContent, EqualityComparesCaseAndEveryField) {
    TestHost env;
    const QUuid id = QUuid::createUuid();
    // ClipItem's own == looks at the id alone. If contents relied on it, a clip whose text changed
    // under the same id would count as unchanged, so contents have to compare the text as well.
    const ClipItem clip{id, "one", QDateTime(QDate(2026, 1, 1), QTime(8, 0))};
    ClipItem sameIdOtherText = clip;
    sameIdOtherText.text = "two";
    // Confirms that premise; without it the next expectation would not show that contents compare
    // more than the items do.
    ASSERT_TRUE(clip == sameIdOtherText) << "clipboard items alone are equal by id";
    EXPECT_NE(IslandContent::clipboard({clip}), IslandContent::clipboard({sameIdOtherText}));
    EXPECT_EQ(IslandContent::clipboard({clip}), IslandContent::clipboard({clip}));

    NowPlaying moved = track();
    // A new position alone makes the pill a different content, although its texts and so its
    // layout key stay the same.
    moved.position = 12;
    const auto day3 = day(QDate(2026, 8, 3));
    // The kind counts as well as the data: an empty agenda and an empty clipboard differ. Equality
    // is also finer than the layout key: with the flag off, cards with and without lyrics share
    // expanded-details and are still unequal.
    const struct {
        IslandContent a;
        IslandContent b;
        bool equal;
    } cases[] = {
        {IslandContent::idle(), IslandContent::idle(), true},
        {IslandContent::idle(), IslandContent::mirror(), false},
        {IslandContent::agenda({}), IslandContent::clipboard({}), false},
        {IslandContent::pill(track()), IslandContent::pill(track()), true},
        {IslandContent::pill(track()), IslandContent::pill(moved), false},
        {IslandContent::pill(track()), IslandContent::expanded(track(), std::nullopt, false), false},
        {IslandContent::expanded(track(), syncedLyrics(), true),
         IslandContent::expanded(track(), syncedLyrics(), false), false},
        {IslandContent::expanded(track(), syncedLyrics(), false), IslandContent::expanded(track(), std::nullopt, false),
         false},
        {IslandContent::dropping(2), IslandContent::dropping(2), true},
        {IslandContent::dropping(2), IslandContent::dropping(3), false},
        {IslandContent::calendarGrid({day3}, std::nullopt), IslandContent::calendarGrid({day3}, day3), false},
        {IslandContent::timer(std::nullopt), IslandContent::timer(IslandTimer{}), false},
        {IslandContent::face(IslandPhase::scanning("a", "b")), IslandContent::face(IslandPhase::scanning("a", "c")),
         false},
        {IslandContent::event(meeting("m")), IslandContent::event(meeting("m", true)), false},
        {IslandContent::battery({"Buds", 80, 70, 50}), IslandContent::battery({"Buds", 80, 70, 51}), false},
        {IslandContent::notifications(notes(2)), IslandContent::notifications(notes(2)), true},
        {IslandContent::shelf(files(1)), IslandContent::shelf(files(1)), false},  // new ids
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.name().toStdString() << " vs " << c.b.name().toStdString();
        // Checked in both directions, as the answer must not depend on which side a content
        // stands.
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(IslandContent, CasesInDeclarationOrderWithTheirNames) {
    // Listed in the order of the enum, because the position of each name is cast to a Kind below.
    const QStringList names{"face",  "pill",     "expanded",  "battery",       "level",        "agenda",
                            "event", "timer",    "clipboard", "notifications", "calendarGrid", "power",
                            "shelf", "dropping", "idle",      "mirror"};
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(IslandContent::name(IslandContent::Kind(i)), names[i]);
    // A payload added without a name here makes the counts differ; the loop alone would not
    // notice, as it stops at the last listed name.
    EXPECT_EQ(std::variant_size_v<IslandContent::Payload>, std::size_t(names.size()));
    // A content made without arguments is idle, not face, the first kind in the list.
    EXPECT_EQ(IslandContent().kind(), IslandContent::Kind::idle);
    EXPECT_EQ(IslandContent::mirror().kind(), IslandContent::Kind::mirror);
}
