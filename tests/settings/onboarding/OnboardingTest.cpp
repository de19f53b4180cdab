#include "settings/onboarding/Onboarding.h"

#include "base/SettingsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/sim/input/SimAccessibility.h"
#include "platform/sim/input/SimPointer.h"
#include "platform/sim/screens/SimScreens.h"
#include "platform/sim/screens/SimWindowServer.h"
#include "platform/sim/session/SimLocalDirectory.h"
#include "settings/onboarding/HelloView.h"
#include "settings/onboarding/OnboardingView.h"
#include "support/TestScreens.h"
#include "support/TestSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The first-run window on the test host: a notched built-in display with a
// studio display to its right, the pointer on the built-in one.
struct Fixture : TestSettings {
    Fixture() {
        env.host().screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::studio()});
        env.host().pointer().moveTo({700, 500});
        env.host().localDirectory().setFullName(QStringLiteral("  Ada   Lovelace"));
    }
    ~Fixture() {
        onboarding.reset();
        env.clock().runPending();
    }
    Onboarding& show() {
        if (!onboarding)
            onboarding = std::make_unique<Onboarding>(
                Onboarding::Services{env.host().application(),
                                     env.host().windowServer(),
                                     env.host().screens(),
                                     env.host().pointer(),
                                     env.host().localDirectory(),
                                     {env.host().application(), stateServices(), pageServices()}});
        onboarding->show();
        env.clock().runPending();
        return *onboarding;
    }
    QWidget* window() const { return onboarding->window(); }
    OnboardingView& view() const { return *onboarding->view(); }
    template <class W = QWidget>
    W* shown(const QString& name) const {
        for (W* widget : window()->findChildren<W*>("onboarding." + name))
            if (widget->isVisibleTo(window())) return widget;
        return nullptr;
    }
    void tap(const QString& name) {
        auto* button = shown<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        env.clock().runPending();
        // A stage's buttons fade to the next stage: past the longest fade.
        env.clock().advance(OnboardingView::kGreetingFade + 0.02);
    }
    int raised() { return env.host().windowServer().window("onboarding").orderedFront; }
    bool stored(const Settings::Key<qint64>& key) { return env.host().defaults().contains(key.text()); }

    std::unique_ptr<Onboarding> onboarding;
};

// The centre of a window's frame, against a y-up rectangle's centre on a
// desktop whose first screen is 982 high.
QPointF qtCentre(const QRectF& upRect) { return {upRect.center().x(), 982 - upRect.center().y()}; }

}  // namespace

// Whole milliseconds, so each word starts exactly on time.
TEST(HelloView, TheWordFollowsWholeMillisecondsSinceTheFirstShowing) {
    const struct {
        qint64 ms;
        int index;
    } cases[] = {{-5000, 0},
                 {0, 0},
                 {1599, 0},
                 {1600, 1},
                 {3200, 2},
                 {20799, 12},
                 {20800, 13},
                 {22399, 13},
                 {22400, 0},
                 {24000, 1},
                 {qint64(22.4 * 1000), 0}};
    for (const auto& c : cases) EXPECT_EQ(HelloView::wordIndex(c.ms), c.index) << c.ms;
    ASSERT_EQ(HelloView::words().size(), 14);
    EXPECT_EQ(HelloView::words().front(), "hello");
    EXPECT_EQ(HelloView::words().at(10), "مرحبا");
    EXPECT_EQ(HelloView::words().back(), "salam");
}

// The greeting changes at the first showing plus whole periods, also when
// shown again later mid-period, and asks for no timer while hidden.
TEST(HelloView, RedrawsOnTheCycleOnlyWhileShown) {
    TestHost env;
    int nexts = 0;
    HelloView hello(env.clock(), [&nexts] { ++nexts; });
    hello.resize(560, 600);
    hello.show();
    const auto greeting = [&hello] {
        return hello.findChild<QWidget*>("onboarding.greeting")->property("text").toString();
    };
    EXPECT_EQ(greeting(), "hello");
    env.clock().advance(1.599);
    EXPECT_EQ(greeting(), "hello");
    env.clock().advance(0.001);
    EXPECT_EQ(greeting(), "bonjour");

    hello.hide();
    env.clock().advance(5);
    EXPECT_EQ(env.clock().scheduledCount(), 0) << "no timer while hidden";
    hello.show();
    EXPECT_EQ(greeting(), "hallo") << "6.6 s after the first showing";
    env.clock().advance(1.4 - 0.001);
    EXPECT_EQ(greeting(), "hallo");
    env.clock().advance(0.001);
    EXPECT_EQ(greeting(), "olá") << "at 8.0 s, not 1.6 s after this showing";

    hello.getStarted()->click();
    EXPECT_EQ(nexts, 1);
}

