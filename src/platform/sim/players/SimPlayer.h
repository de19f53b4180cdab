#pragma once

#include "platform/DistributedNotifications.h"
#include "platform/sim/players/SimTrack.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class Clock;
class MusicApplicationScripting;
class SimAppleEvents;
class SpotifyApplicationScripting;
class Threads;

// A simulated Spotify or Music, scripted by tests and scenarios: a queue of
// tracks, a playing flag, a position anchored to the host's clock (it grows
// while playing, capped at the track's duration; no timer runs), the volume,
// shuffle, repeat and Music's favourites. Each change of track or play state
// posts the player's notification as the real one does ("com.spotify.client.
// PlaybackStateChanged", "com.apple.Music.playerInfo"); seeking, the volume
// and the modes post nothing.
//
// Its scripting objects answer as the real ones: every call is recorded (with
// whether it ran in a background task), may be switched to not answer, waits
// its latency through Threads::stall (the answer is the one half-way through),
// and is delivered only as SimAppleEvents::admitEvent allows, so a call to an
// undecided player shows a consent prompt. Any thread.
class SimPlayer {
public:
    enum class Kind : std::uint8_t { spotify, music };

    // The members of the players' scripting dictionaries, each a switch of
    // its own (a setter apart from its read).
    enum class Member : std::uint8_t {
        currentTrack,
        playerPosition,
        setPlayerPosition,
        playerState,
        play,
        pause,
        playpause,
        nextTrack,
        previousTrack,
        shuffling,  // Spotify
        setShuffling,
        repeating,
        setRepeating,
        shuffleEnabled,  // Music
        setShuffleEnabled,
        songRepeat,
        setSongRepeat,
        soundVolume,
        setSoundVolume,
        id,  // the current track's
        name,
        artist,
        album,
        duration,
        artworkUrl,
        artworks,
        favorited,
        setFavorited,
        rawData,  // an artwork's
        data,
    };

    struct Services {
        Clock& clock;
        Threads& threads;
        SimAppleEvents& events;
        DistributedNotifications& notifications;
    };

    // One scripting call as the player received it.
    struct Call {
        Member member = Member::currentTrack;
        QString argument;  // a setter's value
        bool inBackground = false;
        bool answered = false;  // the member answers and the event was delivered
    };

    SimPlayer(Kind kind, const Services& services);
    ~SimPlayer();
    SimPlayer(const SimPlayer&) = delete;
    SimPlayer& operator=(const SimPlayer&) = delete;

    Kind kind() const { return m_kind; }
    QString bundleID() const;
    QString notificationName() const;

    // The user's hand on the player. Each that changes the track or the play
    // state posts the notification (setQueue only with `notify`).
    void setQueue(QList<SimTrack> tracks, int index = 0, double position = 0, bool playing = false, bool notify = true);
    void play();
    void pause();
    void stop();  // no current track until the next play
    void next();
    void previous();
    void seek(double seconds);
    void setVolume(int level);
    void setShuffle(bool shuffle);
    // Music's codes (PlayerScripting::kRepeatOff, …); Spotify repeats for any code but off.
    void setRepeat(quint32 code);
    void setFavourite(bool favourite);  // the current track's
    // How long a member takes to answer, and whether it answers at all.
    void setLatency(Member member, double seconds);
    void setAnswers(Member member, bool answers);
    // Posts `userInfo` under the player's notification name, as is.
    void postRaw(const DistributedNotifications::UserInfo& userInfo);

    // What it is now.
    std::optional<SimTrack> currentTrack() const;
    bool isPlaying() const;
    double position() const;
    int volume() const;
    bool shuffle() const;
    quint32 repeat() const;
    // Every scripting call, in order; the commands and setters among them as
    // "name" or "name value" texts. Reads come every few seconds for as long
    // as a scenario plays, so once there have been twice kReadsKept, only the
    // last kReadsKept (or more) of them stay; every write stays.
    QList<Call> calls() const;
    QStringList writes() const;
    static constexpr qsizetype kReadsKept = 5000;

    // A member's name as the players' dictionaries spell it ("soundVolume").
    static QString memberName(Member member);
    // A four-character code as text ("kAll").
    static QString codeText(quint32 code);

    // A new scripting object onto this player; whether the application runs
    // is for the owner to ask first.
    std::unique_ptr<SpotifyApplicationScripting> spotifyScripting();
    std::unique_ptr<MusicApplicationScripting> musicScripting();

private:
    class SpotifyApp;
    class SpotifyTrack;
    class MusicApp;
    class MusicTrack;
    class MusicArtwork;

    struct State {
        QList<SimTrack> tracks;
        int index = 0;
        bool stopped = true;  // no current track
        bool playing = false;
        double position = 0;  // seconds, true at `anchor`
        double anchor = 0;    // monotonic seconds
        int volume = 50;
        bool shuffle = false;
        quint32 repeat = 0;
        std::map<Member, double> latency;
        std::set<Member> silent;
    };

    // The current track, if any. m_mutex held.
    const SimTrack* track() const;
    SimTrack* track();
    double positionNow() const;                               // m_mutex held
    void reanchor();                                          // m_mutex held
    DistributedNotifications::UserInfo announcement() const;  // m_mutex held

    // A change by the user or by a command: `edit` runs under the lock and
    // says whether the track or the play state changed, which is then posted.
    void change(const std::function<bool(State&)>& edit);
    // One scripting call: recorded, refused when the member is switched off or
    // the event is not admitted; otherwise held up by its latency, `answer`
    // running under the lock half-way through. None when not answered.
    template <class T>
    std::optional<T> ask(Member member, const std::function<std::optional<T>(const State&)>& answer);
    // A command or a setter: `edit` as for change(); whether it was answered.
    bool command(Member member, const QString& argument, const std::function<bool(State&)>& edit);
    std::optional<double> admit(Member member, const QString& argument);
    // The members both applications share.
    std::optional<double> askPosition();
    std::optional<quint32> askState();
    std::optional<int> askVolume();
    bool commandSeek(double seconds);
    bool commandVolume(int level);
    bool commandTransport(Member member);

    const Kind m_kind;
    Clock& m_clock;
    Threads& m_threads;
    SimAppleEvents& m_events;
    DistributedNotifications& m_notifications;
    mutable std::mutex m_mutex;  // guards the two below; never held across a stall or a post
    State m_state;
    QList<Call> m_calls;
    qsizetype m_reads = 0;  // how many of m_calls are reads
};
