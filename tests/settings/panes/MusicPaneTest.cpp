#include "settings/panes/MusicPane.h"

#include "base/SettingsKeys.h"
#include "settings/SettingsState.h"
#include "settings/SettingsView.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Row.h"
#include "settings/kit/Status.h"
#include "settings/kit/Switch.h"
#include "support/TestSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace SettingsKit;
using State = AutomationPermission::State;

namespace {

const QString kSpotify = QStringLiteral("com.spotify.client");
const QString kMusic = QStringLiteral("com.apple.Music");

// The settings window's content showing the Music section.
struct Music : TestSettings {
    Music() : services(TestSettings::services()), state(services.state), view(services.view, state) {
        state.setSection(SettingsSection::music);
        view.resize(760, 580);
        view.show();
        settle();
    }
    // The background reads (permissions, Keychain) done and published.
    void settle() {
        for (int i = 0; i < 5; ++i) env.clock().runPending();
    }
    template <class T = QWidget>
    T* named(const QString& name) const {
        return view.pane()->findChild<T*>(name);
    }
    QString label(const QString& name) const { return named<QLabel>(name)->text(); }
    bool shown(const QString& name) const { return named(name)->isVisibleTo(view.pane()); }

    SettingsWindow::Services services;
    SettingsState state;
    SettingsView view;
};

}  // namespace

// The pane's rows top to bottom: headings and row titles, in order.
TEST(MusicPane, ShowsItsHeadingsAndRowsInOrder) {
    Music m;
    ASSERT_NE(m.view.pane(), nullptr);
    EXPECT_EQ(m.view.pane()->objectName(), "music.pane");
    QList<std::pair<int, QString>> found;
    const auto top = [&](const QWidget* w) { return w->mapTo(m.view.pane()->content(), QPoint(0, 0)).y(); };
    for (const Heading* heading : m.view.pane()->findChildren<Heading*>())
        found.append({top(heading), heading->text()});
    for (const Row* row : m.view.pane()->findChildren<Row*>()) found.append({top(row), row->titleLabel()->text()});
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList titles;
    for (const auto& [y, title] : found) titles.append(title);
    EXPECT_EQ(titles, (QStringList{"LYRICS", "Show lyrics instead of track details", "PLAYERS", "Spotify automation",
                                   "Music automation", "LIKING"}));
    const Row* spotify = nullptr;
    for (const Row* row : m.view.pane()->findChildren<Row*>())
        if (row->titleLabel()->text() == "Spotify automation") spotify = row;
    ASSERT_NE(spotify, nullptr);
    EXPECT_TRUE(spotify->noteLabel()->text().endsWith("noticing when you scrub inside Spotify itself."));
}

TEST(MusicPane, PermissionTexts) {
    const struct {
        State state;
        Player player;
        QString text;
    } cases[] = {
        {State::granted(), Player::spotify, "Allowed — controls and scrub sync are working"},
        {State::denied(), Player::music, "Not allowed — the playback buttons won't work"},
        {State::notAsked(), Player::spotify, "Not asked yet"},
        {State::appNotRunning(), Player::spotify, "Spotify isn't running"},
        {State::appNotRunning(), Player::music, "Music isn't running"},
        {State::other(-1712), Player::music, "Couldn't check (error -1712)"},
    };
    for (const auto& c : cases) EXPECT_EQ(MusicPane::permissionText(c.state, c.player), c.text) << c.state;
}

