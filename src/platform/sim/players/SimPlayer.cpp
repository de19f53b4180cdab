/*
 * Simulates a desktop music player, as either Spotify or Music, with a queue and playback state
 * that tests steer directly and the program reaches through scripting objects. Both routes meet in
 * one state guarded by m_mutex. Transport changes pass through change(), which edits the state and
 * composes the notification under the lock, then posts it unlocked. Each scripting call first
 * passes admit(), which logs it and decides whether it is answered; an answered call stalls for
 * half its latency before touching the state and half after. No timer advances playback: the
 * position is worked out from the clock when asked for.
 */
#include "platform/sim/players/SimPlayer.h"

#include "platform/Clock.h"
#include "platform/Threads.h"
#include "platform/players/MusicApplicationScripting.h"
#include "platform/players/PlayerScripting.h"
#include "platform/players/SpotifyApplicationScripting.h"
#include "platform/sim/players/SimAppleEvents.h"

#include <algorithm>
#include <cmath>

namespace {
// Back past this many seconds, previous restarts the track instead.
constexpr double kRestartAfter = 3;
}  // namespace

SimPlayer::SimPlayer(Kind kind, const Services& services)
    : m_kind(kind),
      m_clock(services.clock),
      m_threads(services.threads),
      m_events(services.events),
      m_notifications(services.notifications) {
    // A new player reads as repeat off both as Music's code and as Spotify's yes or no, which is
    // derived from this same code.
    m_state.repeat = PlayerScripting::kRepeatOff;
}

SimPlayer::~SimPlayer() = default;

QString SimPlayer::bundleID() const {
    return QString::fromLatin1(m_kind == Kind::spotify ? PlayerScripting::kSpotifyBundleID
                                                       : PlayerScripting::kMusicBundleID);
}

QString SimPlayer::notificationName() const {
    return m_kind == Kind::spotify ? QStringLiteral("com.spotify.client.PlaybackStateChanged")
                                   : QStringLiteral("com.apple.Music.playerInfo");
}

// Null when stopped or when the index lies outside the queue, so callers need one check for both.
// Takes no lock: call it with m_mutex held, and drop the pointer before releasing it, since a new
// queue would leave it dangling.
const SimTrack* SimPlayer::track() const {
    if (m_state.stopped || m_state.index < 0 || m_state.index >= m_state.tracks.size()) return nullptr;
    return &m_state.tracks[m_state.index];
}

// The same rule for writers. Indexing a non-const QList detaches it first, so queue copies held
// elsewhere keep their old values.
SimTrack* SimPlayer::track() {
    if (m_state.stopped || m_state.index < 0 || m_state.index >= m_state.tracks.size()) return nullptr;
    return &m_state.tracks[m_state.index];
}

// Expects m_mutex held. While playing, the time since the anchor is added to the stored position:
// stored 10 with anchor 100 gives 15 when the clock reads 105, or 12 if the track lasts only 12
// seconds. A track with no positive duration is not capped. Reaching the end does not move to the
// next track.
double SimPlayer::positionNow() const {
    double p = m_state.position;
    if (m_state.playing) p += std::max(0.0, m_clock.monotonic() - m_state.anchor);
    if (const SimTrack* t = track(); t && t->duration > 0) p = std::min(p, t->duration);
    return p;
}

// Folds the time played so far into the stored position. The position must be computed before the
// anchor moves; the other way round, the time since the old anchor would be lost. Expects m_mutex
// held.
void SimPlayer::reanchor() {
    m_state.position = positionNow();
    m_state.anchor = m_clock.monotonic();
}

