/*
 * Reads each setting through the code that uses it and compares the result, as text, with an
 * expected reading. readers() maps a key's text to a function from a TestHost to a string, and
 * both tests look their keys up there. The first walks Settings::all() over an empty store and so
 * checks the defaults. The second gives each case a host of its own, stores a value and checks how
 * wrong types, unknown names and values out of range are read. Readers must not write settings,
 * since the first test runs them all on one host and expects its store to be empty at the end.
 */
#include "base/ClockStyle.h"
#include "base/Formatters.h"
#include "base/GreetingName.h"
#include "base/SettingsKeys.h"
#include "base/SimilarityBar.h"
#include "base/WebEndpoints.h"
#include "calendar/CalendarScopes.h"
#include "face/ScanController.h"
#include "face/UnlockPassword.h"
#include "island/IslandPresentation.h"
#include "island/IslandScreens.h"
#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/backdrop/EdgeGlow.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "media/SpotifyLikes.h"
#include "model/media/CoverFlip.h"
#include "platform/sim/screens/SimScreens.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestScreens.h"
#include "widgets/batteries/PowerController.h"
#include "widgets/levels/MediaKeyTap.h"
#include "widgets/notifications/NotificationStore.h"
#include "widgets/timer/TimerSettings.h"

#include <QHash>

#include <functional>

#include <gtest/gtest.h>

// Each key of the settings table as the program reads it: through the
// accessor of the component that owns it, or the choice reader its readers
// share, so a reader with the wrong fallback shows here. A key that one
// component reads in place, with nothing shared to call, reads as whether
// anything is stored. Every key of the table needs a row: a key added
// without one fails the fresh-domain test.

