#include "settings/panes/GeneralPane.h"

#include "base/SettingsKeys.h"
#include "island/IslandScreens.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/machine/SimSystemLog.h"
#include "platform/sim/session/SimLoginItems.h"
#include "settings/SettingsView.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Row.h"
#include "settings/kit/Segments.h"
#include "settings/kit/Switch.h"
#include "support/TestScreens.h"
#include "support/TestSettings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace SettingsKit;

namespace {

// The settings window's content showing the General pane, over `screens`.
// The screen hook records the choice as the program's does and counts the
// placements of the islands.
struct General : TestSettings {
    explicit General(QList<ScreenInfo> screens = {TestScreens::notchedBuiltIn()}) {
        env.host().screens().setScreens(std::move(screens));
        actions.setScreen = [this](const ScreenInfo& screen, bool on) {
            IslandScreens::set(screen, on, env.host().screens().all(), env.defaults());
            ++placements;
        };
    }
    // Made on first use, after the test has set what it reads.
    SettingsView& view() {
        if (!m_view) {
            m_services = std::make_unique<SettingsWindow::Services>(services());
            m_state = std::make_unique<SettingsState>(m_services->state);
            m_view = std::make_unique<SettingsView>(m_services->view, *m_state);
            m_view->resize(760, 580);
            m_view->show();
            env.clock().runPending();
        }
        return *m_view;
    }
    template <class W>
    W* control(const QString& name) {
        W* found = view().findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QList<QCheckBox*> screenBoxes() {
        QList<QCheckBox*> boxes;
        for (int i = 0;; ++i) {
            auto* box = view().findChild<QCheckBox*>(QStringLiteral("general.screen.%1").arg(i));
            if (!box) return boxes;
            boxes.append(box);
        }
    }
    QStringList chosenNames() { return Settings::islandScreens.read(env.defaults(), {}); }

    int placements = 0;

private:
    std::unique_ptr<SettingsWindow::Services> m_services;
    std::unique_ptr<SettingsState> m_state;
    std::unique_ptr<SettingsView> m_view;
};

}  // namespace

TEST(GeneralPane, ShowsItsHeadingsAndRowsInOrderWithTheirNotes) {
    General g;
    const QList<QWidget*> views = g.view().pane()->content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QStringList seen;
    for (QWidget* view : views) {
        if (auto* heading = qobject_cast<Heading*>(view)) seen.append("# " + heading->text().toLower());
        if (auto* row = qobject_cast<Row*>(view)) seen.append(row->titleLabel()->text());
    }
    EXPECT_EQ(seen, QStringList({"# the island", "Show the island on", "Island style", "Auto-hide", "# startup",
                                 "Open at login", "# time", "Clock", "# halvane", "Reset settings"}));
    const auto* reset = g.control<QPushButton>("general.reset");
    EXPECT_EQ(reset->text(), "Reset…");
    const auto* row = qobject_cast<Row*>(reset->parentWidget());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->noteLabel()->text(),
              "Something looks wrong? Put every setting back to how it was on first launch and restart.");
}

TEST(GeneralPane, OneDisplayIsTickedAsTheMenuBarOneAndCannotBeUnticked) {
    General g;
    const QList<QCheckBox*> boxes = g.screenBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), TestScreens::notchedBuiltIn().name + " (menu bar)");
    EXPECT_TRUE(boxes[0]->isChecked());

    QTest::mouseClick(boxes[0], Qt::LeftButton);
    EXPECT_FALSE(g.env.defaults().contains("islandScreens")) << "the last display keeps its island";
    EXPECT_TRUE(boxes[0]->isChecked());
}

TEST(GeneralPane, TickingAndUntickingDisplaysStoresTheirNames) {
    const ScreenInfo first = TestScreens::notchedBuiltIn();
    const ScreenInfo second = TestScreens::studio();
    General g({first, second});
    QList<QCheckBox*> boxes = g.screenBoxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1]->text(), second.name);
    EXPECT_TRUE(boxes[0]->isChecked());
    EXPECT_FALSE(boxes[1]->isChecked());

    QTest::mouseClick(boxes[1], Qt::LeftButton);
    EXPECT_EQ(g.chosenNames(), QStringList({first.name, second.name}));
    EXPECT_EQ(g.placements, 1);
    EXPECT_TRUE(boxes[1]->isChecked());

    QTest::mouseClick(boxes[0], Qt::LeftButton);
    EXPECT_EQ(g.chosenNames(), QStringList({second.name}));
    EXPECT_FALSE(boxes[0]->isChecked());
    EXPECT_TRUE(boxes[1]->isChecked());

    // A display taken away takes its checkbox with it.
    g.env.host().screens().setScreens({first});
    g.view().pane()->sync();
    EXPECT_EQ(g.screenBoxes().size(), 1);
}

