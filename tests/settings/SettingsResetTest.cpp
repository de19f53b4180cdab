/*
 * Runs the settings reset on simulated parts and checks what remains in the settings file, what is
 * asked of the relauncher and that the application terminates. The fixture passes its own
 * defaults, a callback in the place of the desktop picture restore, a relauncher and an
 * application. The callback notes the stored keys when it is called, which lets a test prove that
 * the restore comes before the clearing.
 */
#include "settings/SettingsReset.h"

#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimRelauncher.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

struct Reset {
    TestHost env{{.defaultsInFile = true}};
    SimRelauncher relauncher{"/opt/brimvale/brimvale"};
    SimApplication application;
    QStringList storedAtRestore;
    // False plays a restore that fails: the callback returns before removing the wallpaper
    // records, and the reset must then leave them.
    bool restoreClears = true;

    void run() {
        SettingsReset::resetSettings(
            {env.defaults(),
             [this] {
                 storedAtRestore = env.defaults().keys();
                 if (!restoreClears) return;
                 for (const char* key : {"wallpaperChanged", "wallpaperOriginal", "wallpaperOriginals"})
                     env.defaults().remove(key);
             },
             relauncher, application});
    }
    // Opens the file through a second UserDefaults, so the keys are those written to disk and not
    // just those held by env's object.
    QStringList storedOnDisk() const { return UserDefaults(env.defaultsPath()).keys(); }
};

}  // namespace

TEST(SettingsReset, KeepsOnlyTheSealedPasswordMarkAndRestarts) {
    // Stored true, stored false and not stored are three cases: a stored false must survive as
    // false, and an absent mark must not be created.
    for (const std::optional<bool> sealed : {std::optional(true), std::optional(false), std::optional<bool>()}) {
        Reset r;
        for (int i = 0; i < 10; ++i) r.env.defaults().set(QString("setting%1").arg(i), i);
        if (sealed) Settings::unlockPasswordSealed.write(r.env.defaults(), *sealed);
        r.run();
        EXPECT_EQ(r.storedOnDisk(), sealed ? QStringList({"unlockPasswordSealed"}) : QStringList());
        EXPECT_EQ(Settings::unlockPasswordSealed.value(r.env.defaults()), sealed);
        EXPECT_EQ(r.relauncher.requests(), 1);
        EXPECT_TRUE(r.application.isTerminating());
    }
}

// The records of the user's desktop pictures are used before they go, and
// kept when they could not be used.
TEST(SettingsReset, PutsTheDesktopPicturesBackFirstAndKeepsTheirRecordsWhenThatFails) {
    for (const bool restored : {true, false}) {
        Reset r;
        r.restoreClears = restored;
        UserDefaults& d = r.env.defaults();
        d.set("wallpaperChanged", true);
        d.set("wallpaperOriginal", QString("/home/me/sea.jpg"));
        d.set("onboardingDone", true);
        r.run();
        EXPECT_TRUE(r.storedAtRestore.contains("wallpaperOriginal"));
        EXPECT_TRUE(r.storedAtRestore.contains("onboardingDone"));
        EXPECT_EQ(r.storedOnDisk(), restored ? QStringList() : QStringList({"wallpaperChanged", "wallpaperOriginal"}));
    }
}

TEST(SettingsReset, AFailingRelaunchStillQuits) {
    Reset r;
    r.relauncher.setFails(true);
    r.run();
    EXPECT_EQ(r.relauncher.requests(), 1);
    EXPECT_TRUE(r.application.isTerminating());
}