// The slider moves in whole twentieths of a second: its ends are ±1.5 s,
// its middle is exactly zero, and what it stores is a clean 0.05 multiple.
TEST(MusicPane, TheTimingReadoutAndTheSliderSteps) {
    const struct {
        double seconds;
        const char* text;
    } readouts[] = {{0, "+0.00 s"}, {-0.0, "+0.00 s"}, {-0.001, "+0.00 s"}, {-0.35, "-0.35 s"}, {1.5, "+1.50 s"}};
    for (const auto& r : readouts) EXPECT_EQ(MusicPane::offsetText(r.seconds), r.text) << r.seconds;

    Music m;
    auto* slider = m.named<QSlider>("music.offset");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(m.label("music.offset.readout"), "+0.00 s");
    for (const int step : {3, -7, 0}) {
        slider->setValue(step);
        const double stored = Settings::lyricsOffset.read(m.env.defaults(), 99.0);
        EXPECT_EQ(stored, step / 20.0) << "no 0.15000000000000002";
        EXPECT_EQ(m.state.offset(), stored);
        EXPECT_EQ(m.label("music.offset.readout"), MusicPane::offsetText(step / 20.0));
    }
    EXPECT_EQ(m.label("music.offset.readout"), "+0.00 s");
    // Dragged past its ends, it stays at them.
    slider->setValue(45);
    EXPECT_EQ(Settings::lyricsOffset.read(m.env.defaults(), 0.0), 1.5);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Settings::lyricsOffset.read(m.env.defaults(), 0.0), 1.5);
    slider->setValue(-100);
    EXPECT_EQ(Settings::lyricsOffset.read(m.env.defaults(), 0.0), -1.5);
    // A stored value beyond the ends shows the slider at its end.
    Settings::lyricsOffset.write(m.env.defaults(), -9.0);
    m.state.refresh();
    EXPECT_EQ(slider->value(), -30);
    EXPECT_EQ(Settings::lyricsOffset.read(m.env.defaults(), 0.0), -9.0) << "a redraw writes nothing";
}

// The note follows the output at each redraw.
TEST(MusicPane, TheBluetoothNoteFollowsTheOutput) {
    Music m;
    EXPECT_EQ(m.label("music.bluetoothNote"), MusicPane::bluetoothNote(false));
    EXPECT_TRUE(MusicPane::bluetoothNote(true).contains("an extra 180 ms"));
    auto& audio = m.env.host().audioHardware();
    audio.addDevice({.id = 7, .transport = AudioTransport::Bluetooth, .name = "Buds"});
    audio.setDefaultOutputDevice(7);
    m.state.announce();
    EXPECT_EQ(m.label("music.bluetoothNote"), MusicPane::bluetoothNote(true));
}

// Spotify not running: its name and " isn't running", an orange dot and
// "Allow…". Music denied: the hint; granted: no button. "Allow…" comes
// forward, prompts off the main thread and reads the permissions again.
TEST(MusicPane, EachPlayersAutomationAndAllow) {
    Music m;
    auto* spotify = m.named<Status>("music.status.spotify");
    EXPECT_EQ(spotify->text(), "Spotify isn't running");
    EXPECT_FALSE(spotify->ok());
    EXPECT_TRUE(m.shown("music.allow.spotify"));
    EXPECT_FALSE(m.shown("music.hint.spotify"));

    m.env.host().runningApplications().launch(kMusic);
    m.env.host().appleEvents().setAnswer(kMusic, AppleEvents::kDenied);
    m.state.refresh();
    m.settle();
    EXPECT_EQ(m.named<Status>("music.status.music")->text(), "Not allowed — the playback buttons won't work");
    EXPECT_TRUE(m.shown("music.hint.music"));
    EXPECT_TRUE(m.label("music.hint.music").endsWith("→ Halvane → Music."));

    m.env.host().runningApplications().launch(kSpotify);
    m.env.host().appleEvents().setAnswer(kSpotify, AppleEvents::kConsentRequired, 0, AppleEvents::kGranted);
    m.state.refresh();
    m.settle();
    EXPECT_EQ(spotify->text(), "Not asked yet");
    EXPECT_FALSE(m.shown("music.hint.spotify")) << "only a denied player has the hint";
    m.named<QPushButton>("music.allow.spotify")->click();
    m.settle();
    EXPECT_EQ(m.env.host().appleEvents().prompts(), QStringList{kSpotify});
    EXPECT_TRUE(spotify->ok());
    EXPECT_EQ(spotify->text(), "Allowed — controls and scrub sync are working");
    EXPECT_FALSE(m.shown("music.allow.spotify"));
    EXPECT_GE(m.env.host().application().activations(), 1);
}