// The keys the real players publish: Spotify's with its track URI, duration
// in milliseconds and position in seconds, Music's with its "Total Time".
DistributedNotifications::UserInfo SimPlayer::announcement() const {
    // Runs inside change() with m_mutex held, so it uses the helpers that take no lock, and the
    // payload matches the edit just made.
    QVariantMap info;
    const SimTrack* t = track();
    const QString state =
        !t ? QStringLiteral("Stopped") : (m_state.playing ? QStringLiteral("Playing") : QStringLiteral("Paused"));
    info.insert("Player State", state);
    if (m_kind == Kind::spotify) {
        // Spotify names the last track even when stopped.
        const SimTrack* last =
            t ? t
              : (m_state.index >= 0 && m_state.index < m_state.tracks.size() ? &m_state.tracks[m_state.index]
                                                                             : nullptr);
        // The index survives stop(), which is how the last track can still be named here. With an
        // empty queue the key is present with an empty value.
        info.insert("Track ID", last ? last->id : QString());
        if (!t) return info;
        info.insert("Name", t->title);
        info.insert("Artist", t->artist);
        info.insert("Album", t->album);
        // Rounded to the nearest whole millisecond: 200.5 seconds is published as 200500.
        info.insert("Duration", qint64(std::llround(t->duration * 1000)));
        info.insert("Playback Position", positionNow());
        return info;
    }
    if (!t) return info;
    info.insert("Name", t->title);
    info.insert("Artist", t->artist);
    info.insert("Album", t->album);
    info.insert("Total Time", qint64(std::llround(t->duration * 1000)));
    return info;
}

// The path for changes that may be announced. The edit runs with m_mutex held, so it may use
// track(), positionNow() and reanchor() but not the public methods, which lock again. Its result
// says only whether to notify: returning false keeps whatever the edit has already written.
void SimPlayer::change(const std::function<bool(State&)>& edit) {
    DistributedNotifications::UserInfo info;
    {
        std::lock_guard lock(m_mutex);
        if (!edit(m_state)) return;
        info = announcement();
    }
    // Posted after the lock is released, so a handler run from within the post can call back into
    // the player without meeting a mutex this thread still holds.
    m_notifications.post(notificationName(), info);
}

namespace {

// Puts the state into playing from the given moment. An empty queue refuses and stays as it is.
// When resuming from pause, the stored position must already be right, because only the anchor is
// renewed here.
bool startPlaying(auto& s, double now) {
    if (s.tracks.isEmpty()) return false;
    const bool changed = !s.playing || s.stopped;
    // Has to come before stopped is cleared: a start from stopped begins at 0, whereas a resume
    // from pause keeps its position.
    if (s.stopped) s.position = 0;
    s.stopped = false;
    s.playing = true;
    s.anchor = now;
    return changed;
}

}  // namespace

// Replaces the whole queue in one edit, so no reader sees new tracks with an old index. An empty
// queue means stopped, whatever the playing argument says. With notify false the change is made
// silently.
void SimPlayer::setQueue(QList<SimTrack> tracks, int index, double position, bool playing, bool notify) {
    change([&](State& s) {
        s.tracks = std::move(tracks);
        // With three tracks an index of 7 becomes 2 and -1 becomes 0. The inner maximum keeps the
        // upper bound at 0 for an empty queue, since std::clamp needs its bounds in order.
        s.index = std::clamp(index, 0, std::max(0, int(s.tracks.size()) - 1));
        s.stopped = s.tracks.isEmpty();
        s.playing = playing && !s.stopped;
        s.position = std::max(0.0, position);
        s.anchor = m_clock.monotonic();
        return notify;
    });
}

// Playing again while already playing changes and announces nothing. From pause, reanchor()
// settles the position first; from stopped that is pointless, as startPlaying() resets it to 0.
void SimPlayer::play() {
    change([this](State& s) {
        if (s.playing && !s.stopped) return false;
        if (!s.stopped) reanchor();
        return startPlaying(s, m_clock.monotonic());
    });
}

void SimPlayer::pause() {
    change([this](State& s) {
        if (!s.playing) return false;
        // Must happen while playing is still true: positionNow() adds the elapsed time only then,
        // so clearing the flag first would throw back the position to the last anchor.
        reanchor();
        s.playing = false;
        return true;
    });
}

// Keeps the queue and index, so play() later starts the same track from 0. A second stop is not
// announced.
void SimPlayer::stop() {
    change([](State& s) {
        if (s.stopped) return false;
        s.stopped = true;
        s.playing = false;
        s.position = 0;
        return true;
    });
}

// Past the last track the queue starts again; back from the first it stays there.
void SimPlayer::next() {
    change([this](State& s) {
        if (s.tracks.isEmpty()) return false;
        // With three tracks, index 2 wraps to 0. A queue of one restarts its only track, which is
        // still announced.
        s.index = (s.index + 1) % int(s.tracks.size());
        // The playing flag is left alone: a playing player carries on with the new track, while a
        // stopped one, whose flag stop() cleared, ends up paused at its start.
        s.stopped = false;
        s.position = 0;
        // Without a fresh anchor, a playing track would begin with the time elapsed since the
        // previous anchor already added to its position.
        s.anchor = m_clock.monotonic();
        return true;
    });
}

