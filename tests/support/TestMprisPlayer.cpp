/*
 * Plays one MPRIS player on the bus. D-Bus calls arrive in handleMessage on m_thread while the
 * test calls the public methods from its own thread, so the properties, records, hook and next
 * track they share are guarded by m_mutex. State changes under that lock, and the change signals
 * go out once it is released. The mutex is not recursive, so code holding it must not call
 * publish() or the getters.
 */
#include "support/TestMprisPlayer.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <utility>

namespace {

const QString kTestMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kTestMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTestMprisProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QVariantMap testMetadata(const TestMprisPlayer::Track& track) {
    QVariantMap map;
    // Wrapped as an object path, since a plain string would travel as a different D-Bus type.
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(track.trackID)));
    map.insert(QStringLiteral("xesam:title"), track.title);
    map.insert(QStringLiteral("xesam:artist"), track.artists);
    map.insert(QStringLiteral("xesam:album"), track.album);
    map.insert(QStringLiteral("mpris:length"), qlonglong(track.lengthMicros));
    map.insert(QStringLiteral("mpris:artUrl"), track.artUrl);
    // An empty url leaves the key out altogether, whereas an empty title or artUrl is still sent
    // as an empty value.
    if (!track.url.isEmpty()) map.insert(QStringLiteral("xesam:url"), track.url);
    return map;
}

// The value of a Set arrives wrapped in a QDBusVariant; unwrapping it keeps m_properties holding
// plain values, as the constructor and publish() store them.
QVariant testUnwrap(const QVariant& value) {
    return value.userType() == qMetaTypeId<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

}  // namespace

// The connection name includes the player's name, so players with different names in one process
// get separate connections instead of sharing one.
TestMprisPlayer::TestMprisPlayer(const QString& address, const QString& name)
    : m_connectionName(QStringLiteral("mpris-") + name),
      m_busName(QStringLiteral("org.mpris.MediaPlayer2.") + name),
      m_bus(QDBusConnection::connectToBus(address, m_connectionName)) {
    // Filled before the object is registered, so the first request already finds a full set;
    // Metadata stays an empty map until publish().
    m_properties = {{QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")},
                    {QStringLiteral("LoopStatus"), QStringLiteral("None")},
                    {QStringLiteral("Shuffle"), false},
                    {QStringLiteral("Volume"), 1.0},
                    {QStringLiteral("Position"), qlonglong(0)},
                    {QStringLiteral("Metadata"), QVariantMap{}},
                    {QStringLiteral("CanGoNext"), true},
                    {QStringLiteral("CanGoPrevious"), true},
                    {QStringLiteral("CanPlay"), true},
                    {QStringLiteral("CanPause"), true},
                    {QStringLiteral("CanSeek"), true},
                    {QStringLiteral("CanControl"), true}};
    // Moved before registration so that calls are handled on m_thread; a test blocking on a reply
    // would otherwise wait for itself.
    moveToThread(&m_thread);
    m_thread.start();
    // The object goes first: once the name appears on the bus, the path behind it already answers.
    m_registered = m_bus.registerVirtualObject(kTestMprisPath, this) && m_bus.registerService(m_busName);
}

TestMprisPlayer::~TestMprisPlayer() {
    // Unregistering stops new calls, then the wait lets one in progress finish before the members
    // it uses are destroyed.
    m_bus.unregisterObject(kTestMprisPath);
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void TestMprisPlayer::publish(const Track& track, const QString& status, qint64 positionMicros) {
    QVariantMap changed{{QStringLiteral("Metadata"), testMetadata(track)}, {QStringLiteral("PlaybackStatus"), status}};
    {
        std::lock_guard lock(m_mutex);
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) m_properties.insert(it.key(), it.value());
        // Position is stored but left out of the announcement, because MPRIS does not report it
        // through PropertiesChanged; a client has to read it.
        m_properties.insert(QStringLiteral("Position"), qlonglong(positionMicros));
    }
    emitChanged(changed);
}

void TestMprisPlayer::setNextTrack(std::optional<Track> track) {
    std::lock_guard lock(m_mutex);
    m_next = std::move(track);
}

void TestMprisPlayer::vanish() {
    // Gives up the name alone: the object and its thread stay until destruction.
    m_bus.unregisterService(m_busName);
    m_registered = false;
}

QStringList TestMprisPlayer::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QStringList TestMprisPlayer::reads() const {
    std::lock_guard lock(m_mutex);
    return m_reads;
}

void TestMprisPlayer::setAfterGet(std::function<void(const QString& property)> hook) {
    std::lock_guard lock(m_mutex);
    m_afterGet = std::move(hook);
}

QVariantMap TestMprisPlayer::properties() const {
    std::lock_guard lock(m_mutex);
    return m_properties;
}

void TestMprisPlayer::emitChanged(const QVariantMap& changed) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kTestMprisPath, kTestMprisProperties, QStringLiteral("PropertiesChanged"));
    // The empty last list names invalidated properties; there are none, as the new values travel
    // in the signal itself.
    signal << kTestMprisPlayer << changed << QStringList{};
    m_bus.send(signal);
}

