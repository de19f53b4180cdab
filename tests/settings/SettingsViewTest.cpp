#include "settings/SettingsView.h"

#include "base/SettingsKeys.h"
#include "lockscreen/LockScreenStyle.h"
#include "settings/SettingsSidebar.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Pane.h"
#include "settings/kit/PopUp.h"
#include "settings/kit/Row.h"
#include "settings/kit/Segments.h"
#include "settings/kit/SettingsKit.h"
#include "settings/kit/Status.h"
#include "settings/kit/Switch.h"
#include "settings/preview/PreviewStage.h"
#include "support/ImageChecks.h"
#include "support/TestSettings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace SettingsKit;

namespace {

// The window's content on its own, with its state, at a size of the test's.
struct View : TestSettings {
    explicit View(QSize size = {760, 580})
        : services(TestSettings::services()), state(services.state), view(services.view, state) {
        view.resize(size);
        view.show();
        env.clock().runPending();
    }
    QAbstractButton* row(SettingsSection section) const {
        return view.findChild<QAbstractButton*>("settings.section." + SettingsSections::raw(section));
    }
    QLabel* title() const { return view.findChild<QLabel*>("settings.title"); }
    // The detail column in the view's coordinates.
    QRect detail() const {
        const QWidget* column = view.detail();
        return {column->mapTo(&view, QPoint(0, 0)), column->size()};
    }

    SettingsWindow::Services services;
    SettingsState state;
    SettingsView view;
};

bool greenish(const QColor& c) { return c.green() > 150 && c.red() < 120 && c.blue() < 140; }
bool orangeish(const QColor& c) { return c.red() > 220 && c.green() > 110 && c.green() < 190 && c.blue() < 60; }

}  // namespace

// On a wide window the sidebar keeps its 190 points and the detail column
// stops at 720, centred at the top of the room beside the sidebar.
TEST(SettingsView, OnAWideWindowTheDetailColumnStopsAt720AtTheTop) {
    View v({1400, 900});
    const QRect sidebar = v.view.sidebar()->geometry();
    EXPECT_EQ(sidebar, QRect(0, 0, 190, 900));
    const QRect detail = v.detail();
    EXPECT_EQ(detail.width(), 720);
    EXPECT_EQ(detail.top(), 0);
    EXPECT_EQ(detail.height(), 900);
    const int room = 1400 - 191;
    EXPECT_NEAR(detail.left(), 191 + (room - 720) / 2.0, 1);

    // The header: the title 24 points in and 20 down, the stage 10 below it.
    const QRect title = v.title()->geometry();
    const QRect stage = v.view.stage()->geometry();
    EXPECT_EQ(title.topLeft(), QPoint(24, 20));
    EXPECT_EQ(stage.left(), 24);
    EXPECT_EQ(stage.top(), title.bottom() + 1 + 10);
    EXPECT_EQ(stage.width(), 720 - 48);
    EXPECT_EQ(stage.height(), 132);
    EXPECT_EQ(v.view.stage()->objectName(), "settings.stage");

    // At the ideal size the column takes all the room there is.
    View ideal;
    EXPECT_EQ(ideal.detail(), QRect(191, 0, 760 - 191, 580));
}

TEST(SettingsView, TheSidebarListsTheSixSectionsWithTheirTitlesAndSubtitles) {
    View v;
    const QList<std::pair<QString, QString>> expected{
        {"General", "The island, startup"},          {"Music", "Lyrics, players, liking"},
        {"Lock Screen", "Cover art and animations"}, {"Calendar & Timer", "Events, meetings, alarms"},
        {"Widgets", "Volume, charging, more"},       {"Face Unlock", "Unlock with your face"},
    };
    int lastTop = -1;
    for (std::size_t i = 0; i < SettingsSections::all.size(); ++i) {
        const QAbstractButton* row = v.row(SettingsSections::all[i]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), expected[qsizetype(i)].first);
        EXPECT_EQ(row->property("subtitle").toString(), expected[qsizetype(i)].second);
        EXPECT_GT(row->geometry().top(), lastTop) << "in order, top to bottom";
        lastTop = row->geometry().top();
    }
    EXPECT_TRUE(v.row(SettingsSection::general)->isChecked());
    EXPECT_EQ(v.title()->text(), "General");
}

// A row picks its section: the title, a new stage playing the section's
// loop (the one before paused) and the section's pane. A click beside the
// rows changes nothing.
TEST(SettingsView, ClickingARowShowsItsSectionAndClickingBesideTheRowsKeepsIt) {
    View v;
    EXPECT_TRUE(v.state.preview(SettingsSection::general).isPlaying());
    QTest::mouseClick(v.row(SettingsSection::widgets), Qt::LeftButton);
    EXPECT_EQ(v.state.section(), SettingsSection::widgets);
    EXPECT_EQ(v.title()->text(), "Widgets");
    EXPECT_TRUE(v.row(SettingsSection::widgets)->isChecked());
    EXPECT_FALSE(v.row(SettingsSection::general)->isChecked());
    EXPECT_TRUE(v.state.preview(SettingsSection::widgets).isPlaying());
    EXPECT_FALSE(v.state.preview(SettingsSection::general).isPlaying());
    EXPECT_EQ(v.view.findChildren<PreviewStage*>().size(), 1);
    ASSERT_NE(v.view.pane(), nullptr);
    EXPECT_EQ(v.view.pane()->objectName(), "widgets.pane");
    EXPECT_TRUE(v.view.pane()->isVisible());

    QTest::mouseClick(v.view.sidebar(), Qt::LeftButton, {}, QPoint(95, 560));
    QTest::mouseClick(v.row(SettingsSection::widgets), Qt::LeftButton);
    EXPECT_EQ(v.state.section(), SettingsSection::widgets);
    EXPECT_TRUE(v.row(SettingsSection::widgets)->isChecked());

    // The section chosen elsewhere (the state) shows as well.
    v.state.setSection(SettingsSection::faceID);
    EXPECT_EQ(v.title()->text(), "Face Unlock");
    EXPECT_TRUE(v.row(SettingsSection::faceID)->isChecked());
}