void SimPlayer::previous() {
    change([this](State& s) {
        if (s.tracks.isEmpty()) return false;
        // At 10 seconds into track 4 the index stays 4; at 2.5 seconds, or at exactly 3, it
        // becomes 3. A stopped player has no running position to restart, so it steps back.
        const bool restart = !s.stopped && positionNow() > kRestartAfter;
        if (!restart) s.index = std::max(0, s.index - 1);
        s.stopped = false;
        s.position = 0;
        s.anchor = m_clock.monotonic();
        return true;
    });
}

// Locks for itself instead of using change(), so no notification follows; the scripted seek is
// equally silent. The position is held between 0 and the duration, when that is known to be
// positive, and the anchor is renewed so playback continues from there.
void SimPlayer::seek(double seconds) {
    std::lock_guard lock(m_mutex);
    m_state.position = std::max(0.0, seconds);
    if (const SimTrack* t = track(); t && t->duration > 0) m_state.position = std::min(m_state.position, t->duration);
    m_state.anchor = m_clock.monotonic();
}

void SimPlayer::setVolume(int level) {
    std::lock_guard lock(m_mutex);
    m_state.volume = std::clamp(level, 0, 100);
}

void SimPlayer::setShuffle(bool shuffle) {
    std::lock_guard lock(m_mutex);
    m_state.shuffle = shuffle;
}

void SimPlayer::setRepeat(quint32 code) {
    std::lock_guard lock(m_mutex);
    m_state.repeat = code;
}

// Changes the current track's entry in the queue, so the mark stays with it when the queue moves
// on. Without a current track it does nothing.
void SimPlayer::setFavourite(bool favourite) {
    std::lock_guard lock(m_mutex);
    if (SimTrack* t = track()) t->favourite = favourite;
}

// Sets the total stall for one scripting member, half spent before the state is touched and half
// after. Negative values count as 0.
void SimPlayer::setLatency(Member member, double seconds) {
    std::lock_guard lock(m_mutex);
    m_state.latency[member] = std::max(0.0, seconds);
}

// A silenced member fails at once, with no latency and no change of state, but the attempt is
// still logged.
void SimPlayer::setAnswers(Member member, bool answers) {
    std::lock_guard lock(m_mutex);
    if (answers)
        m_state.silent.erase(member);
    else
        m_state.silent.insert(member);
}

// Posts any payload under the player's own notification name without looking at or changing its
// state, so the two may disagree.
void SimPlayer::postRaw(const DistributedNotifications::UserInfo& userInfo) {
    m_notifications.post(notificationName(), userInfo);
}

// Hands out a copy, because a pointer into the queue would not be protected once the lock is gone.
std::optional<SimTrack> SimPlayer::currentTrack() const {
    std::lock_guard lock(m_mutex);
    if (const SimTrack* t = track()) return *t;
    return std::nullopt;
}

// Stays true after a track has run to its end, since only the position is capped there.
bool SimPlayer::isPlaying() const {
    std::lock_guard lock(m_mutex);
    return m_state.playing;
}

double SimPlayer::position() const {
    std::lock_guard lock(m_mutex);
    return positionNow();
}

int SimPlayer::volume() const {
    std::lock_guard lock(m_mutex);
    return m_state.volume;
}

bool SimPlayer::shuffle() const {
    std::lock_guard lock(m_mutex);
    return m_state.shuffle;
}

quint32 SimPlayer::repeat() const {
    std::lock_guard lock(m_mutex);
    return m_state.repeat;
}

QList<SimPlayer::Call> SimPlayer::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

namespace {
// Tells commands from reads, for writes() and for the trimming in admit(). A new member that
// changes state belongs in this set; otherwise its calls count as reads and can be dropped from
// the log.
bool isWrite(SimPlayer::Member member) {
    static const std::set<SimPlayer::Member> writing{
        SimPlayer::Member::setPlayerPosition, SimPlayer::Member::play,           SimPlayer::Member::pause,
        SimPlayer::Member::playpause,         SimPlayer::Member::nextTrack,      SimPlayer::Member::previousTrack,
        SimPlayer::Member::setShuffling,      SimPlayer::Member::setRepeating,   SimPlayer::Member::setShuffleEnabled,
        SimPlayer::Member::setSongRepeat,     SimPlayer::Member::setSoundVolume, SimPlayer::Member::setFavorited,
    };
    return writing.contains(member);
}
}  // namespace

