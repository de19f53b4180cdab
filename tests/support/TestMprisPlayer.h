#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <optional>

// A small MPRIS player on a test bus, as a media player publishes itself:
// the name "org.mpris.MediaPlayer2.<name>", the player interface's
// properties (Get, GetAll, Set) and methods at /org/mpris/MediaPlayer2,
// answered from a thread of its own (the code under test waits for replies).
// publish() changes its track or state and says so with PropertiesChanged;
// Play, Pause and PlayPause change its state, a Next goes to the track set
// for it, and a SetPosition moves it and says so with Seeked, as a player
// does. Every method called and
// property set is recorded ("PlayPause", "SetPosition /t/1 42000000",
// "Set Volume 0.5"), and every property asked for alone (Get) by its name.
class TestMprisPlayer : public QDBusVirtualObject {
public:
    struct Track {
        QString trackID;  // an object path
        QString title;
        QStringList artists;
        QString album;
        qint64 lengthMicros = 0;
        QString artUrl;
        QString url;  // empty: not given
    };

    // Connects to the bus at `address` and takes the name.
    TestMprisPlayer(const QString& address, const QString& name);
    ~TestMprisPlayer() override;

    bool isRegistered() const { return m_registered; }
    QString busName() const { return m_busName; }

    // Changes the track, the state ("Playing", "Paused", "Stopped") and the
    // position, then announces the track and state.
    void publish(const Track& track, const QString& status, qint64 positionMicros = 0);
    // The player quits: its name goes from the bus.
    void vanish();
    // The track a Next goes to, playing from its start; none: Next changes nothing.
    void setNextTrack(std::optional<Track> track);

    QStringList calls() const;
    QStringList reads() const;
    QVariantMap properties() const;
    // Runs on the player's thread after each Get is answered and before the
    // next message is, with the property's name: a player that moves on
    // between two reads. Each call gets a copy of the hook, so any state it
    // keeps lives outside it.
    void setAfterGet(std::function<void(const QString& property)> hook);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void emitChanged(const QVariantMap& changed);

    QString m_connectionName;
    QString m_busName;
    QDBusConnection m_bus;
    QThread m_thread;
    bool m_registered = false;
    mutable std::mutex m_mutex;  // the state is read by the bus thread and set by the test
    QVariantMap m_properties;
    QStringList m_calls;
    QStringList m_reads;
    std::function<void(const QString&)> m_afterGet;
    std::optional<Track> m_next;
};
