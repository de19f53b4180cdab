#include "base/SettingsKeys.h"
#include "face/ScanController.h"
#include "platform/Screens.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

ScreenInfo display(quint32 id, double top) {
    ScreenInfo s;
    s.displayID = id;
    s.frame = QRectF(0, 0, 1512, 982);
    s.safeAreaTop = top;
    return s;
}

}  // namespace

TEST(ScanController, CameraSourceFollowsTheNotchThenTheSetting) {
    const struct {
        const char* what;
        QList<ScreenInfo> screens;
        QVariant useIPhone;
        std::optional<Camera::Source> expected;
    } cases[] = {
        {"nothing", {}, {}, std::nullopt},
        {"a screen without a notch", {display(1, 0)}, {}, std::nullopt},
        {"the iPhone chosen", {display(1, 0)}, true, Camera::Source::iPhone},
        {"the iPhone setting off", {display(1, 0)}, false, std::nullopt},
        {"the setting not a Boolean", {display(1, 0)}, QString("true"), std::nullopt},
        {"a notched second screen", {display(1, 0), display(2, 32)}, {}, Camera::Source::builtIn},
        {"a notch wins over the iPhone", {display(1, 32)}, true, Camera::Source::builtIn},
    };
    for (const auto& c : cases) {
        TestHost env;
        env.host().screens().setScreens(c.screens);
        if (c.useIPhone.isValid()) env.defaults().set(Settings::useIPhoneCamera.text(), c.useIPhone);
        EXPECT_EQ(ScanController::cameraSource(env.host().screens(), env.defaults()), c.expected) << c.what;
    }
}