// Lists the commands in log order, such as "play" or "setSoundVolume 40". Commands that were not
// answered are listed too.
QStringList SimPlayer::writes() const {
    QStringList result;
    for (const auto& call : calls())
        if (isWrite(call.member))
            result.append(call.argument.isEmpty() ? memberName(call.member)
                                                  : memberName(call.member) + u' ' + call.argument);
    return result;
}

// The gate for each scripting call: returns the member's latency if the call is answered, none if
// it is silenced or the event is not admitted. Call it without m_mutex, which it takes itself,
// twice. Between the two, admitEvent() runs unlocked, so other threads can use the player however
// long it takes.
std::optional<double> SimPlayer::admit(Member member, const QString& argument) {
    const bool background = m_clock.inBackgroundTask();
    bool answers = false;
    double latency = 0;
    {
        std::lock_guard lock(m_mutex);
        answers = !m_state.silent.contains(member);
        if (auto it = m_state.latency.find(member); it != m_state.latency.end()) latency = it->second;
    }
    // A member the player lacks sends no event, so it shows no prompt either.
    const bool answered = answers && m_events.admitEvent(bundleID());
    {
        std::lock_guard lock(m_mutex);
        // Logged once the decision is known, so the order is that in which calls were decided,
        // which under concurrent use may differ from the order they began.
        m_calls.append({member, argument, background, answered});
        if (!isWrite(member) && ++m_reads > 2 * kReadsKept) {
            // Trimmed in one go once twice over, so each call costs the same on average.
            QList<Call> kept;
            // Drops the oldest reads and keeps all writes in place. If kReadsKept were 100, the
            // 201st read would drop the oldest 101 and leave 100, after which another 101 reads
            // fit before the next trim.
            qsizetype skip = m_reads - kReadsKept;
            for (Call& call : m_calls) {
                if (!isWrite(call.member) && skip > 0) {
                    --skip;
                    continue;
                }
                kept.append(std::move(call));
            }
            m_calls = std::move(kept);
            m_reads = kReadsKept;
        }
    }
    if (!answered) return std::nullopt;
    return latency;
}

// Reads one value as a scripting call. The answer is taken under the lock midway through the
// latency, so with 0.2 seconds it shows the state 0.1 seconds in and is already that old on
// return. None means either that the call was not answered or that the answer itself was none.
template <class T>
std::optional<T> SimPlayer::ask(Member member, const std::function<std::optional<T>(const State&)>& answer) {
    const auto latency = admit(member, {});
    if (!latency) return std::nullopt;
    m_threads.stall(*latency / 2);
    std::optional<T> result;
    {
        std::lock_guard lock(m_mutex);
        result = answer(m_state);
    }
    m_threads.stall(*latency / 2);
    return result;
}

// Carries out one change as a scripting call. True means the call was answered, not that the edit
// altered anything. The edit follows the rules of change(), including its result deciding on a
// notification.
bool SimPlayer::command(Member member, const QString& argument, const std::function<bool(State&)>& edit) {
    const auto latency = admit(member, argument);
    if (!latency) return false;
    m_threads.stall(*latency / 2);
    change(edit);
    m_threads.stall(*latency / 2);
    return true;
}

// The scripting objects: thin views that turn each member into one call.

class SimPlayer::SpotifyTrack final : public SpotifyTrackScripting {
public:
    explicit SpotifyTrack(SimPlayer& player) : m_player(player) {}