namespace {

using Reader = std::function<QString(TestHost&)>;

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// Three displays side by side, none with a notch.
const QList<ScreenInfo>& displays() {
    static const QList<ScreenInfo> list{TestScreens::plain(1, "Left"), TestScreens::plain(2, "Middle"),
                                        TestScreens::plain(3, "Right")};
    return list;
}

// Serves both islandScreens and islandOnEveryScreen, because the two keys together decide the
// result. The names are joined in the order chosen() returns them, so "Left,Middle,Right" checks
// the order too.
QString chosenDisplays(TestHost& env) {
    QStringList names;
    for (const auto& screen : IslandScreens::chosen(displays(), env.defaults())) names.append(screen.name);
    return names.join(',');
}

// "24" or "12" when the setting overrides the locale both ways, else "auto".
QString clock(TestHost& env) {
    Formatters::setLocale("en_US");  // a 12-hour locale
    // One reading can't tell a setting from a locale that happens to agree with it, hence two
    // under opposite locales. Unset gives false then true, which is "auto"; a stored "24" gives
    // true both times. The reverse of the locales, "inverted", matches no expected reading and so
    // fails the test.
    const bool in12HourLocale = ClockStyle::uses24Hour(env.defaults());
    Formatters::setLocale("de_DE");  // a 24-hour locale
    const bool in24HourLocale = ClockStyle::uses24Hour(env.defaults());
    // The locale is set through a static function and would outlast this host, so it is put back
    // to the empty one before the next reader runs.
    Formatters::setLocale({});
    if (in12HourLocale && in24HourLocale) return "24";
    if (!in12HourLocale && !in24HourLocale) return "12";
    return in24HourLocale ? QStringLiteral("auto") : QStringLiteral("inverted");
}

QString presets(TestHost& env) {
    QStringList minutes;
    // QString::number drops the empty fraction, so the double 5.0 appears as "5" in the expected
    // texts.
    for (const double m : TimerSettings::presets(env.defaults())) minutes.append(QString::number(m));
    return minutes.join(',');
}

// Changes the simulated machine as well as reading the key: the screens become the three plain
// displays and the list of cameras becomes empty. A reader run later on the same host finds it
// that way. With no built-in camera left, the answer depends on the setting: unset gives "none",
// true gives "iPhone".
QString camera(TestHost& env) {
    env.host().simulated<SimScreens>()->setScreens(displays());
    // Without a camera of its own the machine's camera is the iPhone's, if chosen.
    env.host().form<SimCameraHost>().setDevices({});
    const auto source = ScanController::cameraSource(env.host().screens(), env.defaults(), env.host().cameraHost());
    if (!source) return "none";
    return *source == Camera::Source::iPhone ? QStringLiteral("iPhone") : QStringLiteral("built-in");
}

// Built anew for each reading, so the answer comes from the store as it is now and not from an
// object made before the value was set. The temporary lives until the end of the reader's
// expression, long enough for the one question asked of it.
UnlockPassword unlockPassword(TestHost& env) {
    return UnlockPassword({env.clock(), env.host().keychain(), env.host().localDirectory(), env.defaults()});
}

// The readers ask this object only for its two switches, isEnabled() and onDesktop(); the last
// three dependencies are left empty or null. A reader that made the wallpaper do real work would
// have to fill them in.
ArtworkWallpaper wallpaper(TestHost& env) {
    return ArtworkWallpaper({env.defaults(),
                             env.host().screenLock(),
                             env.clock(),
                             env.host().screens(),
                             env.host().workspace(),
                             {},
                             {},
                             nullptr});
}

// The default of such a key lives where the key is used, so this can only show that a fresh store
// holds nothing for it. The key is copied into the closure, which stays in the static table after
// this call returns.
template <class T>
Reader inPlace(const Settings::Key<T>& key) {
    return [key](TestHost& env) {
        return key.contains(env.defaults()) ? QStringLiteral("stored") : QStringLiteral("unset");
    };
}

// Gives the address the program would really use for the service, so an unset key reads as the
// built-in one. The service is captured by value for the same reason as the key above.
Reader endpoint(WebService service) {
    return [service](TestHost& env) { return WebEndpoints(env.defaults(), {}).base(service).toString(); };
}

// Built once, on the first call, and shared by both tests. No entry captures a host; each gets one
// as its argument, so the same function can run against a new TestHost for every case. The table
// is indexed by the stored text of a key, which may differ from its C++ name: settingsWindowFrame
// is stored as "NSWindow Frame BrimvaleSettings".
const QHash<QString, Reader>& readers() {
    using namespace Settings;
    static const QHash<QString, Reader> table{
        {onboardingDone.text(), inPlace(onboardingDone)},
        {onboardingPage.text(), inPlace(onboardingPage)},
        {onboardingIntro.text(), inPlace(onboardingIntro)},
        {greetingName.text(), [](TestHost& env) { return GreetingName::greeting(env.defaults(), "Mia Rossi"); }},
        {loginItemConfigured.text(), inPlace(loginItemConfigured)},
        {declinedMoveToApplications.text(), inPlace(declinedMoveToApplications)},
        {settingsWindowFrame.text(), inPlace(settingsWindowFrame)},
        {islandStyle.text(),
         [](TestHost& env) {
             return IslandPresentation::of(env.defaults()).floating ? QStringLiteral("floating")
                                                                    : QStringLiteral("attached");
         }},
        {islandAutoHide.text(), [](TestHost& env) { return onOff(IslandPresentation::of(env.defaults()).autoHide); }},
        {islandScreens.text(), chosenDisplays},
        {islandOnEveryScreen.text(), chosenDisplays},
        {clockStyle.text(), clock},
        {watchdogRelaunchedAt.text(), inPlace(watchdogRelaunchedAt)},
        {lyricsOffset.text(), [](TestHost& env) { return QString::number(TestModel(env).lyricsOffset()); }},
        {showLyrics.text(), [](TestHost& env) { return onOff(TestModel(env).showsLyrics()); }},
        {spotifyClientID.text(), [](TestHost& env) { return SpotifyLikes::clientID(env.defaults()); }},
        {faceUnlockEnabled.text(), inPlace(faceUnlockEnabled)},
        {faceRequireBlink.text(), [](TestHost& env) { return onOff(unlockPassword(env).requiresBlink()); }},
        {scanOnLock.text(), [](TestHost& env) { return onOff(unlockPassword(env).scansOnLock()); }},
        {useIPhoneCamera.text(), camera},
        {unlockPasswordSealed.text(), inPlace(unlockPasswordSealed)},
        {unlockPasswordSuspect.text(), [](TestHost& env) { return onOff(unlockPassword(env).isSuspect()); }},
        {minSimilarity.text(), [](TestHost& env) { return QString::number(similarityBar(env.defaults())); }},
        {artworkWallpaper.text(), [](TestHost& env) { return onOff(wallpaper(env).isEnabled()); }},
        {artworkWallpaperDesktop.text(), [](TestHost& env) { return onOff(wallpaper(env).onDesktop()); }},
        {lockScreenBackdrop.text(), [](TestHost& env) { return onOff(LockScreenBackdrop::isEnabled(env.defaults())); }},
        {lockScreenStyle.text(), [](TestHost& env) { return enumText(LockScreenStyles::current(env.defaults())); }},
        {lockScreenFont.text(), [](TestHost& env) { return enumText(LockScreenFonts::current(env.defaults())); }},
        {lockScreenSpread.text(), [](TestHost& env) { return enumText(LockScreenSpreads::current(env.defaults())); }},
        {lockScreenGlow.text(), [](TestHost& env) { return enumText(EdgeGlow::mode(env.defaults())); }},
        {lockScreenRealBeat.text(), inPlace(lockScreenRealBeat)},
        {coverStyle.text(), [](TestHost& env) { return enumText(CoverFlip(env.clock(), env.defaults()).style()); }},
        {wallpaperChanged.text(), inPlace(wallpaperChanged)},
        {wallpaperOriginal.text(), inPlace(wallpaperOriginal)},
        {wallpaperOriginals.text(), inPlace(wallpaperOriginals)},
        {showCalendar.text(), [](TestHost& env) { return onOff(TestModel(env).showsCalendar()); }},
        {calendarScope.text(), [](TestHost& env) { return enumText(CalendarScopes::stored(env.defaults())); }},
        {timerPresets.text(), presets},
        {timerSound.text(), [](TestHost& env) { return TimerSettings::sound(env.defaults()); }},
        {timerRepeats.text(), [](TestHost& env) { return onOff(TimerSettings::repeats(env.defaults())); }},
        {timerMode.text(), inPlace(timerMode)},
        {timerCustom.text(), inPlace(timerCustom)},
        {alarmHour.text(), inPlace(alarmHour)},
        {alarmMinute.text(), inPlace(alarmMinute)},
        {mediaKeyHUD.text(), [](TestHost& env) { return onOff(MediaKeyTap::isEnabled(env.defaults())); }},
        {chargingIndicator.text(), [](TestHost& env) { return onOff(PowerController::isEnabled(env.defaults())); }},
        {notificationsWidget.text(),
         [](TestHost& env) {
             // The store's switch and the model's copy of it must agree.
             const bool store = NotificationStore::isEnabled(env.defaults());
             // "disagree" is in no expected reading, so a model whose copy differs from the
             // store's switch fails whichever of the two is right.
             return store == TestModel(env).notificationsWidget() ? onOff(store) : QStringLiteral("disagree");
         }},
        {notificationsClearedAt.text(), inPlace(notificationsClearedAt)},
        {clipboardHistory.text(), [](TestHost& env) { return onOff(TestModel(env).clipboardHistory()); }},
        {shelfBookmarks.text(), inPlace(shelfBookmarks)},
        {lrclibBaseURL.text(), endpoint(WebService::lrclib)},
        {spotifyAccountsBaseURL.text(), endpoint(WebService::spotifyAccounts)},
        {spotifyApiBaseURL.text(), endpoint(WebService::spotifyApi)},
        {spotifyOEmbedBaseURL.text(), endpoint(WebService::spotifyOEmbed)},
        {videoThumbnailBaseURL.text(), endpoint(WebService::videoThumbnail)},
    };
    return table;
}

// Takes the expected address from the program's own table, so a changed address needs no edit
// here. The test then checks that an unset key falls back to it, not what it is.
QString builtIn(WebService service) { return WebEndpoints::builtIn(service).toString(); }

}  // namespace

