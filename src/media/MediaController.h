#pragma once

#include "media/TrackLyrics.h"
#include "media/artwork/MediaArtwork.h"
#include "model/media/NowPlaying.h"
#include "platform/Clock.h"
#include "platform/DistributedNotifications.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ActivePlayer;
class BrowserSource;
class CoverFlip;
class IslandModel;
class MusicSource;
class PlayerModes;
class RunningApplications;
class SpotifySource;

// Keeps the model's playing track true to Spotify, Music or a web browser.
// The players' notifications and a snapshot taken at start arrive here; a
// loop asks the followed player every 2 s (browsers announce nothing, and a
// shown position drifts) and corrects what is shown. Every whole record is
// published through apply(), which for a new track moves the cover change,
// the player modes, the lyrics and the cover work along. A transport command
// or seek from the island is followed by readings of its own, so what it did
// shows at once rather than at the next pass.
//
// Made once at launch and kept for the life of the process. Main thread
// only: the players are asked in background tasks, which come back to the
// main thread to read and correct. Nothing here fails to its caller: a player
// that is not running, a permission not granted or a snapshot that does not
// come skips a pass without a word.
class MediaController : public QObject {
    Q_OBJECT
public:
    // What it asks and drives; each must outlive it and its tasks.
    struct Services {
        Clock& clock;
        ActivePlayer& player;
        SpotifySource& spotify;
        MusicSource& music;
        BrowserSource& browsers;
        DistributedNotifications& notifications;
        RunningApplications& running;
        CoverFlip& covers;
        PlayerModes& modes;  // told the Spotify track and refreshed on every new track
    };
    // What the program fills in from outside media playback; each may be empty.
    struct Hooks {
        // Installs the network's return hook and starts watching the network.
        std::function<void(std::function<void()>)> watchNetwork;
        // Makes the lyrics controller, on first use; none: lyrics stay empty.
        std::function<std::unique_ptr<TrackLyrics>()> makeLyrics;
        // The cover work; none: no cover work at all.
        std::unique_ptr<MediaArtwork> artwork;
    };

    static constexpr double kPeriod = 2;            // seconds from the end of one pass to the next
    static constexpr double kResyncAbove = 0.35;    // seconds of drift corrected
    static constexpr double kLogAbove = 1.0;        // seconds of drift logged
    static constexpr double kWholeSecondSlack = 1;  // more seconds let pass for whole-second positions
    static constexpr double kExpectationFor = 4.0;  // how long a skip's announced direction stands
    static constexpr int kHistoryKept = 50;         // entries before the newest
    static constexpr int kEmptyPassesToClear = 3;   // browser passes with nothing before a stale track goes

    // Looking for the effect of the user's command.
    static constexpr double kCommandReadEvery = 0.25;  // seconds between readings
    static constexpr int kCommandReads = 6;            // readings once it reached the player
    static constexpr double kCommandReachesIn = 5;     // seconds it may take to reach the player

    MediaController(IslandModel& model, const Services& services, Hooks hooks = {}, QObject* parent = nullptr);
    ~MediaController() override;

    IslandModel& model() const { return m_model; }
    // The play history (track identifiers in the order the user moved
    // through them) and the index of the shown one (-1 before the first).
    const QStringList& history() const { return m_history; }
    int place() const { return m_place; }
    // Whether a start check is in flight.
    bool isCheckingStart() const { return m_startCheck; }
    // The lyrics controller, made now if not yet; none without a maker.
    TrackLyrics* lyrics();

    // Starts a reconcile pass now unless one is in flight. From the first
    // call on, passes come only from these calls and the controller's own
    // timer stays off: the program calls it from its hang watchdog's looks,
    // every 2 s while a player runs and never while none does, so an idle
    // program wakes for no pass at all.
    void pace();
    bool isPaced() const { return m_paced; }

private:
    static constexpr const char* kSpotifyNotice = "com.spotify.client.PlaybackStateChanged";
    static constexpr const char* kMusicNotice = "com.apple.Music.playerInfo";

    MediaArtwork& artwork() { return m_hooks.artwork ? *m_hooks.artwork : m_noArtwork; }
    void handle(const DistributedNotifications::UserInfo& info);
    void handleMusic(const DistributedNotifications::UserInfo& info);
    void applicationTerminated(const QString& bundleID);
    void apply(const NowPlaying& given);
    int moveInHistory(const QString& id, const std::optional<QString>& shownBefore);
    void clear();
    void refetchForCurrentTrack();

    void launchSnapshot();
    void schedulePass();
    void runPass();
    void startCheck();
    void reportStart(const NowPlaying& snapshot);
    void correctDrift(const NowPlaying& snapshot);
    void passEnded(const std::optional<NowPlaying>& snapshot, bool browserFollowed);

    // A transport command or seek from the island: the player is read again
    // right after it reached the player, and a few times more until a reading
    // shows its effect, which then shows at once (not as drift). Passes wait
    // meanwhile, so a reading taken before the command cannot undo it.
    void commandIssued();
    void commandReached(const std::optional<NowPlaying>& reading);
    void commandRead(const std::optional<NowPlaying>& reading, quint64 generation);
    void readForCommand(quint64 generation);
    void showEffect(const NowPlaying& reading);
    // How far a reading of the shown track is from the shown position, when
    // that is as far as a correction needs; none when it is not.
    static std::optional<double> offBy(const NowPlaying& shown, const NowPlaying& reading);

    IslandModel& m_model;
    Services m_services;
    Hooks m_hooks;
    MediaArtwork m_noArtwork;
    TimerHandle m_reconcile;  // the next pass of the loop
    bool m_paced = false;     // passes come from pace(), not from m_reconcile
    bool m_passing = false;   // a pass is in flight
    bool m_startCheck = false;
    std::unique_ptr<TrackLyrics> m_lyrics;
    QStringList m_history;
    int m_place = -1;
    int m_emptyBrowserPasses = 0;
    // The track and position the last resync put the island back to; gone
    // once a pass finds the player where the island shows it.
    std::optional<std::pair<QString, double>> m_resyncedTo;

    // A command whose effect is awaited: what was shown before it, the
    // readings still to come and which chain of readings is the current one.
    struct Command {
        std::optional<NowPlaying> before;
        int readsLeft = 0;
        quint64 generation = 0;
    };
    std::optional<Command> m_command;
    quint64 m_commandReadings = 0;
    TimerHandle m_commandTimer;  // the next reading, or the end of the wait for the command
};