    // The object holds no track of its own: each property is a separate call answered from
    // whichever track is current at that moment. If the queue moves on between two calls, the
    // values belong to different tracks.
    std::optional<QString> id() override { return text(Member::id, &SimTrack::id); }
    std::optional<QString> name() override { return text(Member::name, &SimTrack::title); }
    std::optional<QString> artist() override { return text(Member::artist, &SimTrack::artist); }
    std::optional<QString> album() override { return text(Member::album, &SimTrack::album); }
    std::optional<qint64> duration() override {
        return m_player.ask<qint64>(Member::duration, [this](const State&) -> std::optional<qint64> {
            if (const SimTrack* t = m_player.track()) return qint64(std::llround(t->duration * 1000));
            return std::nullopt;
        });
    }
    std::optional<QString> artworkUrl() override {
        return m_player.ask<QString>(Member::artworkUrl, [this](const State&) -> std::optional<QString> {
            const SimTrack* t = m_player.track();
            // A missing address is reported as none rather than as an empty string.
            if (!t || t->artworkURL.isEmpty()) return std::nullopt;
            return t->artworkURL;
        });
    }

private:
    // Takes the field as a member pointer so the text properties share one body. The lambda runs
    // under the lock, hence track() and not currentTrack(), which would lock again.
    std::optional<QString> text(Member member, QString SimTrack::*field) {
        return m_player.ask<QString>(member, [this, field](const State&) -> std::optional<QString> {
            if (const SimTrack* t = m_player.track()) return t->*field;
            return std::nullopt;
        });
    }
    SimPlayer& m_player;
};

// Unlike the track objects, this one keeps its own copy of the artwork, so it goes on describing
// the same image after the track changes. Reading its data still counts as a call, with log entry,
// admission and latency.
class SimPlayer::MusicArtwork final : public MusicArtworkScripting {
public:
    MusicArtwork(SimPlayer& player, SimTrack::Artwork artwork) : m_player(player), m_artwork(std::move(artwork)) {}

    std::optional<ScriptingValue> rawData() override { return value(Member::rawData, m_artwork.rawData); }
    std::optional<ScriptingValue> data() override { return value(Member::data, m_artwork.data); }

private:
    std::optional<ScriptingValue> value(Member member, const std::optional<ScriptingValue>& v) {
        return m_player.ask<ScriptingValue>(member, [&v](const State&) { return v; });
    }
    SimPlayer& m_player;
    SimTrack::Artwork m_artwork;
};

// Like Spotify's track, a live view of the current track, but with the duration in seconds as
// stored instead of milliseconds.
class SimPlayer::MusicTrack final : public MusicTrackScripting {
public:
    explicit MusicTrack(SimPlayer& player) : m_player(player) {}

    std::optional<QString> name() override { return text(Member::name, &SimTrack::title); }
    std::optional<QString> artist() override { return text(Member::artist, &SimTrack::artist); }
    std::optional<QString> album() override { return text(Member::album, &SimTrack::album); }
    std::optional<double> duration() override {
        return m_player.ask<double>(Member::duration, [this](const State&) -> std::optional<double> {
            if (const SimTrack* t = m_player.track()) return t->duration;
            return std::nullopt;
        });
    }
    // None means no answer or no current track; a track without artwork gives an empty list. Only
    // the list counts as a call here, each image's data being asked for separately.
    std::optional<std::vector<std::unique_ptr<MusicArtworkScripting>>> artworks() override {
        const auto list = m_player.ask<QList<SimTrack::Artwork>>(
            Member::artworks, [this](const State&) -> std::optional<QList<SimTrack::Artwork>> {
                if (const SimTrack* t = m_player.track()) return t->artworks;
                return std::nullopt;
            });
        if (!list) return std::nullopt;
        std::vector<std::unique_ptr<MusicArtworkScripting>> result;
        for (const auto& artwork : *list) result.push_back(std::make_unique<MusicArtwork>(m_player, artwork));
        return result;
    }
    std::optional<bool> favorited() override {
        return m_player.ask<bool>(Member::favorited, [this](const State&) -> std::optional<bool> {
            if (const SimTrack* t = m_player.track()) return t->favourite;
            return std::nullopt;
        });
    }
    // Succeeds whenever the call is answered, even with no current track to mark, and posts no
    // notification.
    bool setFavorited(bool favorited) override {
        return m_player.command(Member::setFavorited, favorited ? "true" : "false", [this, favorited](State&) {
            if (SimTrack* t = m_player.track()) t->favourite = favorited;
            return false;
        });
    }

private:
    std::optional<QString> text(Member member, QString SimTrack::*field) {
        return m_player.ask<QString>(member, [this, field](const State&) -> std::optional<QString> {
            if (const SimTrack* t = m_player.track()) return t->*field;
            return std::nullopt;
        });
    }
    SimPlayer& m_player;
};