// Hidden in the middle of a change and shown again once it would have
// ended, the page draws the new word whole, as one never hidden does.
TEST(HelloView, AChangeCutShortByHidingIsNotFrozenWhenShownAgain) {
    TestHost env;
    const auto greeting = [](HelloView& hello) { return hello.findChild<QWidget*>("onboarding.greeting"); };
    HelloView settled(env.clock(), {});
    HelloView cut(env.clock(), {});
    for (HelloView* hello : {&settled, &cut}) {
        hello->resize(560, 600);
        hello->show();
    }
    env.clock().advance(1.6 + HelloView::kChange / 2);
    cut.hide();
    env.clock().advance(0.5);
    cut.show();
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(greeting(cut)->size().isEmpty());
    ASSERT_EQ(greeting(cut)->property("text").toString(), "bonjour");
    EXPECT_EQ(greeting(cut)->grab().toImage(), greeting(settled)->grab().toImage());
}

// First launch: the window shows centred in the visible frame of the
// pointer's screen, titled, 560 × 600, closable only; a later show moves it
// only when the pointer is on another screen.
TEST(Onboarding, OpensCentredOnThePointersScreenAndFollowsItToAnother) {
    Fixture f;
    f.env.host().pointer().moveTo({2000, 500});
    Onboarding& onboarding = f.show();
    QWidget* window = f.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), "onboarding");
    EXPECT_EQ(window->windowTitle(), "Welcome to Halvane");
    EXPECT_EQ(window->size(), QSize(560, 600));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_GE(f.env.host().application().activations(), 1);
    const QPointF studio = qtCentre(TestScreens::studio().frame);
    EXPECT_NEAR(window->frameGeometry().center().x(), studio.x(), 1);
    EXPECT_NEAR(window->frameGeometry().center().y(), studio.y(), 1);
    EXPECT_EQ(f.view().stage(), OnboardingView::Stage::greeting);

    // Moved by the user on the pointer's screen: it stays.
    window->move(window->pos() + QPoint(40, 30));
    const QPoint moved = window->pos();
    f.show();
    EXPECT_EQ(window->pos(), moved);

    // The pointer on the built-in display: centred in its visible frame
    // (the frame less the menu bar).
    f.env.host().pointer().moveTo({700, 500});
    f.show();
    EXPECT_EQ(f.window(), window);
    const ScreenInfo builtIn = TestScreens::notchedBuiltIn();
    const QPointF centre = qtCentre(builtIn.visible());
    EXPECT_NEAR(window->frameGeometry().center().x(), centre.x(), 1);
    EXPECT_NEAR(window->frameGeometry().center().y(), centre.y(), 1);

    // The state line gives the frame as the desktop has it, y up.
    const QJsonObject line = Onboarding::describe(&onboarding, f.env.defaults(), f.env.host().screens());
    EXPECT_EQ(line["open"], true);
    EXPECT_EQ(line["intro"].toInt(-1), 0);
    EXPECT_EQ(line["page"].toInt(-1), 0);
    EXPECT_EQ(line["size"], QJsonValue(QJsonArray{560, 600}));
    const QJsonArray frame = line["frame"].toArray();
    EXPECT_NEAR(frame[1].toDouble() + frame[3].toDouble() / 2, builtIn.visible().center().y(), 1);
    EXPECT_EQ(Onboarding::describe(nullptr, f.env.defaults(), f.env.host().screens())["frame"], QJsonValue());
}

// No screen holds the pointer: the main screen's visible frame, which a
// screen may give of its own.
TEST(Onboarding, WithNoScreenUnderThePointerTheMainScreenIsUsed) {
    Fixture f;
    ScreenInfo builtIn = TestScreens::notchedBuiltIn();
    ScreenInfo studio = TestScreens::studio();
    studio.visibleFrame = QRectF(1512, 80, 1920, 1000);
    f.env.host().screens().setScreens({builtIn, studio}, studio.displayID);
    f.env.host().pointer().moveTo({-500, -500});
    f.show();
    const QPointF centre = qtCentre(*studio.visibleFrame);
    EXPECT_NEAR(f.window()->frameGeometry().center().x(), centre.x(), 1);
    EXPECT_NEAR(f.window()->frameGeometry().center().y(), centre.y(), 1);
}