TEST(GeneralPane, PickersShowAndStoreTheirSetting) {
    struct Case {
        const char* control;
        const char* key;
        std::optional<QString> stored;
        QString shown;
        QString chosen;
    };
    const Case cases[] = {
        {"general.islandStyle", "islandStyle", std::nullopt, "attached", "floating"},
        {"general.islandStyle", "islandStyle", "floating", "floating", "attached"},
        {"general.islandStyle", "islandStyle", "round", "", "floating"},
        {"general.clock", "clockStyle", std::nullopt, "auto", "24"},
        {"general.clock", "clockStyle", "12", "12", "auto"},
        {"general.clock", "clockStyle", "sundial", "", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.stored.value_or("none").toStdString());
        General g;
        if (c.stored) g.env.defaults().set(c.key, *c.stored);
        auto* segments = g.control<Segments>(c.control);
        ASSERT_NE(segments, nullptr);
        EXPECT_EQ(segments->tag(), c.shown);
        EXPECT_TRUE(segments->choose(c.chosen));
        EXPECT_EQ(g.env.defaults().string(c.key), c.chosen);
        EXPECT_EQ(segments->tag(), c.chosen);
    }
}

TEST(GeneralPane, AutoHideReadsAndWritesItsSetting) {
    General g;
    g.env.defaults().set("islandAutoHide", true);
    auto* autoHide = g.control<Switch>("general.autoHide");
    EXPECT_TRUE(autoHide->isChecked());
    QTest::mouseClick(autoHide, Qt::LeftButton);
    EXPECT_EQ(g.env.defaults().boolValue("islandAutoHide"), false);
    EXPECT_FALSE(autoHide->isChecked());
}

// A refusal goes to the system log, and the switch shows the real status.
TEST(GeneralPane, OpenAtLoginRegistersAndLogsARefusal) {
    General g;
    SimLoginItems& items = g.env.host().loginItems();
    auto* login = g.control<Switch>("general.openAtLogin");
    EXPECT_FALSE(login->isChecked());

    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_TRUE(items.isRegistered());
    EXPECT_TRUE(login->isChecked());

    items.setRefusal("denied");
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_TRUE(items.isRegistered());
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(g.env.host().systemLog().lines().contains("Brimvale: login item change failed: denied"));

    items.setRefusal({});
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_FALSE(items.isRegistered());
    EXPECT_FALSE(login->isChecked());
}

TEST(GeneralPane, ResetAsksFirstAndOnlyResetsWhenConfirmed) {
    General g;
    SimAlerts& alerts = g.env.host().alerts();
    auto* reset = g.control<QPushButton>("general.reset");

    alerts.enqueue({1, {}});
    QTest::mouseClick(reset, Qt::LeftButton);
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_EQ(alerts.shown()[0].message, "Reset all Halvane settings?");
    EXPECT_EQ(alerts.shown()[0].informative, "Halvane will restart with its original settings.");
    EXPECT_EQ(alerts.shown()[0].buttons, QStringList({"Reset", "Cancel"}));
    EXPECT_EQ(g.resets, 0);

    alerts.enqueue({0, {}});
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(g.resets, 1);
}

// Several displays' checkboxes stand in one column sharing its left edge, the
// column at the row's trailing edge, its first box on the title's line.
TEST(GeneralPane, TheDisplaysCheckboxesShareALeftEdge) {
    General g({TestScreens::notchedBuiltIn(), TestScreens::studio(), TestScreens::plain(3, "Projector")});
    const QList<QCheckBox*> boxes = g.screenBoxes();
    ASSERT_EQ(boxes.size(), 3);
    const QWidget& pane = *g.view().pane();
    const int left = boxes[0]->mapTo(&pane, QPoint(0, 0)).x();
    int widest = 0;
    for (const QCheckBox* box : boxes) {
        EXPECT_EQ(box->mapTo(&pane, QPoint(0, 0)).x(), left) << box->text().toStdString();
        widest = std::max(widest, box->width());
    }
    const auto* row = qobject_cast<Row*>(boxes[0]->parentWidget()->parentWidget());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(boxes[0]->parentWidget()->geometry().right(), row->width() - 1);
    EXPECT_LT(
        std::abs(row->titleLabel()->geometry().center().y() - boxes[0]->mapTo(row, boxes[0]->rect().center()).y()), 3)
        << "the title on the first box's line";
}
