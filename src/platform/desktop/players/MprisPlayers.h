#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <mutex>
#include <optional>

class DistributedNotifications;
class SimRunningApplications;

// The media players of this desktop's session bus: every application that
// owns a name under "org.mpris.MediaPlayer2." and serves the MPRIS player
// interface at /org/mpris/MediaPlayer2.
//
// Once started it follows them by the bus's own signals, never by asking
// again: a player that takes its name joins the running applications once
// the bus has named its process, asked without waiting. Spotify joins by its
// name ("com.spotify.client"); any other player by its process, whose
// executable tells a browser (see browserFor()) whatever name the player took
// (the Chromium family, and every Electron program, call theirs "chromium"):
// a browser joins under its own identifier, anything else is ignored with one
// log line. One that leaves is gone from them (an applicationTerminated), and
// each change Spotify announces (PropertiesChanged, Seeked) is posted as
// "com.spotify.client.PlaybackStateChanged" with the user-info keys Spotify's
// own announcement carries, so whoever follows Spotify needs no polling.
//
// Reads and calls block on the player for at most kTimeoutMs; a player that
// does not answer in time reads as none (false for a call). Any thread;
// without a bus every read is none and no player runs.
class MprisPlayers final : public QObject {
    Q_OBJECT
public:
    using Bus = std::function<QDBusConnection()>;
    using Log = std::function<void(const QString& line)>;
    // The executable's name of a player's process ("chromium", "firefox-esr");
    // empty when it cannot be read. The player's bus name comes along for a
    // caller that knows its players by name.
    using Executable = std::function<QString(qint64 process, const QString& busName)>;

    static constexpr const char* kPrefix = "org.mpris.MediaPlayer2.";
    static constexpr const char* kPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
    static constexpr const char* kSpotify = "org.mpris.MediaPlayer2.spotify";
    static constexpr const char* kSpotifyNotification = "com.spotify.client.PlaybackStateChanged";
    static constexpr int kTimeoutMs = 2000;

    // `open` gives the session bus (called once, at the first use); the
    // running list and the notifications must outlive this. `log` takes the
    // line saying a player is not followed (none: not said); `executable`
    // names a process (none: this machine's /proc).
    MprisPlayers(Bus open, SimRunningApplications& running, DistributedNotifications& notifications, Log log = {},
                 Executable executable = {}, QObject* parent = nullptr);

    // Lists the players present (they run when this returns) and follows
    // them from now on. Main thread, once Qt's application object exists.
    void start();

    // The browser an executable is, by its name ("chromium", "chrome",
    // "brave", "msedge", "vivaldi", "opera", "firefox", each also with a
    // "-" suffix such as "-esr" or "-bin"): its application identifier, empty
    // for any other program.
    static QString browserFor(const QString& executable);
    // The executable's name of a process on this machine; empty when unknown.
    static QString executableOf(qint64 process);
    // The application identifier a present player was listed under: Spotify's
    // or its browser's; empty for a player not followed or not yet listed.
    QString bundleID(const QString& busName) const;
    bool isBrowser(const QString& busName) const;

    // The players' bus names present now, in the bus's order.
    QStringList players() const;
    bool hasOwner(const QString& busName) const;
    // One property of the player interface, as a plain value (MprisTrack::plain).
    std::optional<QVariant> property(const QString& busName, const QString& name) const;
    // Every property of the player interface; empty when it does not answer.
    QVariantMap properties(const QString& busName) const;
    bool setProperty(const QString& busName, const QString& name, const QVariant& value) const;
    // Calls a method of the player interface; true when the player answered.
    bool call(const QString& busName, const QString& method, const QVariantList& arguments = {}) const;

    // Spotify's announcement for its player properties: "Player State"
    // ("Playing", "Paused", "Stopped"), "Track ID", "Name", "Artist", "Album",
    // "Duration" (milliseconds) and "Playback Position" (seconds).
    static QVariantMap spotifyAnnouncement(const QVariantMap& properties);

private slots:
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void playerSignal(const QDBusMessage& message);

private:
    QDBusConnection bus() const;
    std::optional<QDBusMessage> callBus(const QDBusMessage& message) const;
    // A player that took its name: its process is asked for without
    // waiting, and it is listed when the answer comes. Main thread.
    void joined(const QString& name, const QString& owner);
    // The player joins the running list under `process` (none: the bus would
    // not say). Main thread.
    void listed(const QString& name, std::optional<qint64> process);
    void left(const QString& name);  // main thread
    // Says once per player name that a player neither Spotify nor a browser
    // is not followed, so a user wondering about it finds why. Main thread.
    void ignored(const QString& name, const QString& executable);
    void announceSpotify();  // main thread

    Bus m_open;
    SimRunningApplications& m_running;
    DistributedNotifications& m_notifications;
    mutable std::mutex m_busLock;  // guards the opening below
    mutable std::optional<QDBusConnection> m_bus;
    // Main thread only: each present player's unique owner, the process
    // identifier it was listed under, and for one whose process is still
    // being asked for, the number of that question (a player that left or
    // came back meanwhile asked again, so an older answer is dropped).
    QHash<QString, QString> m_owners;
    QHash<QString, qint64> m_processes;
    QHash<QString, quint64> m_asking;
    quint64 m_questions = 0;
    qint64 m_unknownProcess = -1;
    Log m_log;
    Executable m_executable;
    mutable std::mutex m_listLock;      // guards the identifiers below (read from any thread)
    QHash<QString, QString> m_bundles;  // each listed player's application identifier
    QSet<QString> m_ignored;            // main thread: the players already said to be ignored
};