TEST(SettingsDefaults, AFreshDomainReadsAsEachReadersDefault) {
    // A new key needs a row here and one in readers(). For keys read through inPlace the row is
    // "unset"; for the others it is the fallback as the reader shows it, such as "0.6" for
    // minSimilarity. Both island screen keys read "Left" because with nothing chosen the island
    // goes to the first display.
    const QHash<QString, QString> expected{
        {"onboardingDone", "unset"},
        {"onboardingPage", "unset"},
        {"onboardingIntro", "unset"},
        {"greetingName", "Mia"},
        {"loginItemConfigured", "unset"},
        {"declinedMoveToApplications", "unset"},
        {"NSWindow Frame BrimvaleSettings", "unset"},
        {"islandStyle", "attached"},
        {"islandAutoHide", "off"},
        {"islandScreens", "Left"},
        {"islandOnEveryScreen", "Left"},
        {"clockStyle", "auto"},
        {"watchdogRelaunchedAt", "unset"},
        {"lyricsOffset", "0"},
        {"showLyrics", "on"},
        {"spotifyClientID", ""},
        {"faceUnlockEnabled", "unset"},
        {"faceRequireBlink", "on"},
        {"scanOnLock", "on"},
        {"useIPhoneCamera", "none"},
        {"unlockPasswordSealed", "unset"},
        {"unlockPasswordSuspect", "off"},
        {"minSimilarity", "0.6"},
        {"artworkWallpaper", "on"},
        {"artworkWallpaperDesktop", "off"},
        {"lockScreenBackdrop", "on"},
        {"lockScreenStyle", "constellation"},
        {"lockScreenFont", "standard"},
        {"lockScreenSpread", "everywhere"},
        {"lockScreenGlow", "off"},
        {"lockScreenRealBeat", "unset"},
        {"coverStyle", "flip"},
        {"wallpaperChanged", "unset"},
        {"wallpaperOriginal", "unset"},
        {"wallpaperOriginals", "unset"},
        {"showCalendar", "off"},
        {"calendarScope", "week"},
        {"timerPresets", "1,3,5,10,15,30,60"},
        {"timerSound", "Glass"},
        {"timerRepeats", "on"},
        {"timerMode", "unset"},
        {"timerCustom", "unset"},
        {"alarmHour", "unset"},
        {"alarmMinute", "unset"},
        {"mediaKeyHUD", "on"},
        {"chargingIndicator", "on"},
        {"notificationsWidget", "on"},
        {"notificationsClearedAt", "unset"},
        {"clipboardHistory", "off"},
        {"shelfBookmarks", "unset"},
        {"lrclibBaseURL", builtIn(WebService::lrclib)},
        {"spotifyAccountsBaseURL", builtIn(WebService::spotifyAccounts)},
        {"spotifyApiBaseURL", builtIn(WebService::spotifyApi)},
        {"spotifyOEmbedBaseURL", builtIn(WebService::spotifyOEmbed)},
        {"videoThumbnailBaseURL", builtIn(WebService::videoThumbnail)},
    };
    TestHost env;
    // A value left in the store could pass for a default, so the test stops here unless it starts
    // empty.
    ASSERT_TRUE(env.defaults().keys().isEmpty());
    for (const auto& key : Settings::all()) {
        const QString name = key.text();
        // Has to come before the lookup below: on a const QHash a missing key yields an empty
        // std::function, and calling that throws instead of naming the key.
        ASSERT_TRUE(readers().contains(name)) << name.toStdString() << " has no reader in this test";
        ASSERT_TRUE(expected.contains(name)) << name.toStdString() << " has no expected reading";
        EXPECT_EQ(readers()[name](env).toStdString(), expected[name].toStdString()) << name.toStdString();
    }
    // The loop has shown that each key of the table has a row here; equal sizes then leave no room
    // for a row without a key.
    EXPECT_EQ(expected.size(), qsizetype(Settings::all().size())) << "a row for a key the table no longer has";
    // Catches a reader that stores its default while reading, which would turn an unset key into a
    // set one.
    EXPECT_TRUE(env.defaults().keys().isEmpty()) << "reading wrote " << env.defaults().keys().join(',').toStdString();
}

