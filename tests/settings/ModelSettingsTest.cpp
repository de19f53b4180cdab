/*
 * Runs a table of changes against a model and the ModelSettings that feeds it. Each row makes one
 * change, to a stored setting or to the screens, and carries a test for its effect on the model.
 * The change is made once before the model exists and once after, so both the first reading and
 * the later following are covered. A second test writes settings that back no field of the model
 * and expects silence.
 */
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/screens/Screens.h"
#include "settings/ModelSettings.h"
#include "support/TestHost.h"
#include "support/TestScreens.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

// The model's settings-derived fields follow their settings and the screens,
// each change announced under its own field.

namespace {

using Field = IslandModel::Field;

// The top 32 units of the frame are kept clear; a nonzero safe area at the top is what makes this
// display a notched one.
ScreenInfo notched() {
    ScreenInfo s;
    s.displayID = 1;
    s.frame = QRectF(0, 0, 1512, 982);
    s.safeAreaTop = 32;
    return s;
}

}  // namespace

TEST(ModelSettings, FieldsStartFromTheSettingsAndFollowThem) {
    // A row's test must be false on the defaults and true after its change. That is why the
    // notifications row writes false and negates its reading, and why the timer row writes a list
    // of one: the model exposes the number of presets, and one is not the default number.
    const struct {
        const char* what;
        std::function<void(TestHost&)> change;
        Field field;
        std::function<bool(const IslandModel&)> changed;
    } cases[] = {
        {"showCalendar", [](TestHost& env) { Settings::showCalendar.write(env.defaults(), true); },
         Field::showsCalendar, [](const IslandModel& m) { return m.showsCalendar(); }},
        {"clipboardHistory", [](TestHost& env) { Settings::clipboardHistory.write(env.defaults(), true); },
         Field::clipboardHistory, [](const IslandModel& m) { return m.clipboardHistory(); }},
        {"notificationsWidget off", [](TestHost& env) { Settings::notificationsWidget.write(env.defaults(), false); },
         Field::notificationsWidget, [](const IslandModel& m) { return !m.notificationsWidget(); }},
        {"islandAutoHide", [](TestHost& env) { Settings::islandAutoHide.write(env.defaults(), true); }, Field::autoHide,
         [](const IslandModel& m) { return m.autoHide(); }},
        {"one timer preset", [](TestHost& env) { Settings::timerPresets.write(env.defaults(), {5}); },
         Field::timerPresets, [](const IslandModel& m) { return m.timerPresets() == 1; }},
        {"calendar by the year",
         [](TestHost& env) { Settings::calendarScope.writeChoice(env.defaults(), CalendarScope::year); },
         Field::calendarScope, [](const IslandModel& m) { return m.calendarScope() == CalendarScope::year; }},
        // Read by the lyric clock on every frame, but a paused lyrics card
        // draws no frames: the field's announcement is what redraws it.
        {"lyricsOffset", [](TestHost& env) { Settings::lyricsOffset.write(env.defaults(), 0.5); }, Field::lyricsOffset,
         [](const IslandModel& m) { return m.lyricsOffset() == 0.5; }},
        {"the iPhone camera", [](TestHost& env) { Settings::useIPhoneCamera.write(env.defaults(), true); },
         Field::cameraAvailable, [](const IslandModel& m) { return m.cameraAvailable(); }},
        {"a notched screen", [](TestHost& env) { env.host().screens().setScreens({notched()}); },
         Field::cameraAvailable, [](const IslandModel& m) { return m.cameraAvailable(); }},
        // A desktop's screens report no notch: its capture device is the camera.
        {"a screen lit over the built-in camera",
         [](TestHost& env) { env.host().screens().setScreens({TestScreens::plain(1, "Desk")}); },
         Field::cameraAvailable, [](const IslandModel& m) { return m.cameraAvailable(); }},
    };
    for (const auto& c : cases) {
        // Changed before the model is made: read at creation.
        {
            // This pass has its own scope, so its host, model and follower are gone before the
            // second pass builds fresh ones. Three rows watch cameraAvailable, and a shared host
            // would let one row's change satisfy the next.
            TestHost env;
            c.change(env);
            IslandModel model(env.clock(), env.defaults(), IslandModel::Role::preview);
            ModelSettings follow(model, env.defaults(), env.host().screens(), env.host().cameraHost());
            // No clock is run in between: the field has to be right as soon as the constructors
            // have returned.
            EXPECT_TRUE(c.changed(model)) << c.what << ", at creation";
        }
        // Changed afterwards: followed and announced.
        TestHost env;
        IslandModel model(env.clock(), env.defaults(), IslandModel::Role::preview);
        ModelSettings follow(model, env.defaults(), env.host().screens(), env.host().cameraHost());
        // Without this check a row whose effect already held by default would pass below and prove
        // nothing.
        EXPECT_FALSE(c.changed(model)) << c.what << ", the default";
        QList<Field> fields;
        // Connected after the follower is built, so announcements made while the model was first
        // filled are not mistaken for the change.
        QObject::connect(&model, &IslandModel::changed, [&](Field f) { fields.append(f); });
        c.change(env);
        // The change reaches the model within the write itself; no pending task is run before
        // looking.
        EXPECT_TRUE(c.changed(model)) << c.what;
        // Asks that the field is among those announced, not that it is the sole one, so a change
        // may announce others too.
        EXPECT_TRUE(fields.contains(c.field)) << c.what;
    }
}

TEST(ModelSettings, OtherSettingsLeaveTheModelAlone) {
    TestHost env;
    IslandModel model(env.clock(), env.defaults(), IslandModel::Role::preview);
    ModelSettings follow(model, env.defaults(), env.host().screens(), env.host().cameraHost());
    // Counts announcements of any field, and starts after the model has been filled, so one signal
    // from either write below fails the test.
    QSignalSpy spy(&model, &IslandModel::changed);
    Settings::timerSound.write(env.defaults(), QStringLiteral("Glass"));
    Settings::islandStyle.write(env.defaults(), QStringLiteral("floating"));
    EXPECT_TRUE(spy.isEmpty());
}
