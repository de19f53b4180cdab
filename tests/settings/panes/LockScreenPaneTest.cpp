#include "settings/panes/LockScreenPane.h"

#include "base/SettingsKeys.h"
#include "lockscreen/EdgeGlow.h"
#include "settings/SettingsState.h"
#include "settings/SettingsView.h"
#include "settings/kit/Heading.h"
#include "settings/kit/PopUp.h"
#include "settings/kit/Row.h"
#include "settings/kit/Segments.h"
#include "settings/kit/Switch.h"
#include "settings/panes/LockStyleGrid.h"
#include "support/TestSettings.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace SettingsKit;

namespace {

// The settings window's content showing the Lock Screen section.
struct Lock : TestSettings {
    explicit Lock(QSize size = {760, 580})
        : services(TestSettings::services()), state(services.state), view(services.view, state) {
        state.setSection(SettingsSection::lockScreen);
        view.resize(size);
        view.show();
        env.clock().runPending();
    }
    template <class T = QWidget>
    T* named(const QString& name) const {
        return view.pane()->findChild<T*>(name);
    }
    bool shown(const QString& name) const { return named(name)->isVisibleTo(view.pane()); }
    QString text(const QString& name) const { return named<QLabel>(name)->text(); }
    LockStyleGrid& grid() const { return *static_cast<LockScreenPane*>(view.pane())->grid(); }

    SettingsWindow::Services services;
    SettingsState state;
    SettingsView view;
};

}  // namespace

TEST(LockScreenPane, ShowsItsHeadingsAndRowsInOrder) {
    Lock l;
    QList<std::pair<int, QString>> found;
    const auto top = [&](const QWidget* w) { return w->mapTo(l.view.pane()->content(), QPoint(0, 0)).y(); };
    for (const Heading* heading : l.view.pane()->findChildren<Heading*>())
        found.append({top(heading), heading->text()});
    for (const Row* row : l.view.pane()->findChildren<Row*>()) found.append({top(row), row->titleLabel()->text()});
    found.append({top(&l.grid()), "grid"});
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList titles;
    for (const auto& [y, title] : found) titles.append(title);
    EXPECT_EQ(titles, (QStringList{"MUSIC ON THE LOCK SCREEN", "Show the album cover", "Styles and controls",
                                   "Album glow", "STYLE", "grid", "Move with the music", "Typeface", "MORE",
                                   "Keep the cover on the desktop", "Words appear on", "When the song changes"}));
    EXPECT_EQ(l.named("lock.glow")->width(), 140);
    EXPECT_EQ(l.named("lock.spread")->width(), 180);
    EXPECT_EQ(l.named("lock.coverStyle")->width(), 180);
}

// Stored garbage, and nothing stored, read as the services' defaults.
TEST(LockScreenPane, UnknownAndMissingValuesShowTheDefaults) {
    for (const bool garbage : {false, true}) {
        Lock l;
        if (garbage) {
            UserDefaults& d = l.env.defaults();
            for (const auto& key : {Settings::lockScreenStyle, Settings::lockScreenGlow, Settings::lockScreenFont,
                                    Settings::lockScreenSpread, Settings::coverStyle})
                key.write(d, "nonsense");
            l.state.refresh();
        }
        EXPECT_TRUE(l.grid().cell(LockScreenStyle::constellation)->isChecked());
        EXPECT_EQ(l.named<PopUp>("lock.glow")->currentText(), "Off");
        EXPECT_EQ(l.named<Segments>("lock.font")->tag(), "standard");
        EXPECT_EQ(l.named<PopUp>("lock.spread")->currentText(), "Every display");
        EXPECT_EQ(l.named<PopUp>("lock.coverStyle")->currentText(), "Flip");
        EXPECT_EQ(l.text("lock.coverStyle.note"), "The cover turns over like a card.");
        EXPECT_FALSE(l.shown("lock.warning")) << "no screen-saver setting";
    }
}

TEST(LockScreenPane, TheNotesFollowTheChoices) {
    Lock l;
    // The cover change's style is set through the hook, as the media door does.
    l.actions.setCoverStyle = [&l](CoverStyle style) { l.flip.setStyle(style); };
    EXPECT_EQ(l.text("lock.spread.note"), "Right-clicking any cover brings the words out on every screen.");
    EXPECT_TRUE(l.named<PopUp>("lock.spread")->choose("oneScreen"));
    EXPECT_EQ(Settings::lockScreenSpread.read(l.env.defaults(), {}), "oneScreen");
    EXPECT_EQ(l.text("lock.spread.note"),
              "The words appear on the screen whose cover you right-click; the others keep the cover, centred.");

    const struct {
        const char* tag;
        const char* note;
    } styles[] = {{"crossfade", "One cover dissolves into the next. The calm one."},
                  {"slide", "Covers slide across — left going back, right going on."},
                  {"flip", "The cover turns over like a card."}};
    for (const auto& s : styles) {
        EXPECT_TRUE(l.named<PopUp>("lock.coverStyle")->choose(s.tag));
        EXPECT_EQ(Settings::coverStyle.read(l.env.defaults(), {}), s.tag);
        EXPECT_EQ(l.flip.style(), enumValue<CoverStyle>(QString(s.tag)));
        EXPECT_EQ(l.text("lock.coverStyle.note"), s.note);
    }

    EXPECT_TRUE(l.named<PopUp>("lock.glow")->choose("joined"));
    EXPECT_EQ(EdgeGlow::mode(l.env.defaults()), EdgeGlow::Mode::joined);
    EXPECT_TRUE(l.named<Segments>("lock.font")->choose("serif"));
    EXPECT_EQ(Settings::lockScreenFont.read(l.env.defaults(), {}), "serif");
}

