/*
 * Plays scripted events through a launched delegate and checks what they do to windows and what
 * the snapshot and state events write. Several tests build a plain window whose parts carry the
 * names the events look for, with counters and signal logs that show how a control was reached;
 * the last one uses the program's own settings and first-run windows. An event finds its window
 * among those open at that time, so the window must exist before play is called. Refused events
 * come back as lines in the harness's reports, while snapshots and states are read from its output
 * folder.
 */
#include "app/AppDelegate.h"
#include "app/HangWatchdog.h"
#include "app/ScenarioEvents.h"
#include "base/SettingsKeys.h"
#include "island/IslandSnapshots.h"
#include "platform/Application.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "settings/SettingsSubsystem.h"
#include "settings/SettingsWindow.h"
#include "settings/onboarding/Onboarding.h"
#include "settings/onboarding/OnboardingView.h"
#include "support/ScenarioStage.h"
#include "support/TestHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// The events that drive the program's windows, played against a window of
// the test's own making, named as the settings window names its parts.

namespace {

// A sidebar row that is no button: it takes a click as a press and a
// release inside it.
class SidebarRow : public QLabel {
public:
    using QLabel::QLabel;
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressed = rect().contains(event->position().toPoint()); }
    // Counts a click only when press and release both fall inside, then forgets the press, so a
    // second release alone adds nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_pressed && rect().contains(event->position().toPoint())) ++clicks;
        m_pressed = false;
    }

private:
    bool m_pressed = false;
};

// A preview stage that records what it drew each time it paints, as the
// settings window's does.
class PaintedStage : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        // Counted before the property is set, so the first paint gives "frame 1". A reader that
        // looks at the property without painting gets the texts of the previous paint, or none
        // before the first.
        ++paints;
        QPainter(this).fillRect(rect(), Qt::black);
        setProperty("drawnTexts", QStringList{"Now Playing", QStringLiteral("frame %1").arg(paints)});
    }
};

// Takes the place of the settings window with controls of several kinds: a plain label, buttons, a
// checkbox, text fields, a combo box, two segment rows and a painted stage. It shows itself on
// construction, and its members count or log what the user-side signals deliver.
class SettingsLike : public QWidget {
public:
    SettingsLike() {
        setObjectName("settings");
        setWindowTitle("Halvane");
        // Passing this installs the layout on the window, which add() relies on when it calls
        // layout().
        auto* layout = new QVBoxLayout(this);
        section = add<SidebarRow>("settings.section.widgets", "Widgets");
        reset = add<QPushButton>("general.reset", "Reset…");
        lyrics = add<QCheckBox>("music.lyrics", "Show lyrics");
        clientID = add<QLineEdit>("music.clientID", "old id");
        password = add<QLineEdit>("faceID.password", "not-a-real-password");
        password->setEchoMode(QLineEdit::Password);
        style = add<QComboBox>("lockScreen.style", QString());
        style->addItem("Lava", "lava");
        style->addItem("Warp", "warp");
        // No item data here, so this item can be chosen only by its shown text, while the two
        // above have data to match.
        style->addItem("Vinyl");
        locked = add<QPushButton>("faceID.scan", "Scan now");
        // Shown but disabled, one of the two reasons a tap on an existing control is refused; the
        // other is the hidden accounts button.
        locked->setEnabled(false);
        hidden = add<QPushButton>("calendar.accounts", "Internet Accounts…");
        // QWidget has no setText, so the empty text is ignored. The container carries the name
        // that choose is given, and the segments inside it carry the choices.
        auto* fonts = add<QWidget>("lockScreen.font", QString());
        auto* row = new QHBoxLayout(fonts);
        auto* group = new QButtonGroup(fonts);
        for (const char* font : {"standard", "serif", "mono"}) {
            auto* segment = new QToolButton(fonts);
            segment->setObjectName(QStringLiteral("lockScreen.font.%1").arg(font));
            segment->setText(font);
            segment->setCheckable(true);
            group->addButton(segment);
            row->addWidget(segment);
        }
        group->buttons().first()->setChecked(true);
        // Segments known by a tag, without names of their own.
        auto* glows = add<QWidget>("lockScreen.glow", QString());
        auto* glowRow = new QHBoxLayout(glows);
        for (const char* mode : {"off", "separate", "joined"}) {
            auto* segment = new QToolButton(glows);
            segment->setProperty("tag", mode);
            segment->setCheckable(true);
            // Exclusive among siblings of the same parent, with no QButtonGroup, so this row
            // reaches exclusivity by another way than the fonts do.
            segment->setAutoExclusive(true);
            glowRow->addWidget(segment);
        }
        stage = add<PaintedStage>("settings.stage", QString());
        stage->setMinimumSize(300, 80);
        layout->addWidget(new QLabel("an unnamed label"));
        QObject::connect(reset, &QPushButton::clicked, [this] { ++resets; });
        // textEdited fires for typing but not for setText, and activated fires for a user's choice
        // but not for setCurrentIndex. These logs therefore show whether an event acted as a user
        // or just changed the value.
        QObject::connect(clientID, &QLineEdit::textEdited, [this](const QString& text) { edited.append(text); });
        QObject::connect(clientID, &QLineEdit::editingFinished, [this] { ++finished; });
        QObject::connect(style, &QComboBox::activated, [this](int index) { activated.append(index); });
        resize(520, 640);
        show();
        // Hidden after the window is shown, so it exists and can be found by name but is not
        // visible.
        hidden->hide();
    }

