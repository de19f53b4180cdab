#pragma once

#include "media/sources/AutomationPermission.h"
#include "model/media/Player.h"
#include "settings/kit/Pane.h"

#include <QString>

#include <array>

class Application;
class AudioHardware;
class Clock;
class IslandModel;
class Pasteboard;
class QWidget;
class SettingsState;
class SpotifyLikes;
class UserDefaults;
class Workspace;
struct SettingsActions;

// The Music section's controls: lyrics or track details, the lyric timing
// offset, each player's Automation permission with a way to ask for it, and
// the one-off Spotify set-up that liking songs needs. It keeps nothing of its
// own: every control reads the live model, the settings state, the stored
// settings or the Spotify account at each sync() and writes straight back.
// Main thread only, apart from the permission prompt, which runs in a
// background task.
class MusicPane : public SettingsKit::Pane {
    Q_OBJECT
public:
    // Each must outlive the pane.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        Application& application;
        // The live model, whose lyrics switch the pane turns.
        IslandModel& model;
        // The Spotify account, read; logging in and out go through the hooks.
        const SpotifyLikes& likes;
        Workspace& workspace;
        // The sound output (the Bluetooth note) and the clipboard (the copy lines).
        const AudioHardware& audioHardware;
        Pasteboard& pasteboard;
        const SettingsActions& actions;
    };

    // `services` and `state` must outlive the pane.
    MusicPane(const Services& services, SettingsState& state, QWidget* parent = nullptr);

    // The players with a row, in their order.
    static constexpr std::array<Player, 2> kPlayers{Player::spotify, Player::music};
    // The slider moves in whole steps of 1/20 s, so every value it stores is
    // a clean multiple of 0.05 and its middle is exactly zero.
    static constexpr int kStepsPerSecond = 20;
    static constexpr int kMaxStep = 30;  // 1.5 s either way
    // The liking block's client ID field.
    static constexpr int kClientIDWidth = 280;
    // Where Spotify's developer dashboard lets the user create an app.
    static inline const QString kDashboard = QStringLiteral("https://developer.spotify.com/dashboard/create");
    // The three copy lines: label and value.
    static const std::array<std::pair<QString, QString>, 3>& copyLines();

    // "Spotify" or "Music" (the browser is not listed here).
    static QString name(Player player);
    // The status line of one player's Automation.
    static QString permissionText(AutomationPermission::State state, Player player);
    // The note under the timing slider.
    static QString bluetoothNote(bool bluetooth);
    // The offset readout, "%+.2f s"; zero always reads "+0.00 s".
    static QString offsetText(double seconds);
    // The seconds of a slider step, and the step nearest to an offset, kept
    // within the slider's ends.
    static double offsetFor(int step) { return step / double(kStepsPerSecond); }
    static int stepFor(double seconds);

private:
    void addLyrics();
    void addPlayer(Player player);
    void addLiking();
    QWidget* copyRow(int number, const QString& label, const QString& value);
    // Brings the application forward and asks the player's permission with
    // the prompt in a background task, then refreshes the state.
    void allow(Player player);

    Services m_services;
    SettingsState& m_state;
};