// Backdrop off: the grid at 0.45, the hint line, and a click still stores
// the style. On again: full opacity and the style's own line.
TEST(LockScreenPane, TheGridDimsWithTheBackdropOffAndStaysClickable) {
    Lock l;
    bool backdrop = true;
    l.actions.setBackdrop = [&](bool on) {
        backdrop = on;
        Settings::lockScreenBackdrop.write(l.env.defaults(), on);
    };
    EXPECT_EQ(l.text("lock.styleDetail"), LockScreenStyles::detail(LockScreenStyle::constellation));
    l.named<Switch>("lock.backdrop")->click();
    EXPECT_FALSE(backdrop);
    EXPECT_FALSE(l.named<Switch>("lock.backdrop")->isChecked());
    for (const LockStyleCell* cell : l.grid().cells()) EXPECT_TRUE(cell->isDimmed());
    EXPECT_EQ(l.text("lock.styleDetail"), "Turn on Styles and controls above to use these.");

    QTest::mouseClick(l.named<LockStyleCell>("lock.style.vinyl"), Qt::LeftButton);
    EXPECT_EQ(Settings::lockScreenStyle.read(l.env.defaults(), {}), "vinyl");
    EXPECT_TRUE(l.grid().cell(LockScreenStyle::vinyl)->isChecked());
    EXPECT_FALSE(l.grid().cell(LockScreenStyle::constellation)->isChecked());

    l.named<Switch>("lock.backdrop")->click();
    EXPECT_FALSE(l.grid().cell(LockScreenStyle::vinyl)->isDimmed());
    EXPECT_EQ(l.text("lock.styleDetail"), LockScreenStyles::detail(LockScreenStyle::vinyl));
}

// The miniatures are drawn once; a new choice repaints only the two cells
// whose outline moves and draws no miniature again; a new typeface does.
TEST(LockScreenPane, AChoiceRepaintsTwoCellsAndDrawsNoMiniatureAgain) {
    // Tall enough that the whole grid is on screen.
    Lock l({760, 2000});
    l.view.grab();
    for (const LockStyleCell* cell : l.grid().cells()) EXPECT_EQ(cell->renders(), 1);
    QHash<QObject*, int> paints;
    struct Counter : QObject {
        QHash<QObject*, int>& paints;
        explicit Counter(QHash<QObject*, int>& p) : paints(p) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints[watched];
            return false;
        }
    } counter(paints);
    for (LockStyleCell* cell : l.grid().cells()) cell->installEventFilter(&counter);
    QApplication::processEvents();
    paints.clear();

    l.grid().cell(LockScreenStyle::orbit)->click();
    QApplication::processEvents();
    EXPECT_EQ(Settings::lockScreenStyle.read(l.env.defaults(), {}), "orbit");
    EXPECT_EQ(paints.size(), 2);
    EXPECT_TRUE(paints.contains(l.grid().cell(LockScreenStyle::orbit)));
    EXPECT_TRUE(paints.contains(l.grid().cell(LockScreenStyle::constellation)));
    for (const LockStyleCell* cell : l.grid().cells()) EXPECT_EQ(cell->renders(), 1);

    EXPECT_TRUE(l.named<Segments>("lock.font")->choose("mono"));
    l.view.grab();
    for (const LockStyleCell* cell : l.grid().cells()) EXPECT_EQ(cell->renders(), 2);
}

// Cover wallpaper off: the desktop switch is disabled. The warning shows
// only while the screen saver starts before the lock.
TEST(LockScreenPane, TheDesktopSwitchNeedsTheWallpaperAndTheWarningTheScreenSaver) {
    Lock l;
    QList<bool> wallpaper;
    l.actions.setWallpaper = [&](bool on) {
        wallpaper.append(on);
        Settings::artworkWallpaper.write(l.env.defaults(), on);
    };
    EXPECT_TRUE(l.named("lock.desktop")->isEnabled());
    l.named<Switch>("lock.wallpaper")->click();
    EXPECT_EQ(wallpaper, QList<bool>{false});
    EXPECT_FALSE(l.named("lock.desktop")->isEnabled());

    const struct {
        std::optional<qint64> idle;
        bool warned;
    } savers[] = {{std::nullopt, false}, {0, false}, {300, true}};
    for (const auto& s : savers) {
        l.env.host().wallpaperStore().setIdleTime(s.idle);
        l.state.announce();
        EXPECT_EQ(l.shown("lock.warning"), s.warned) << s.idle.value_or(-1);
    }
    EXPECT_EQ(l.text("lock.warning"), LockScreenPane::warning());
}

// The switch goes through its hook (the lock-screen door stores the setting
// and opens or closes the beat's tap) and shows the stored setting again.
TEST(LockScreenPane, MoveWithTheMusicSwitchesTheRealBeatThroughItsHook) {
    Lock l;
    QList<bool> calls;
    l.actions.setRealBeat = [&l, &calls](bool on) {
        calls.append(on);
        Settings::lockScreenRealBeat.write(l.env.defaults(), on);
    };
    auto* realBeat = l.named<Switch>("lock.realBeat");
    EXPECT_FALSE(realBeat->isChecked());
    realBeat->click();
    EXPECT_TRUE(realBeat->isChecked());
    realBeat->click();
    EXPECT_FALSE(realBeat->isChecked());
    EXPECT_EQ(calls, (QList<bool>{true, false}));

    // A hook that stores nothing leaves the switch as the setting reads.
    l.actions.setRealBeat = [&calls](bool on) { calls.append(on); };
    realBeat->click();
    EXPECT_FALSE(realBeat->isChecked());
    EXPECT_EQ(calls.size(), 3);
}