    // Makes the widget as a child of the window, names it and puts it in the layout. The text is
    // set only for types that have setText, decided at compile time, so a combo box or a plain
    // container can go through the same call.
    template <class W>
    W* add(const QString& name, const QString& text) {
        auto* widget = new W(this);
        widget->setObjectName(name);
        if constexpr (requires { widget->setText(text); }) widget->setText(text);
        layout()->addWidget(widget);
        return widget;
    }

    SidebarRow* section;
    QPushButton* reset;
    QCheckBox* lyrics;
    QLineEdit* clientID;
    QLineEdit* password;
    QComboBox* style;
    QPushButton* locked;
    QPushButton* hidden;
    PaintedStage* stage;
    int resets = 0;
    QStringList edited;
    int finished = 0;
    QList<int> activated;
    int closes = 0;

protected:
    // Runs when the window is closed through Qt's close handling, not when it is merely hidden, so
    // the count tells the two apart.
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->accept();
    }
};

// A launched delegate whose snapshots write the islands and the windows;
// the first-run window that a fresh home shows at launch is closed.
struct Harness : ScenarioStage {
    Harness() {
        // Left open, this window would be saved by the snapshots and would be found by events
        // whose tests expect no onboarding window.
        if (Onboarding* onboarding = delegate.settings().onboarding()) onboarding->window()->close();
        IslandSnapshots::registerSnapshots(
            player, delegate.model(),
            {env.host().screens(), env.clock(), env.defaults(), delegate.cards(), &delegate.lockScreen()});
        player.setOutputDir(out());
    }

