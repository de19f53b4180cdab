#include "base/SettingsKeys.h"
#include "platform/sound/Sounds.h"
#include "settings/SettingsView.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Pane.h"
#include "settings/kit/PopUp.h"
#include "settings/kit/Row.h"
#include "settings/kit/Switch.h"
#include "settings/panes/CalendarPane.h"
#include "settings/panes/PresetCircle.h"
#include "support/ImageChecks.h"
#include "support/TestSettings.h"
#include "widgets/timer/TimerSettings.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using SettingsKit::Heading;
using SettingsKit::PopUp;
using SettingsKit::Row;
using SettingsKit::Switch;

namespace {

// The settings view showing the Calendar & Timer section, with hooks the test fills.
struct Shown : ShownSection {
    Shown() : ShownSection(SettingsSection::calendar) {}
    PresetCircle* circle(double minutes) const {
        return control<PresetCircle>(QStringLiteral("calendar.preset.%1").arg(minutes));
    }
    // The lengths whose circles are on.
    QList<double> on() const {
        QList<double> shown;
        for (const double minutes : TimerSettings::choices())
            if (circle(minutes)->isChecked()) shown.append(minutes);
        return shown;
    }
    QVariant storedPresets() { return env.defaults().object(Settings::timerPresets.text()); }
};

QVariantList stored(const QList<double>& minutes) {
    QVariantList list;
    for (const double m : minutes) list.append(m);
    return list;
}

}  // namespace

TEST(CalendarPane, ShowsItsHeadingsRowsAndLengthsInOrder) {
    Shown s;
    ASSERT_NE(qobject_cast<CalendarPane*>(s.view.pane()), nullptr);
    QStringList shown;
    const QLayout* rows = s.view.pane()->content()->layout();
    for (int i = 0; i < rows->count(); ++i) {
        const QWidget* widget = rows->itemAt(i)->widget();
        if (const auto* heading = qobject_cast<const Heading*>(widget))
            shown.append(heading->text());
        else if (const auto* row = qobject_cast<const Row*>(widget))
            shown.append(row->titleLabel()->text() + " | " + row->control()->objectName() + " | " +
                         (row->noteLabel() ? row->noteLabel()->text() : "-"));
        else if (widget && widget->findChild<PresetCircle*>())
            shown.append(widget->findChildren<QLabel*>().first()->text() + " | " +
                         widget->findChildren<QLabel*>().last()->text());
    }
    EXPECT_EQ(shown,
              (QStringList{
                  "CALENDAR",
                  "Calendar | calendar.showCalendar | " + CalendarPane::kNoAccessNote,
                  "Calendar accounts | calendar.addAccount | Reads every calendar on this Mac. Add Outlook/Teams "
                  "(Microsoft Exchange), Google or iCloud in Internet Accounts and their events show here. Zoom, "
                  "Teams, Meet, Webex and FaceTime links get a Join button that opens the call in its own app.",
                  "TIMER",
                  "Lengths in the notch | Click a circle to show or hide it. Up to seven sit in a row; more add a "
                  "second row.",
                  "When the timer ends | calendar.sound | -",
                  "Keep ringing until dismissed | calendar.repeats | Off rings once. On repeats the sound until you "
                  "close the timer, or for 20 seconds.",
              }));
    EXPECT_EQ(s.control<QPushButton>("calendar.addAccount")->text(), "Add Account…");
}

// The switch asks the hook on the main thread and reads "showCalendar"
// again once the hook answers and the state is refreshed: a refusal shows it
// off with the note asking for permission, a grant on with the other note.
TEST(CalendarPane, TheCalendarSwitchAsksTheHookAndFollowsTheAnswer) {
    for (const bool granted : {false, true}) {
        Shown s;
        Switch* control = s.control<Switch>("calendar.showCalendar");
        const QLabel* note = s.control<QLabel>("calendar.showCalendar.note");
        EXPECT_FALSE(control->isChecked());
        std::function<void(bool)> answer;
        QList<bool> asked;
        s.actions.setCalendar = [&](bool on, std::function<void(bool)> done) {
            asked.append(on);
            answer = std::move(done);
        };
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_TRUE(asked.isEmpty()) << "the hook runs in a task of its own";
        s.env.clock().runPending();
        ASSERT_EQ(asked, QList<bool>{true});

        // The user answers the access request.
        s.env.host().calendarStore().setStatus(granted ? CalendarAuthorization::fullAccess
                                                       : CalendarAuthorization::denied);
        if (granted) Settings::showCalendar.write(s.env.defaults(), true);
        answer(granted);
        EXPECT_EQ(control->isChecked(), granted);
        EXPECT_EQ(note->text(), granted ? CalendarPane::kAccessNote : CalendarPane::kNoAccessNote);
    }
}

TEST(CalendarPane, AddAccountOpensInternetAccounts) {
    Shown s;
    QTest::mouseClick(s.control<QPushButton>("calendar.addAccount"), Qt::LeftButton);
    EXPECT_EQ(s.env.host().workspace().opened(),
              QList<QUrl>{QUrl("x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension")});
}

