/*
 * Drives SettingsState on simulated host parts and checks which facts it reads, when it announces
 * them and what it stores. A refresh reads the quick facts at once and starts two background
 * tasks, which finish only when the test runs the simulated clock. Construction starts such tasks
 * too, so a test that goes on to run the clock drains them before it counts signals.
 */
#include "settings/SettingsState.h"

#include "base/SettingsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/sim/SimCameraHost.h"
#include "support/TestSettings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
using State = AutomationPermission::State;
}  // namespace

TEST(SettingsSection, RawValuesNameTheCasesInTheSidebarsOrder) {
    QStringList raws;
    // The sidebar order is the order of SettingsSections::all, and each raw value must lead back
    // to its own section.
    for (const SettingsSection section : SettingsSections::all) {
        raws.append(SettingsSections::raw(section));
        EXPECT_EQ(SettingsSections::fromRaw(SettingsSections::raw(section)), section);
    }
    EXPECT_EQ(raws, QStringList({"general", "music", "lockScreen", "calendar", "widgets", "faceID"}));
    // Matching is exact, case included: "lockscreen" and "faceId" differ from the real values only
    // by the case of letters and give nothing.
    for (const QString raw : {"", "General", "lockscreen", "faceId", "settings"})
        EXPECT_EQ(SettingsSections::fromRaw(raw), std::nullopt) << raw.toStdString();
    EXPECT_EQ(SettingsSections::symbol(SettingsSection::widgets), "square.grid.2x2");
    EXPECT_EQ(SettingsSections::scene(SettingsSection::faceID), PreviewScene::faceID);
}

TEST(SettingsState, StartsOnGeneralWithADirectorPerSectionAtItsFirstStep) {
    TestSettings s;
    SettingsState state(s.stateServices());
    EXPECT_EQ(state.section(), SettingsSection::general);
    for (const SettingsSection section : SettingsSections::all) {
        const PreviewDirector& director = state.preview(section);
        EXPECT_EQ(director.scene(), SettingsSections::scene(section));
        EXPECT_EQ(director.step(), 0);
        EXPECT_FALSE(director.isPlaying());
        EXPECT_FALSE(director.model().isLocked());
        EXPECT_NE(&director.model(), &s.model) << "a model of its own";
    }
    EXPECT_EQ(state.askNote(), std::nullopt);
    EXPECT_EQ(state.browserAllowed(), std::nullopt);
    EXPECT_FALSE(state.accessibilityHint());
}

// The quick facts are read at once; the Keychain and the players'
// permissions arrive from their background tasks.
TEST(SettingsState, ARefreshReadsEveryFactThatCanChangeOutsideTheWindow) {
    TestSettings s;
    SimCameraHost& camera = *s.env.host().simulated<SimCameraHost>();
    camera.setPermission(CameraHost::Permission::denied);
    SettingsState state(s.stateServices());
    // Finishes the constructor's own reading, so the false values below are answers and not just
    // unset fields.
    s.env.clock().runPending();
    EXPECT_FALSE(state.calendarAccess());
    EXPECT_FALSE(state.opensAtLogin());
    EXPECT_FALSE(state.cameraAllowed());
    EXPECT_FALSE(state.accessibilityAllowed());
    EXPECT_FALSE(state.hasPassword());
    EXPECT_EQ(state.permissions().size(), 2);

    SimulatedHost& host = s.env.host();
    host.calendarStore().setStatus(CalendarAuthorization::fullAccess);
    host.loginItems().registerMainApp();
    camera.setPermission(CameraHost::Permission::authorized);
    host.accessibility().setTrusted(true);
    Settings::lyricsOffset.write(s.env.defaults(), 0.4);
    ASSERT_TRUE(s.password.save(Secret::fromText("hunter2")));
    // Only Spotify is launched, so Music must come out as not running while Spotify reports the
    // granted answer.
    host.runningApplications().launch(QStringLiteral("com.spotify.client"));
    host.appleEvents().setAnswer(QStringLiteral("com.spotify.client"), AppleEvents::kGranted);

    // Taken after the constructor's tasks, so the difference counts the refresh alone: one task
    // for the Keychain and one for the permissions.
    const quint64 tasks = s.env.clock().backgroundTasks();
    state.refresh();
    EXPECT_TRUE(state.calendarAccess());
    EXPECT_TRUE(state.opensAtLogin());
    EXPECT_TRUE(state.cameraAllowed());
    EXPECT_TRUE(state.accessibilityAllowed());
    EXPECT_DOUBLE_EQ(state.offset(), 0.4);
    EXPECT_FALSE(state.hasPassword()) << "not before its task has finished";
    EXPECT_EQ(s.env.clock().backgroundTasks(), tasks + 2);
    s.env.clock().runPending();
    EXPECT_TRUE(state.hasPassword());
    EXPECT_EQ(state.permissions().value(Player::spotify), State::granted());
    EXPECT_EQ(state.permissions().value(Player::music), State::appNotRunning());
    EXPECT_FALSE(state.permissions().contains(Player::browser));
}