// What the stage's last frame drew, for whoever reads the window from outside.
TEST(SettingsView, TheStageKeepsTheTextsItsLastFrameDrew) {
    View v;
    v.state.setSection(SettingsSection::lockScreen);
    v.view.grab();
    const QStringList texts = v.view.stage()->property(PreviewStage::kDrawnTexts).toStringList();
    EXPECT_TRUE(texts.contains(LockScreenStyles::title(LockScreenStyles::current(v.env.defaults()))))
        << texts.join(" | ").toStdString();
}

TEST(SettingsKit, StatusDotsAreGreenWhenOkAndOrangeWhenNot) {
    TestHost env;
    for (const bool ok : {true, false}) {
        Status status(ok, ok ? "Saved" : "Not saved");
        status.resize(status.sizeHint());
        const QImage image = status.grab().toImage();
        const QColor dot = ImageChecks::at(image, Status::kDot / 2, image.height() / 2);
        EXPECT_TRUE(ok ? greenish(dot) : orangeish(dot)) << dot.name().toStdString();
        EXPECT_EQ(status.property("text").toString(), ok ? "Saved" : "Not saved");
        EXPECT_EQ(status.property("ok").toBool(), ok);
        EXPECT_EQ(status.findChild<QLabel*>()->geometry().left(), Status::kDot + Status::kSpacing);
    }
}

TEST(SettingsKit, AHeadingIsUpperCaseAndARowsNoteWrapsUnderIt) {
    TestHost env;
    Heading heading("Face unlock");
    EXPECT_EQ(heading.text(), "FACE UNLOCK");

    Switch* control = new Switch;
    const QString note =
        "Halvane types your login password when it recognises you. It is kept in the keychain "
        "and never leaves this computer. Turn this off to be asked for it every time.";
    Row row("Unlock with your face", control, note);
    row.resize(400, row.heightForWidth(400) > 0 ? row.heightForWidth(400) : row.sizeHint().height());
    row.show();
    const QLabel* noteLabel = row.noteLabel();
    ASSERT_NE(noteLabel, nullptr);
    EXPECT_GT(noteLabel->height(), 2 * QFontMetrics(noteLabel->font()).height()) << "several lines";
    EXPECT_EQ(control->geometry().right(), row.width() - 1) << "the control at the trailing edge";
    EXPECT_LT(control->geometry().bottom(), noteLabel->geometry().top());
}

// A pane's controls read their values at each sync with their signals
// blocked, so reading writes nothing; a switch wrapped by redraws() shows
// what its getter reads right after a click, even when the value is written
// elsewhere than in the state.
TEST(SettingsKit, APaneSyncsItsControlsWithoutWritingAndARedrawnSwitchShowsTheNewValue) {
    View v;
    Pane& pane = *v.view.pane();
    UserDefaults& defaults = v.env.defaults();
    int writes = 0;
    // A hook that stores the opposite of what it was asked: the getter tells the truth.
    const Binding hook{[&] { return Settings::showLyrics.read(defaults, true); },
                       [&](bool on) {
                           ++writes;
                           Settings::showLyrics.write(defaults, !on);
                       }};
    Switch* lyrics = pane.bindSwitch("general.lyrics", redraws(hook, v.state));
    pane.add(new Row("Lyrics", lyrics));
    QString style = "b";
    QList<QString> picked;
    Segments* segments = pane.bindSegments(
        "general.style", {{"a", "A"}, {"b", "B"}, {"c", "C"}}, [&] { return style; },
        [&](const QString& tag) { picked.append(tag); });
    pane.add(new Row("Style", segments));
    PopUp* popUp = pane.bindPopUp(
        "general.screen", {{"one", "One"}, {"two", "Two"}}, [&] { return QString("two"); },
        [&](const QString& tag) { picked.append(tag); });
    pane.add(new Row("Screen", popUp));
    EXPECT_TRUE(lyrics->isChecked());
    EXPECT_EQ(segments->tag(), "b");
    EXPECT_EQ(popUp->tag(), "two");

    QSignalSpy changes(&v.state, &SettingsState::changed);
    QTest::mouseClick(lyrics, Qt::LeftButton);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(changes.size(), 1) << "written, then announced";
    EXPECT_TRUE(lyrics->isChecked()) << "the hook kept it on, and the switch says so";

    style = "c";
    v.state.announce();
    v.model.setIsHovered(true);
    EXPECT_EQ(segments->tag(), "c");
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(picked.isEmpty()) << "a sync writes nothing";

    EXPECT_TRUE(segments->choose("a"));
    EXPECT_FALSE(segments->choose("z"));
    EXPECT_TRUE(popUp->choose("one"));
    EXPECT_FALSE(popUp->choose("three"));
    EXPECT_EQ(picked, (QList<QString>{"a", "one"}));
    EXPECT_EQ(v.view.findChild<QWidget*>("general.style"), segments);

    // Off screen the pane is left alone until it shows again.
    v.view.hide();
    style = "b";
    v.state.announce();
    EXPECT_EQ(segments->tag(), "a") << "as last picked";
    v.view.show();
    EXPECT_EQ(segments->tag(), "b");
}