// A click on a length's circle, from the stored presets to the stored list:
// a length shown is hidden, every entry of it, unless it is the only length
// shown; one not shown is added; the list is stored sorted, each length once.
TEST(CalendarPane, AClickOnACircleShowsOrHidesItsLength) {
    const struct {
        const char* what;
        QVariant before;
        double clicked;
        QList<double> after;
    } cases[] = {
        {"unset, a length added", {}, 2, {1, 2, 3, 5, 10, 15, 30, 60}},
        {"unset, a length hidden", {}, 60, {1, 3, 5, 10, 15, 30}},
        {"the last length stays", stored({60}), 60, {60}},
        {"the last length stored twice stays", stored({60, 60}), 60, {60}},
        {"a length stored twice goes at once", stored({5, 5, 60}), 5, {60}},
        {"a length added in its place", stored({30, 120}), 90, {30, 90, 120}},
    };
    for (const auto& c : cases) {
        Shown s;
        if (c.before.isValid()) s.env.defaults().set(Settings::timerPresets.text(), c.before);
        s.state.announce();
        s.circle(c.clicked)->click();
        EXPECT_EQ(s.storedPresets(), stored(c.after)) << c.what;
        EXPECT_EQ(s.on(), c.after) << c.what << ": the circles show the stored list";
    }
}

// With no presets stored the seven default lengths are filled with the
// accent colour and the other six are faint; each circle writes its length
// as the timer card does, the number over the unit, and takes clicks only
// inside the circle.
TEST(CalendarPane, TheCirclesShowTheDefaultLengthsAndTheirLabels) {
    Shown s;
    const QList<double> defaults{1, 3, 5, 10, 15, 30, 60};
    EXPECT_EQ(s.on(), defaults);
    const QColor accent = s.view.palette().color(QPalette::Highlight);
    for (const double minutes : TimerSettings::choices()) {
        PresetCircle* circle = s.circle(minutes);
        EXPECT_EQ(circle->size(), QSize(32, 32));
        // Inside the circle, above the text.
        const QColor fill = ImageChecks::at(circle->grab().toImage(), 16, 2);
        EXPECT_EQ(ImageChecks::near(fill, accent, 8), defaults.contains(minutes))
            << minutes << " " << fill.name().toStdString();
    }

    const struct {
        double minutes;
        const char* number;
        const char* unit;
    } labels[] = {{60, "1", "hr"}, {90, "90", "min"}, {120, "2", "hr"}, {1, "1", "min"}};
    for (const auto& l : labels) {
        const PresetCircle* circle = s.circle(l.minutes);
        EXPECT_EQ(circle->number(), l.number);
        EXPECT_EQ(circle->unit(), l.unit);
        EXPECT_DOUBLE_EQ(circle->unitRect().top(), circle->numberRect().bottom() - 1) << "overlapping by a point";
        EXPECT_NEAR(circle->numberRect().top(), 32 - circle->unitRect().bottom(), 0.01) << "centred";
    }

    // Two rows: 1 to 20 minutes, then 25 to 120, the circles 6 points apart.
    EXPECT_EQ(s.circle(1)->y(), s.circle(20)->y());
    EXPECT_GT(s.circle(25)->y(), s.circle(20)->y());
    EXPECT_EQ(s.circle(25)->y(), s.circle(120)->y());
    EXPECT_EQ(s.circle(2)->x() - s.circle(1)->geometry().right(), 6 + 1);
    EXPECT_EQ(s.circle(25)->x(), s.circle(1)->x());

    QTest::mouseClick(s.circle(20), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(s.storedPresets().isValid()) << "a click in the corner misses the circle";
    QTest::mouseClick(s.circle(20), Qt::LeftButton);
    EXPECT_TRUE(s.circle(20)->isChecked());
}

// The pop-up offers no sound, then every sound of the desktop in order; a
// choice is stored and, unless it is no sound, played once. A stored name
// that is not offered selects nothing.
TEST(CalendarPane, TheSoundPopUpStoresAndSamplesTheChosenSound) {
    Shown s;
    PopUp* sound = s.control<PopUp>("calendar.sound");
    QStringList items;
    for (int i = 0; i < sound->count(); ++i) items.append(sound->itemText(i));
    EXPECT_EQ(items, (QStringList{"No sound", ""} + Sounds::tableNames()));
    EXPECT_EQ(Sounds::tableNames().size(), 14);
    EXPECT_EQ(sound->tag(), "Glass") << "nothing stored";

    EXPECT_TRUE(sound->choose(""));
    EXPECT_EQ(Settings::timerSound.value(s.env.defaults()), QString(""));
    EXPECT_TRUE(s.env.host().sounds().played().isEmpty());
    EXPECT_EQ(sound->currentText(), "No sound");

    EXPECT_TRUE(sound->choose("Ping"));
    EXPECT_EQ(Settings::timerSound.value(s.env.defaults()), QString("Ping"));
    EXPECT_EQ(s.env.host().sounds().played(), QStringList{"Ping"});

    Settings::timerSound.write(s.env.defaults(), "Nope");
    s.state.announce();
    EXPECT_EQ(sound->currentIndex(), -1);
    EXPECT_EQ(s.env.host().sounds().played(), QStringList{"Ping"}) << "a sync plays nothing";
}

TEST(CalendarPane, TheRepeatSwitchWritesTimerRepeats) {
    Shown s;
    Switch* repeats = s.control<Switch>("calendar.repeats");
    EXPECT_TRUE(repeats->isChecked()) << "on when unset";
    QTest::mouseClick(repeats, Qt::LeftButton);
    EXPECT_EQ(Settings::timerRepeats.value(s.env.defaults()), false);
    EXPECT_FALSE(repeats->isChecked());
}