// Spotify's scripting face. It holds only a reference, so the player must outlive it and the
// tracks it hands out. Its shuffle and repeat setters return false from their edits and are
// therefore not announced.
class SimPlayer::SpotifyApp final : public SpotifyApplicationScripting {
public:
    explicit SpotifyApp(SimPlayer& player) : m_player(player) {}

    std::unique_ptr<SpotifyTrackScripting> currentTrack() override {
        // The asked value is a dummy: only whether the call is answered matters. A stopped player
        // still yields a track object, whose properties then answer none.
        if (!m_player.ask<bool>(Member::currentTrack, [](const State&) { return std::optional(true); })) return nullptr;
        return std::make_unique<SpotifyTrack>(m_player);
    }
    std::optional<double> playerPosition() override { return m_player.askPosition(); }
    bool setPlayerPosition(double seconds) override { return m_player.commandSeek(seconds); }
    std::optional<quint32> playerState() override { return m_player.askState(); }
    bool play() override { return m_player.commandTransport(Member::play); }
    bool pause() override { return m_player.commandTransport(Member::pause); }
    bool playpause() override { return m_player.commandTransport(Member::playpause); }
    bool nextTrack() override { return m_player.commandTransport(Member::nextTrack); }
    bool previousTrack() override { return m_player.commandTransport(Member::previousTrack); }
    std::optional<bool> shuffling() override {
        return m_player.ask<bool>(Member::shuffling, [](const State& s) { return std::optional(s.shuffle); });
    }
    bool setShuffling(bool shuffling) override {
        return m_player.command(Member::setShuffling, shuffling ? "true" : "false", [shuffling](State& s) {
            s.shuffle = shuffling;
            return false;
        });
    }
    std::optional<bool> repeating() override {
        // Any code other than off reads as repeating.
        return m_player.ask<bool>(
            Member::repeating, [](const State& s) { return std::optional(s.repeat != PlayerScripting::kRepeatOff); });
    }
    bool setRepeating(bool repeating) override {
        return m_player.command(Member::setRepeating, repeating ? "true" : "false", [repeating](State& s) {
            // Turning repeat on stores the repeat-all code, replacing any other code that was set.
            s.repeat = repeating ? PlayerScripting::kRepeatAll : PlayerScripting::kRepeatOff;
            return false;
        });
    }
    std::optional<int> soundVolume() override { return m_player.askVolume(); }
    bool setSoundVolume(int level) override { return m_player.commandVolume(level); }

private:
    SimPlayer& m_player;
};

// Music's scripting face over the same state. Repeat passes through as the raw code, so nothing is
// lost between setting and reading it as it is with Spotify's yes or no.
class SimPlayer::MusicApp final : public MusicApplicationScripting {
public:
    explicit MusicApp(SimPlayer& player) : m_player(player) {}

    std::unique_ptr<MusicTrackScripting> currentTrack() override {
        if (!m_player.ask<bool>(Member::currentTrack, [](const State&) { return std::optional(true); })) return nullptr;
        return std::make_unique<MusicTrack>(m_player);
    }
    std::optional<double> playerPosition() override { return m_player.askPosition(); }
    bool setPlayerPosition(double seconds) override { return m_player.commandSeek(seconds); }
    std::optional<quint32> playerState() override { return m_player.askState(); }
    bool play() override { return m_player.commandTransport(Member::play); }
    bool pause() override { return m_player.commandTransport(Member::pause); }
    bool playpause() override { return m_player.commandTransport(Member::playpause); }
    bool nextTrack() override { return m_player.commandTransport(Member::nextTrack); }
    bool previousTrack() override { return m_player.commandTransport(Member::previousTrack); }
    std::optional<bool> shuffleEnabled() override {
        return m_player.ask<bool>(Member::shuffleEnabled, [](const State& s) { return std::optional(s.shuffle); });
    }
    bool setShuffleEnabled(bool enabled) override {
        return m_player.command(Member::setShuffleEnabled, enabled ? "true" : "false", [enabled](State& s) {
            s.shuffle = enabled;
            return false;
        });
    }
    std::optional<quint32> songRepeat() override {
        return m_player.ask<quint32>(Member::songRepeat, [](const State& s) { return std::optional(s.repeat); });
    }
    bool setSongRepeat(quint32 code) override {
        return m_player.command(Member::setSongRepeat, SimPlayer::codeText(code), [code](State& s) {
            s.repeat = code;
            return false;
        });
    }
    std::optional<int> soundVolume() override { return m_player.askVolume(); }
    bool setSoundVolume(int level) override { return m_player.commandVolume(level); }

private:
    SimPlayer& m_player;
};

