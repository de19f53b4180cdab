#include "platform/desktop/QtPlatformChoice.h"

#include <gtest/gtest.h>

TEST(QtPlatformChoice, WaylandWithXRunsThroughXAndWaylandAloneSaysWhyOnce) {
    const QString waylandOnly = QString::fromUtf8(QtPlatformChoice::kWaylandOnly);
    const struct {
        const char* wayland;
        const char* display;
        const char* platform;
        const char* expectedPlatform;
        bool warns;
    } cases[] = {
        {"wayland-0", ":0", nullptr, "xcb", false},   // Xwayland there, nothing chosen
        {"wayland-0", ":0", "", "xcb", false},        // set but empty is unset
        {"wayland-0", ":0", "wayland", "", true},     // Wayland chosen by hand
        {"wayland-0", ":0", "offscreen", "", false},  // any other choice left alone
        {"wayland-0", nullptr, nullptr, "", true},    // no X at all
        {"wayland-0", "", nullptr, "", true},         // an empty DISPLAY is none
        {nullptr, ":0", nullptr, "", false},          // plain X
        {nullptr, nullptr, nullptr, "", false},       // neither: Qt says what it lacks
        {"", ":0", nullptr, "", false},               // an empty WAYLAND_DISPLAY is none
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        if (c.wayland) environment.insert("WAYLAND_DISPLAY", c.wayland);
        if (c.display) environment.insert("DISPLAY", c.display);
        if (c.platform) environment.insert("QT_QPA_PLATFORM", c.platform);
        SCOPED_TRACE(environment.toStringList().join(' ').toStdString());
        const auto choice = QtPlatformChoice::forEnvironment(environment);
        EXPECT_EQ(choice.platform, c.expectedPlatform);
        EXPECT_EQ(choice.warning, c.warns ? waylandOnly : QString());
    }
}