    QString out() const { return env.home() + "/out"; }
    QJsonObject record(const QString& name) const {
        QFile file(out() + "/" + name);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

// Gives an empty object for a name the record lacks; a listed control has at least its name, so
// empty means not listed.
QJsonObject controlNamed(const QJsonObject& record, const QString& name) {
    for (const auto& control : record["controls"].toArray())
        if (control.toObject()["name"].toString() == name) return control.toObject();
    return {};
}

}  // namespace

TEST(SettingsScenarioEvents, TapClicksAControlByNameAndEachMissOrRefusalIsOneLineTheRunGoesOn) {
    Harness harness;
    SettingsLike window;
    harness.play(R"({"at": 0, "event": "tap", "window": "settings", "control": "general.reset"},
                    {"at": 0, "event": "tap", "window": "settings", "control": "settings.section.widgets"},
                    {"at": 0, "event": "tap", "window": "settings", "control": "music.lyrics"})");
    EXPECT_EQ(harness.reports, QStringList());
    EXPECT_EQ(window.resets, 1);
    EXPECT_EQ(window.section->clicks, 1) << "a control that is no button gets a press and a release inside it";
    EXPECT_TRUE(window.lyrics->isChecked());

    // Each case pairs an event's fields with the words its report must contain: an unknown
    // control, a disabled one, a hidden one, a window not open, a window name that is not known,
    // and a missing control field.
    const struct {
        QByteArray fields;
        QString names;
    } misses[] = {
        {R"("window": "settings", "control": "general.nothing")", "\"general.nothing\""},
        {R"("window": "settings", "control": "faceID.scan")", "\"faceID.scan\" in the settings window is disabled"},
        {R"("window": "settings", "control": "calendar.accounts")",
         "\"calendar.accounts\" in the settings window is not shown"},
        {R"("window": "onboarding", "control": "general.reset")", "no onboarding window open"},
        {R"("window": "garden", "control": "general.reset")", "\"window\""},
        {R"("window": "settings")", "\"control\""},
    };
    for (const auto& miss : misses) {
        harness.play(R"({"at": 0, "event": "tap", )" + miss.fields + R"(},
                        {"at": 1, "event": "tap", "window": "settings", "control": "general.reset"})");
        // One report per play: the reports start afresh with each call, so earlier misses do not
        // add up here.
        ASSERT_EQ(harness.reports.size(), 1) << miss.fields.toStdString();
        EXPECT_TRUE(harness.reports[0].startsWith("scenario: \"tap\"")) << harness.reports[0].toStdString();
        EXPECT_TRUE(harness.reports[0].contains(miss.names)) << harness.reports[0].toStdString();
        EXPECT_TRUE(harness.reports[0].endsWith("skipped")) << harness.reports[0].toStdString();
    }
    // One reset from the first play and one after each of the six misses, 7 in all.
    EXPECT_EQ(window.resets, 1 + int(std::size(misses))) << "each later tap still ran";
}

TEST(SettingsScenarioEvents, TypeChooseAndCloseActAsTheUserWould) {
    Harness harness;
    SettingsLike window;
    // The combo box is chosen twice, at 0 and at 1, so that activated logs index 1 for "warp" and
    // then 2 for "Vinyl".
    harness.play(R"({"at": 0, "event": "type", "window": "settings", "control": "music.clientID", "text": "abc123"},
                    {"at": 0, "event": "choose", "window": "settings", "control": "lockScreen.style", "value": "warp"},
                    {"at": 1, "event": "choose", "window": "settings", "control": "lockScreen.style", "value": "Vinyl"},
                    {"at": 1, "event": "choose", "window": "settings", "control": "lockScreen.font", "value": "mono"},
                    {"at": 1, "event": "choose", "window": "settings", "control": "lockScreen.glow", "value": "joined"})");
    EXPECT_EQ(harness.reports, QStringList());
    EXPECT_EQ(window.clientID->text(), "abc123") << "the old text is typed over, not added to";
    EXPECT_EQ(window.edited, QStringList{"abc123"}) << "typed, so textEdited fires";
    EXPECT_EQ(window.finished, 1);
    EXPECT_EQ(window.style->currentIndex(), 2) << "by tag, then by the text of an item without one";
    EXPECT_EQ(window.activated, (QList<int>{1, 2}));
    EXPECT_TRUE(window.findChild<QToolButton*>("lockScreen.font.mono")->isChecked());
    EXPECT_FALSE(window.findChild<QToolButton*>("lockScreen.font.standard")->isChecked()) << "the row stays exclusive";
    // findChildren lists the segments in the order they were made, so index 2 is the "joined" one,
    // which has no object name to look up.
    const auto glows = window.findChild<QWidget*>("lockScreen.glow")->findChildren<QToolButton*>();
    EXPECT_TRUE(glows[2]->isChecked());

    // Wrong kind of control, missing field, unknown item, unknown segment, unknown control and no
    // such window. The report for an unknown item lists what could be chosen: the data of items
    // that have it and the text of Vinyl, which has none.
    const struct {
        QByteArray event;
        QString names;
    } refusals[] = {
        {R"("event": "type", "window": "settings", "control": "general.reset", "text": "x")",
         "\"general.reset\" is no text field"},
        {R"("event": "type", "window": "settings", "control": "music.clientID")", "\"text\""},
        {R"("event": "choose", "window": "settings", "control": "lockScreen.style", "value": "aurora")",
         "no item \"aurora\" (lava, warp, Vinyl)"},
        {R"("event": "choose", "window": "settings", "control": "lockScreen.font", "value": "comic")",
         "\"lockScreen.font\" has no choice \"comic\""},
        {R"("event": "choose", "window": "settings", "control": "lockScreen.colour", "value": "red")",
         "no control \"lockScreen.colour\""},
        {R"("event": "close", "window": "onboarding")", "no onboarding window open"},
    };
    for (const auto& refusal : refusals) {
        harness.play("{\"at\": 0, " + refusal.event + "}");
        ASSERT_EQ(harness.reports.size(), 1) << refusal.event.toStdString();
        EXPECT_TRUE(harness.reports[0].contains(refusal.names)) << harness.reports[0].toStdString();
    }
    // The refused events changed nothing: both values are still those of the first play.
    EXPECT_EQ(window.clientID->text(), "abc123");
    EXPECT_EQ(window.style->currentIndex(), 2);

    harness.play(R"({"at": 0, "event": "close", "window": "settings"})");
    EXPECT_EQ(window.closes, 1) << "closed as its close button closes it, through closeEvent";
    EXPECT_FALSE(window.isVisible());
    harness.play(R"({"at": 0, "event": "tap", "window": "settings", "control": "general.reset"})");
    ASSERT_EQ(harness.reports.size(), 1);
    EXPECT_TRUE(harness.reports[0].contains("no settings window open")) << "a closed window is no longer found";
}

TEST(SettingsScenarioEvents, AlertAnswersTheNextAlertAndStateLinesListWhatWasShown) {
    Harness harness;
    // Each state line is written just after a dialog, so the two lines show the alerts before and
    // after the second hook call. The last two events carry a button below zero and one that is
    // not whole; both are refused with a report.
    harness.play(R"({"at": 0, "event": "alert", "button": 1},
                    {"at": 0.1, "event": "hook", "name": "setUnlockPassword"},
                    {"at": 0.2, "event": "state", "label": "cancelled"},
                    {"at": 1, "event": "hook", "name": "setUnlockPassword"},
                    {"at": 1.1, "event": "state", "label": "saved"},
                    {"at": 2, "event": "alert", "button": -1},
                    {"at": 2, "event": "alert", "button": 1.5})");
    ASSERT_EQ(harness.reports.size(), 2) << harness.reports.join("\n").toStdString();
    for (const auto& report : harness.reports) EXPECT_TRUE(report.startsWith(R"(scenario: "alert" needs "button")"));

    QFile file(harness.out() + "/state.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One JSON object per line; trimmed() drops a closing newline, which would otherwise give an
    // empty last entry.
    const auto lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Lists the messages of the alerts in one state line, in the order recorded. The list keeps
    // growing over the run, which is why the second line begins with the cancelled dialog again.
    const auto messages = [](const QByteArray& line) {
        QStringList all;
        for (const auto& alert : QJsonDocument::fromJson(line).object()["alerts"].toArray())
            all.append(alert.toObject()["message"].toString());
        return all;
    };
    // "Cancel" answered the first dialog, so nothing was checked; with no
    // answer queued the second is saved empty and refused.
    EXPECT_EQ(messages(lines[0]), QStringList{"Set unlock password"});
    EXPECT_EQ(messages(lines[1]),
              (QStringList{"Set unlock password", "Set unlock password", "That isn't your Mac login password"}));
    // Button 1 in the script is "Cancel" because buttons count from 0 in this order.
    const QJsonObject first = QJsonDocument::fromJson(lines[1]).object()["alerts"].toArray()[0].toObject();
    EXPECT_EQ(first["buttons"].toArray(), (QJsonArray{"Save", "Cancel"}));
    EXPECT_TRUE(first["informative"].toString().startsWith("Enter your Mac login password."));
}

TEST(SettingsScenarioEvents, SnapshotsSaveEachOpenWindowWithItsControlsAndTheStagesTexts) {
    Harness harness;
    harness.play(R"({"at": 0, "event": "snapshot"})");
    // The step still counts although no settings window was open: the next snapshot is number 1,
    // not 0.
    EXPECT_FALSE(QFile::exists(harness.out() + "/settings-0.json")) << "no window, no file";
    EXPECT_TRUE(QFile::exists(harness.out() + "/island-1-0.json"));

    SettingsLike window;
    harness.play(R"({"at": 0, "event": "tap", "window": "settings", "control": "music.lyrics"},
                    {"at": 0, "event": "snapshot"})");
    EXPECT_EQ(harness.reports, QStringList());
    EXPECT_TRUE(QFile::exists(harness.out() + "/island-1-1.json")) << "the islands' step, shared";
    EXPECT_FALSE(QFile::exists(harness.out() + "/onboarding-1.json"));
    const QImage picture(harness.out() + "/settings-1.png");
    EXPECT_EQ(picture.size(), window.size());
    const QJsonObject record = harness.record("settings-1.json");
    EXPECT_EQ(record["window"].toString(), "settings");
    EXPECT_EQ(record["step"].toInt(), 1);
    EXPECT_EQ(record["title"].toString(), "Halvane");

    QStringList names;
    for (const auto& control : record["controls"].toArray()) names.append(control.toObject()["name"].toString());
    for (const char* shown : {"settings.section.widgets", "general.reset", "music.lyrics", "lockScreen.font.mono",
                              "faceID.scan", "settings.stage"})
        EXPECT_TRUE(names.contains(shown)) << shown;
    EXPECT_FALSE(names.contains("calendar.accounts")) << "hidden";
    // The unnamed label and the helper widgets Qt names with qt_ must stay out of the list of
    // controls.
    for (const auto& name : names) EXPECT_FALSE(name.isEmpty() || name.startsWith("qt_")) << name.toStdString();

    // Position in the window's coordinates, not the parent's, as x, y, width and height.
    const auto rect = [&window](QWidget* widget) {
        const QPoint at = widget->mapTo(&window, QPoint());
        return QJsonArray{at.x(), at.y(), widget->width(), widget->height()};
    };
    // Only the listed keys are compared, so a short entry checks just its own point. QJsonValue()
    // is null, and a missing key reads as undefined, which is not equal to null: a plain button
    // must state "checked" as null, and the password field its text.
    const struct {
        QString name;
        QJsonObject expected;
    } controls[] = {
        {"general.reset",
         {{"kind", "button"},
          {"text", "Reset…"},
          {"checked", QJsonValue()},
          {"enabled", true},
          {"rect", rect(window.reset)}}},
        {"music.lyrics",
         {{"kind", "checkbox"},
          {"text", "Show lyrics"},
          {"checked", true},
          {"enabled", true},
          {"rect", rect(window.lyrics)}}},
        {"faceID.scan", {{"kind", "button"}, {"enabled", false}}},
        {"settings.section.widgets", {{"kind", "label"}, {"text", "Widgets"}}},
        {"music.clientID", {{"kind", "text"}, {"text", "old id"}}},
        {"faceID.password", {{"kind", "text"}, {"text", QJsonValue()}}},
        {"lockScreen.style", {{"kind", "popup"}, {"text", "Lava"}}},
        {"lockScreen.font.standard", {{"kind", "segment"}, {"checked", true}}},
        {"lockScreen.font.serif", {{"kind", "segment"}, {"checked", false}}},
    };
    for (const auto& control : controls) {
        const QJsonObject found = controlNamed(record, control.name);
        ASSERT_FALSE(found.isEmpty()) << control.name.toStdString();
        for (auto it = control.expected.begin(); it != control.expected.end(); ++it)
            EXPECT_EQ(found[it.key()], it.value()) << control.name.toStdString() << " " << it.key().toStdString();
    }
    // Searches the entire record, so the password would be caught under any key, not just in its
    // control's text.
    EXPECT_FALSE(QJsonDocument(record).toJson().contains("not-a-real-password")) << "a masked field's text stays in";
    // The stage's texts are read after the grab drew it, not before.
    const QJsonArray stage = record["stage"].toArray();
    ASSERT_EQ(stage.size(), 2) << QJsonDocument(stage).toJson().toStdString();
    EXPECT_EQ(stage[0].toString(), "Now Playing");
    // The frame number depends on how often the stage was painted before, so only the prefix is
    // fixed.
    EXPECT_TRUE(stage[1].toString().startsWith("frame "));
}

namespace {

// The record's text of that wording, or an empty object.
QJsonObject textReading(const QJsonObject& record, const QString& text) {
    // Returns the first match on the exact wording; a text drawn with other case or spacing is not
    // found.
    for (const auto& found : record["texts"].toArray())
        if (found.toObject()["text"].toString() == text) return found.toObject();
    return {};
}

}  // namespace

// A window's record lists every text it draws, named or not: the sidebar's
// painted titles and subtitles, a pane's headings, row titles and notes, the
// first-run pages' words and the Full Disk Access guide's painted captions.
TEST(SettingsScenarioEvents, SnapshotRecordsListEveryTextEachWindowDraws) {
    Harness harness;
    harness.delegate.settings().showSettings();
    harness.play(R"({"at": 0, "event": "snapshot"})");
    const QJsonObject settings = harness.record("settings-0.json");
    ASSERT_FALSE(settings.isEmpty());
    EXPECT_FALSE(settings["controls"].toArray().isEmpty()) << "the named controls stay";

    // The colour is compared by its beginning. For the subtitle that is the alpha part of the hex
    // form: 0.8 of 255 is 204, which is cc.
    const struct {
        const char* text;
        const char* colour;
        double pointSize;
    } words[] = {
        {"General", "highlighted", 13},      // the chosen sidebar row, painted
        {"The island, startup", "#cc", 10},  // its subtitle, the highlighted text at 0.8
        {"Music", "primary", 13},            // another row
        {"Lyrics, players, liking", "secondary", 10},
        {"Show the island on", "primary", 13},  // a row's title
        {"THE ISLAND", "secondary", 11},        // a heading
    };
    for (const auto& word : words) {
        const QJsonObject found = textReading(settings, word.text);
        ASSERT_FALSE(found.isEmpty()) << word.text << "\n"
                                      << QJsonDocument(settings["texts"].toArray()).toJson().toStdString();
        EXPECT_TRUE(found["colour"].toString().startsWith(word.colour))
            << word.text << " " << found["colour"].toString().toStdString();
        EXPECT_EQ(found["pointSize"].toDouble(), word.pointSize) << word.text;
        EXPECT_EQ(found["rect"].toArray().size(), 4) << word.text;
        EXPECT_GT(found["weight"].toInt(), 0) << word.text;
    }

    // The first-run window: the name page, then the notifications page with its guide.
    harness.delegate.settings().window()->window()->close();
    Onboarding* onboarding = harness.delegate.settings().onboarding();
    // The object outlives its window's closing: the harness closed that window at launch, yet
    // showOnboarding can bring it back.
    ASSERT_NE(onboarding, nullptr);
    Settings::onboardingIntro.write(harness.env.defaults(), 1);
    harness.delegate.settings().showOnboarding();
    onboarding->view()->sync();
    // The snapshot numbers run on over the three plays of this harness, so the two first-run pages
    // are onboarding-1 and onboarding-2.
    harness.play(R"({"at": 0, "event": "snapshot"})");
    const QJsonObject namePage = harness.record("onboarding-1.json");
    EXPECT_FALSE(textReading(namePage, "The notch uses it to greet you.").isEmpty())
        << QJsonDocument(namePage["texts"].toArray()).toJson().toStdString();

    // The stored intro value moves on from the name page and the welcome page picks the
    // notifications page; sync() runs after both, before the snapshot.
    Settings::onboardingIntro.write(harness.env.defaults(), 2);
    onboarding->view()->state().setWelcomePage(2);
    onboarding->view()->sync();
    harness.play(R"({"at": 0, "event": "snapshot"})");
    const QJsonObject guide = harness.record("onboarding-2.json");
    // The guide's painted title and first caption, and the page's button.
    for (const char* caption : {"Full Disk Access", "1  Click + under the list", "Open Full Disk Access"})
        EXPECT_FALSE(textReading(guide, caption).isEmpty())
            << caption << "\n"
            << QJsonDocument(guide["texts"].toArray()).toJson().toStdString();
}