// The client ID: trimmed of all white space as typed, "Log in" enabled at
// once; a copy line puts its value on the clipboard; "Open dashboard" opens
// the create-app page.
TEST(MusicPane, TheSetUpStepsAndTheClientID) {
    Music m;
    auto* logIn = m.named<QPushButton>("music.logIn");
    EXPECT_EQ(logIn->text(), "Log in");
    EXPECT_FALSE(logIn->isEnabled());
    EXPECT_TRUE(m.shown("music.setup"));
    auto* field = m.named<QLineEdit>("music.clientID");
    EXPECT_EQ(field->width(), 280);
    EXPECT_EQ(field->placeholderText(), "Client ID");

    const struct {
        QString typed;
        QString stored;
    } ids[] = {{"  abc123\t\n", "abc123"}, {"\r\nid 2 ", "id 2"}, {" \t\n", ""}};
    for (const auto& id : ids) {
        field->selectAll();
        field->insert(id.typed);
        EXPECT_EQ(Settings::spotifyClientID.read(m.env.defaults(), "?"), id.stored);
        EXPECT_EQ(logIn->isEnabled(), !id.stored.isEmpty()) << id.typed.toStdString();
    }

    m.named<QPushButton>("music.copy.3")->click();
    EXPECT_EQ(m.env.host().pasteboard().string(), "halvane://spotify-callback");
    m.named<QPushButton>("music.copy.1")->click();
    EXPECT_EQ(m.env.host().pasteboard().string(), "Halvane");
    m.named<QPushButton>("music.dashboard")->click();
    ASSERT_FALSE(m.env.host().workspace().opened().isEmpty());
    EXPECT_EQ(m.env.host().workspace().opened().last().path(), "/dashboard/create");
}

// Logged in: the steps go and the note says so; "Log out" leaves "Logged
// out." in orange and the steps back.
TEST(MusicPane, LoggingOutBringsTheStepsBack) {
    Music m;
    m.env.host().keychain().save({SpotifyLikes::kService, m.env.host().localDirectory().currentUser()},
                                 SpotifyLikes::kLabel, Secret::fromText("token"), std::nullopt);
    SpotifyLikes likes{{m.env.clock(), m.env.defaults(), m.env.host().keychain(),
                        m.env.host().localDirectory().currentUser(), m.env.host().workspace(), m.endpoints}};
    ASSERT_TRUE(likes.isLoggedIn());
    // The window's Spotify account is this one, logged in from the start;
    // the hooks log it out as the media door does.
    m.account = &likes;
    m.actions.logOutOfSpotify = [&likes] { likes.logOut(); };
    const SettingsWindow::Services withAccount = m.TestSettings::services();
    SettingsState state(withAccount.state);
    state.setSection(SettingsSection::music);
    SettingsView view(withAccount.view, state);
    view.resize(760, 580);
    view.show();
    m.settle();
    auto* pane = view.pane();
    auto* logIn = pane->findChild<QPushButton*>("music.logIn");
    EXPECT_EQ(logIn->text(), "Log out");
    EXPECT_TRUE(logIn->isEnabled()) << "with no client ID stored too";
    EXPECT_FALSE(pane->findChild<QWidget*>("music.setup")->isVisibleTo(pane));
    EXPECT_TRUE(pane->findChild<QLabel*>("music.likingNote")->text().startsWith("Logged in."));

    logIn->click();
    EXPECT_FALSE(likes.isLoggedIn());
    EXPECT_EQ(logIn->text(), "Log in");
    EXPECT_TRUE(pane->findChild<QWidget*>("music.setup")->isVisibleTo(pane));
    const QLabel* status = pane->findChild<QLabel*>("music.likeStatus");
    EXPECT_TRUE(status->isVisibleTo(pane));
    EXPECT_EQ(status->text(), "Logged out.");
    EXPECT_EQ(status->palette().color(QPalette::WindowText), SettingsKit::orange());
}

TEST(MusicPane, TheLyricsSwitchSetsTheLiveModel) {
    Music m;
    auto* lyrics = m.named<Switch>("music.showLyrics");
    EXPECT_TRUE(lyrics->isChecked());
    lyrics->click();
    EXPECT_FALSE(m.model.showsLyrics());
    EXPECT_FALSE(Settings::showLyrics.read(m.env.defaults(), true));
    EXPECT_FALSE(lyrics->isChecked());
}