std::optional<double> SimPlayer::askPosition() {
    return ask<double>(Member::playerPosition, [this](const State&) { return std::optional(positionNow()); });
}

std::optional<quint32> SimPlayer::askState() {
    return ask<quint32>(Member::playerState, [this](const State& s) {
        // An empty queue reports stopped as well, whatever the playing flag says.
        if (!track()) return std::optional(PlayerScripting::kStopped);
        return std::optional(s.playing ? PlayerScripting::kPlaying : PlayerScripting::kPaused);
    });
}

std::optional<int> SimPlayer::askVolume() {
    return ask<int>(Member::soundVolume, [](const State& s) { return std::optional(s.volume); });
}

bool SimPlayer::commandSeek(double seconds) {
    // The log gets the seconds as asked for, before clamping and in QString::number's default six
    // significant digits: 1234.5678 is logged as 1234.57, while the state takes the full value.
    return command(Member::setPlayerPosition, QString::number(seconds), [this, seconds](State& s) {
        s.position = std::max(0.0, seconds);
        if (const SimTrack* t = track(); t && t->duration > 0) s.position = std::min(s.position, t->duration);
        s.anchor = m_clock.monotonic();
        return false;
    });
}

bool SimPlayer::commandVolume(int level) {
    // The log shows the level asked for and the state the clamped one: 150 is logged as 150 but
    // sets the volume to 100.
    return command(Member::setSoundVolume, QString::number(level), [level](State& s) {
        s.volume = std::clamp(level, 0, 100);
        return false;
    });
}

// The transport commands act as the user's hand does.
bool SimPlayer::commandTransport(Member member) {
    // Does not go through command(), because play(), pause() and the rest lock and notify through
    // change() themselves and would lock twice if called from an edit. The call is admitted once,
    // so a playpause is logged as playpause and not as the play or pause it turns into.
    const auto latency = admit(member, {});
    if (!latency) return false;
    m_threads.stall(*latency / 2);
    switch (member) {
    case Member::play: play(); break;
    case Member::pause: pause(); break;
    case Member::playpause:
        if (isPlaying())
            pause();
        else
            play();
        break;
    case Member::nextTrack: next(); break;
    case Member::previousTrack: previous(); break;
    default: break;
    }
    // A notification is posted before this second stall, so it can reach listeners before the
    // command returns to its caller.
    m_threads.stall(*latency / 2);
    return true;
}

// In the order of Member.
QString SimPlayer::memberName(Member member) {
    static const char* const names[] = {
        "currentTrack",
        "playerPosition",
        "setPlayerPosition",
        "playerState",
        "play",
        "pause",
        "playpause",
        "nextTrack",
        "previousTrack",
        "shuffling",
        "setShuffling",
        "repeating",
        "setRepeating",
        "shuffleEnabled",
        "setShuffleEnabled",
        "songRepeat",
        "setSongRepeat",
        "soundVolume",
        "setSoundVolume",
        "id",
        "name",
        "artist",
        "album",
        "duration",
        "artworkUrl",
        "artworks",
        "favorited",
        "setFavorited",
        "rawData",
        "data",
    };
    // Checks the count only, so a new member must go into the enumeration and this list at the
    // same place, with data staying last; a mismatch in order would log calls under the wrong
    // names.
    static_assert(std::size(names) == std::size_t(Member::data) + 1);
    return QString::fromLatin1(names[std::size_t(member)]);
}

// Spells a four-character code from its highest byte down: 0x41424344 becomes "ABCD". This keeps
// logged repeat codes readable.
QString SimPlayer::codeText(quint32 code) {
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) text.append(QChar(char((code >> shift) & 0xff)));
    return text;
}

// Each call makes a new view onto this player; the caller owns the view, but all share the
// player's state and log. The player's kind is not checked here.
std::unique_ptr<SpotifyApplicationScripting> SimPlayer::spotifyScripting() {
    return std::make_unique<SpotifyApp>(*this);
}

std::unique_ptr<MusicApplicationScripting> SimPlayer::musicScripting() { return std::make_unique<MusicApp>(*this); }