QString TestMprisPlayer::introspect(const QString&) const { return {}; }

bool TestMprisPlayer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QVariantList args = message.arguments();
    if (message.interface() == kTestMprisProperties) {
        std::unique_lock lock(m_mutex);
        if (message.member() == QLatin1StringView("GetAll"))
            return connection.send(message.createReply(QVariant::fromValue(m_properties)));
        // Get and Set both carry the interface name first and the property second; a missing
        // argument gives an empty name.
        const QString name = args.value(1).toString();
        if (message.member() == QLatin1StringView("Get")) {
            // Recorded before the lookup, so a Get for an unknown property counts as a read too.
            m_reads.append(name);
            if (!m_properties.contains(name))
                return connection.send(message.createErrorReply(QDBusError::InvalidArgs, name));
            const QVariant value = m_properties.value(name);
            // Value and hook are copied and the lock released because the hook may call publish(),
            // which locks m_mutex and would deadlock here.
            const auto afterGet = m_afterGet;
            lock.unlock();
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            // Before returning, so the next message already finds the change.
            if (afterGet) afterGet(name);
            return true;
        }
        if (message.member() == QLatin1StringView("Set")) {
            const QVariant value = testUnwrap(args.value(2));
            m_properties.insert(name, value);
            m_calls.append(QStringLiteral("Set %1 %2").arg(name, value.toString()));
            lock.unlock();
            emitChanged({{name, value}});
            return connection.send(message.createReply());
        }
        return false;
    }
    if (message.interface() != kTestMprisPlayer) return false;
    QString call = message.member();
    // -1 means no seek happened, since 0 is a valid target.
    qint64 seeked = -1;
    QVariantMap changed;
    // These locals collect what the call caused, to be sent after the lock is gone; publish()
    // takes the lock itself.
    std::optional<Track> next;
    {
        std::lock_guard lock(m_mutex);
        const QString status = m_properties.value(QStringLiteral("PlaybackStatus")).toString();
        const bool playing = status == QLatin1StringView("Playing");
        if (call == QLatin1StringView("Play") || call == QLatin1StringView("Pause") ||
            call == QLatin1StringView("PlayPause")) {
            // PlayPause while Stopped or Paused gives Playing, and while Playing gives Paused.
            const bool play = call == QLatin1StringView("Play") || (call == QLatin1StringView("PlayPause") && !playing);
            const QString now = play ? QStringLiteral("Playing") : QStringLiteral("Paused");
            // A Play while already Playing is recorded but announces nothing.
            if (now != status) {
                m_properties.insert(QStringLiteral("PlaybackStatus"), now);
                changed.insert(QStringLiteral("PlaybackStatus"), now);
            }
        }
        // Taking the track empties m_next, so a second Next does nothing until setNextTrack() is
        // called again.
        if (call == QLatin1StringView("Next")) next = std::exchange(m_next, std::nullopt);
        if (message.member() == QLatin1StringView("SetPosition")) {
            const QString track = args.value(0).value<QDBusObjectPath>().path();
            call += QStringLiteral(" %1 %2").arg(track).arg(args.value(1).toLongLong());
            const auto current = m_properties.value(QStringLiteral("Metadata")).toMap();
            // A request naming a track other than the current one is recorded but moves nothing,
            // as when the track changed while the call was under way.
            if (current.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path() == track) {
                seeked = args.value(1).toLongLong();
                m_properties.insert(QStringLiteral("Position"), qlonglong(seeked));
            }
        }
        m_calls.append(call);
    }
    // The reply goes before the signals, the reverse of Set above, so a caller can have its answer
    // before the change is announced.
    connection.send(message.createReply());
    if (!changed.isEmpty()) emitChanged(changed);
    if (next) publish(*next, QStringLiteral("Playing"));
    if (seeked >= 0) {
        QDBusMessage signal = QDBusMessage::createSignal(kTestMprisPath, kTestMprisPlayer, QStringLiteral("Seeked"));
        signal << qlonglong(seeked);
        m_bus.send(signal);
    }
    return true;
}