// The Keychain's answers are announced only when they change; the
// permissions each time they arrive.
TEST(SettingsState, TheKeychainFactsAnnounceOnlyAChange) {
    TestSettings s;
    SettingsState state(s.stateServices());
    s.env.clock().runPending();
    QSignalSpy changes(&state, &SettingsState::changed);
    state.refresh();
    // Drops any signals refresh() sent for the quick facts; what is counted next comes from the
    // background tasks.
    changes.clear();
    s.env.clock().runPending();
    EXPECT_EQ(changes.size(), 1) << "the permissions alone";

    ASSERT_TRUE(s.password.save(Secret::fromText("hunter2")));
    state.refresh();
    changes.clear();
    s.env.clock().runPending();
    // One for the password that is now there and one for the permissions.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_TRUE(state.hasPassword());
}

TEST(SettingsState, AFaceSavedOrDeletedElsewhereIsSeenWithoutAnyOtherAction) {
    TestSettings s;
    auto state = std::make_unique<SettingsState>(s.stateServices());
    s.env.clock().runPending();
    EXPECT_FALSE(state->hasFace());
    // A save that works returns no error. No refresh is called here: the state must notice by
    // itself, once the clock runs.
    ASSERT_EQ(s.faces.save({{0.6F, 0.8F}}), std::nullopt);
    s.env.clock().runPending();
    EXPECT_TRUE(state->hasFace());
    s.faces.remove();
    s.env.clock().runPending();
    EXPECT_FALSE(state->hasFace());

    // A state gone, its observer and tasks do nothing.
    const int reads = s.keychainReads;
    state->refresh();
    state.reset();
    s.env.host().notificationCenter().post(QStringLiteral("faceChanged"));
    s.env.clock().runPending();
    EXPECT_EQ(s.keychainReads, reads + 1) << "only the refresh already under way";
}

// Refreshes may overlap; each publishes what it read, and the one whose
// check finished last wins, even when it started first.
TEST(SettingsState, OverlappingRefreshesEndWithTheReadingThatFinishedLast) {
    TestSettings s;
    SettingsState state(s.stateServices());
    s.env.clock().runPending();

    int reads = 0;
    s.permissionRead = [&](Player) {
        const int read = ++reads;
        // The first refresh's check stalls while the second one runs.
        if (read == 1) s.env.clock().advance(2);
        // Reads 1 and 4 are the first refresh's (Spotify, then Music).
        return read == 1 || read == 4 ? State::granted() : State::denied();
    };
    // Keeps the Spotify state only when it differs from the last one, since changed is also
    // emitted for other facts. The first entry, not running, is from before either check finished.
    QList<State> published;
    QObject::connect(&state, &SettingsState::changed, &state, [&] {
        const State spotify = state.permissions().value(Player::spotify, State::other(0));
        if (published.isEmpty() || !(published.last() == spotify)) published.append(spotify);
    });
    state.refresh();
    state.refresh();
    s.env.clock().runPending();
    EXPECT_EQ(published, (QList<State>{State::appNotRunning(), State::denied(), State::granted()}))
        << "the second refresh published first";
    EXPECT_EQ(state.permissions().value(Player::spotify), State::granted());
    EXPECT_EQ(state.permissions().value(Player::music), State::granted());
}

TEST(SettingsState, TheWelcomePageIsStoredAndReadBack) {
    struct Case {
        std::optional<qint64> stored;
        int page;
    };
    // Nothing stored gives page 0, and so do 7 and -1, which lie out of range; 1 and 2 are kept.
    for (const Case c : {Case{std::nullopt, 0}, Case{2, 2}, Case{1, 1}, Case{7, 0}, Case{-1, 0}}) {
        TestSettings s;
        if (c.stored) Settings::onboardingPage.write(s.env.defaults(), *c.stored);
        SettingsState state(s.stateServices());
        EXPECT_EQ(state.welcomePage(), c.page);
    }
    TestSettings s;
    SettingsState state(s.stateServices());
    QSignalSpy changes(&state, &SettingsState::changed);
    state.setWelcomePage(2);
    EXPECT_EQ(changes.size(), 1);
    // The fallback is 0, so reading 2 proves the page was written.
    EXPECT_EQ(Settings::onboardingPage.read(s.env.defaults(), 0), 2);
}