// The greeting leads to the name page offering the first word of the full
// name, stored only once typed; Return continues to step 1 of 3; "Back"
// returns to the greeting.
TEST(Onboarding, TheGreetingAndNamePageLeadToTheFirstStep) {
    Fixture f;
    f.show();
    EXPECT_EQ(f.shown<QWidget>("greeting")->property("text").toString(), "hello");
    f.tap("getStarted");
    EXPECT_EQ(Settings::onboardingIntro.read(f.env.defaults(), 0), 1);
    auto* name = f.shown<QLineEdit>("name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Ada");
    EXPECT_EQ(name->placeholderText(), "Your name");

    f.tap("back");
    EXPECT_EQ(f.view().stage(), OnboardingView::Stage::greeting);
    QTest::keyClick(&f.view(), Qt::Key_Return);
    EXPECT_EQ(f.view().stage(), OnboardingView::Stage::name) << "Return presses Get Started";
    f.tap("continue");
    EXPECT_FALSE(f.env.defaults().contains(Settings::greetingName.text())) << "left as offered";
    EXPECT_EQ(f.shown<QLabel>("counter")->text(), "Step 1 of 3");
    EXPECT_NE(f.shown("openSettings"), nullptr);
    EXPECT_NE(f.shown("next"), nullptr);
    EXPECT_EQ(f.shown("back"), nullptr);
    EXPECT_EQ(f.shown("done"), nullptr);
    ASSERT_NE(f.view().page(), nullptr);
    EXPECT_EQ(f.view().page()->objectName(), "onboarding.page.basics");

    // Typed: every edit is stored, and Return in the field continues.
    Settings::onboardingIntro.write(f.env.defaults(), 1);
    f.view().sync();
    name = f.shown<QLineEdit>("name");
    name->setFocus();
    QTest::keyClicks(name, "x");
    EXPECT_EQ(Settings::greetingName.read(f.env.defaults(), {}), "Adax");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(f.view().stage(), OnboardingView::Stage::steps);
    EXPECT_EQ(Settings::onboardingIntro.read(f.env.defaults(), 0), 2);
}

// "Get Started" fades the name page in over the greeting along an ease-in-out
// curve; once done only the name page shows and no frame is asked for. A
// view hidden mid-fade ends it at once.
TEST(Onboarding, AStageFadesIntoTheNextOnlyWhileShown) {
    Fixture f;
    f.show();
    QWidget* greeting = f.view().hello();
    f.view().hello()->getStarted()->click();
    const auto opacity = [](QWidget* widget) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    QWidget* name = f.shown("name")->parentWidget();
    while (name->parentWidget() != &f.view()) name = name->parentWidget();
    f.env.clock().advance(OnboardingView::kGreetingFade / 2);
    EXPECT_TRUE(f.view().isFading());
    EXPECT_TRUE(greeting->isVisible());
    EXPECT_NEAR(opacity(name), 0.5, 0.02);
    EXPECT_NEAR(opacity(greeting), 0.5, 0.02);
    f.env.clock().advance(OnboardingView::kGreetingFade / 2 + 0.02);  // and the frame that ends it
    EXPECT_FALSE(f.view().isFading());
    EXPECT_FALSE(greeting->isVisible());
    EXPECT_EQ(name->graphicsEffect(), nullptr);

    f.shown<QPushButton>("back")->click();
    EXPECT_TRUE(f.view().isFading());
    f.window()->close();
    EXPECT_FALSE(f.view().isFading()) << "nothing ticks while closed";
    f.show();
    EXPECT_TRUE(greeting->isVisible());
    EXPECT_FALSE(name->isVisible());
}

// The stored page decides the page and the footer; out-of-range pages read
// as the first.
TEST(Onboarding, TheStoredPageSetsThePageAndTheFooter) {
    const struct {
        qint64 stored;
        const char* page;
        const char* counter;
        const char* left;
        const char* right;
    } cases[] = {{0, "basics", "Step 1 of 3", "openSettings", "next"},
                 {1, "face", "Step 2 of 3", "back", "next"},
                 {2, "notifications", "Step 3 of 3", "back", "done"},
                 {5, "basics", "Step 1 of 3", "openSettings", "next"},
                 {-1, "basics", "Step 1 of 3", "openSettings", "next"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Fixture f;
        Settings::onboardingIntro.write(f.env.defaults(), 5);
        Settings::onboardingPage.write(f.env.defaults(), c.stored);
        f.show();
        EXPECT_EQ(f.view().stage(), OnboardingView::Stage::steps);
        EXPECT_EQ(f.view().page()->objectName(), QStringLiteral("onboarding.page.") + c.page);
        EXPECT_EQ(f.shown<QLabel>("counter")->text(), c.counter);
        // Both buttons hold their titles with room on either side.
        for (const char* name : {c.left, c.right}) {
            const QPushButton* button = f.shown<QPushButton>(name);
            ASSERT_NE(button, nullptr) << name;
            const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
            EXPECT_GE(button->width(), text + 2 * 12) << name;
        }
    }
}

// Each page spans the window inside its margins, and every wrapped text gets
// the height its lines need at that width, however long it is.
TEST(Onboarding, EachPermissionPageSpansTheWindowAndShowsAllOfItsText) {
    for (const qint64 stored : {0, 1, 2}) {
        SCOPED_TRACE(stored);
        Fixture f;
        Settings::onboardingIntro.write(f.env.defaults(), 5);
        Settings::onboardingPage.write(f.env.defaults(), stored);
        f.show();
        QCoreApplication::sendPostedEvents();
        QWidget* page = f.view().page();
        EXPECT_EQ(page->width(), Onboarding::kContentSize.width() - 2 * 22);
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(page) || !label->wordWrap()) continue;
            SCOPED_TRACE(label->text().left(40).toStdString());
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        }
    }
}