TEST(SettingsDefaults, StoredValuesReadAsTheirReadersMakeThem) {
    // Switches that are on when nothing is stored. Each makes two cases below: a stored false must
    // turn it off, so the reader does look at the store, and the text "no" must leave it on, so a
    // wrong type leads to the fallback.
    const QStringList trueWhenUnset{"showLyrics",       "faceRequireBlink",   "scanOnLock",
                                    "artworkWallpaper", "lockScreenBackdrop", "timerRepeats",
                                    "mediaKeyHUD",      "chargingIndicator",  "notificationsWidget"};
    struct Case {
        QString key;
        QVariant stored;
        QString reading;
        // Stored before `stored` (another key the reading depends on).
        std::optional<std::pair<QString, QVariant>> also = std::nullopt;
    };
    QList<Case> cases;
    for (const auto& key : trueWhenUnset) {
        cases.append({key, false, "off"});
        cases.append({key, QString("no"), "on"});  // not a Boolean: as if unset
    }
    // Choices match exactly: "Floating" and "oneScreen " with its blank both fall back. The clock
    // wants the text "24", not the number. Presets outside the built-in list are dropped and the
    // rest sorted, so {60, 4, 5} gives "5,60", while {4, 7} leaves none and brings the built-in
    // list back. An empty timerSound is kept as a choice. An empty islandScreens list also counts
    // as stored: it overrides islandOnEveryScreen, which alone would give all three displays.
    cases += QList<Case>{
        {"islandStyle", QString("Floating"), "attached"},
        {"islandStyle", QString("floating"), "floating"},
        {"clockStyle", QString("24h"), "auto"},
        {"clockStyle", 24, "auto"},
        {"clockStyle", QString("24"), "24"},
        {"lockScreenStyle", QString("disco"), "constellation"},
        {"lockScreenStyle", QString("warp"), "warp"},
        {"lockScreenFont", QString("Comic"), "standard"},
        {"lockScreenSpread", QString("onescreen"), "everywhere"},
        {"lockScreenSpread", QString("oneScreen "), "everywhere"},
        {"lockScreenSpread", QString(""), "everywhere"},
        {"lockScreenSpread", QString("oneScreen"), "oneScreen"},
        {"lockScreenGlow", QString("both"), "off"},
        {"coverStyle", QString("spin"), "flip"},
        {"calendarScope", QString("decade"), "week"},
        {"calendarScope", QString("month"), "month"},
        {"timerPresets", QVariantList{4, 7}, "1,3,5,10,15,30,60"},
        {"timerPresets", QVariantList{60, 4, 5}, "5,60"},
        {"timerSound", QString(""), ""},
        {"minSimilarity", 0.0, "0.6"},
        {"minSimilarity", -0.3, "0.6"},
        {"minSimilarity", 0.8, "0.8"},
        {"islandScreens", QVariantList{QString("Gone")}, "Left"},
        {"islandScreens", QVariantList{QString("Right"), QString("Gone")}, "Right"},
        {"islandScreens", QVariantList{}, "Left", std::pair{QString("islandOnEveryScreen"), QVariant(true)}},
        {"islandOnEveryScreen", true, "Left,Middle,Right"},
        {"greetingName", QString("  Ana\t"), "Ana"},
        {"useIPhoneCamera", true, "iPhone"},
    };
    for (const auto& c : cases) {
        // A new host for each case, so that a value stored by one, such as islandOnEveryScreen,
        // can't change the reading of the next.
        TestHost env;
        if (c.also) {
            ASSERT_TRUE(env.defaults().set(c.also->first, c.also->second));
        }
        ASSERT_TRUE(env.defaults().set(c.key, c.stored)) << c.key.toStdString();
        ASSERT_TRUE(readers().contains(c.key)) << c.key.toStdString();
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(readers()[c.key](env).toStdString(), c.reading.toStdString())
            << c.key.toStdString() << " = " << c.stored.toString().toStdString();
    }
}