// "Next" and "Back" move through the pages, each stored; "Open Settings"
// asks for the settings window and onboarding stays.
TEST(Onboarding, TheFooterMovesThroughThePagesAndAsksForSettings) {
    Fixture f;
    Settings::onboardingIntro.write(f.env.defaults(), 2);
    f.show();
    int asked = 0;
    QObject context;
    f.env.host().notificationCenter().observe("openBrimvaleSettings", &context, [&asked] { ++asked; });
    f.tap("openSettings");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(f.window()->isVisible());

    f.tap("next");
    EXPECT_EQ(f.view().page()->objectName(), "onboarding.page.face");
    EXPECT_EQ(Settings::onboardingPage.read(f.env.defaults(), 0), 1);
    QTest::keyClick(&f.view(), Qt::Key_Return);
    EXPECT_EQ(f.shown<QLabel>("counter")->text(), "Step 3 of 3");
    f.tap("back");
    EXPECT_EQ(f.shown<QLabel>("counter")->text(), "Step 2 of 3");
}

// The close button and "Done" leave the same keys: done, no page, the
// stage kept; a later show brings the same window back on its page.
TEST(Onboarding, CloseAndDoneEndOnboardingAlike) {
    for (const bool done : {false, true}) {
        SCOPED_TRACE(done ? "Done" : "close");
        Fixture f;
        Settings::onboardingIntro.write(f.env.defaults(), 2);
        Settings::onboardingPage.write(f.env.defaults(), 2);
        f.show();
        QWidget* window = f.window();
        if (done)
            f.tap("done");
        else
            window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(Settings::onboardingDone.read(f.env.defaults(), false));
        EXPECT_FALSE(f.stored(Settings::onboardingPage));
        EXPECT_EQ(Settings::onboardingIntro.read(f.env.defaults(), 0), 2);
        EXPECT_FALSE(f.view().checksTrust()) << "no tick once closed";

        f.show();
        EXPECT_EQ(f.window(), window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(f.shown<QLabel>("counter")->text(), "Step 3 of 3") << "the view keeps its page";
    }
}

// Only on the permission pages and while the window shows: each second the
// Accessibility trust is read, a grant raises the window; coming back to the
// application refreshes the state.
TEST(Onboarding, OnThePermissionPagesATrustGrantRaisesTheWindow) {
    Fixture f;
    f.show();
    EXPECT_FALSE(f.view().checksTrust()) << "not on the greeting";
    const int reads = f.keychainReads;
    emit f.env.host().application().becameActive();
    f.env.clock().runPending();
    EXPECT_EQ(f.keychainReads, reads) << "no refresh on the greeting";

    f.tap("getStarted");
    f.tap("continue");
    EXPECT_TRUE(f.view().checksTrust());
    emit f.env.host().application().becameActive();
    f.env.clock().runPending();
    EXPECT_EQ(f.keychainReads, reads + 1);

    const int raisedBefore = f.raised();
    f.env.host().accessibility().setTrusted(true);
    f.env.clock().advance(1);
    EXPECT_TRUE(f.view().state().accessibilityAllowed());
    EXPECT_EQ(f.raised(), raisedBefore + 1);
    f.env.clock().advance(3);
    EXPECT_EQ(f.raised(), raisedBefore + 1) << "only when it changes";

    // Closed, it stays closed.
    f.env.host().accessibility().setTrusted(false);
    f.env.clock().advance(1);
    f.window()->close();
    f.env.host().accessibility().setTrusted(true);
    f.env.clock().advance(2);
    EXPECT_FALSE(f.window()->isVisible());
    EXPECT_FALSE(f.view().state().accessibilityAllowed());
}
