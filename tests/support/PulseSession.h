#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A private PulseAudio daemon for one test, as DbusSession is a private bus:
// its own runtime and home folder, no configuration of the system's (-n), a
// socket of its own that asks no cookie, and no exit while idle. Each of
// `sinks` is loaded as a null sink ("sink_name=… sink_properties=…"). Code
// under test reaches it through server(); the user's own server is never
// touched. Stopping ends the daemon and waits for it; the destructor stops too.
class PulseSession {
public:
    explicit PulseSession(const QStringList& sinks = {});
    ~PulseSession();
    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    // Why the daemon cannot run (not installed, did not start); empty when it runs.
    QString missing() const { return m_missing; }
    QString socket() const { return m_folder.path() + "/native"; }
    // libpulse's server string for it.
    QString server() const { return "unix:" + socket(); }

    // Waits until the daemon takes connections (it listens a moment after it starts).
    bool waitUntilListening();
    // Another program's hand on the server.
    bool pactl(const QStringList& arguments) const;
    // Another program playing `samples` (interleaved stereo 32-bit floats at
    // `rate`) into `sink`: started, fed and left playing in real time; null
    // when it cannot start.
    std::unique_ptr<QProcess> play(const QString& sink, const QByteArray& samples, int rate) const;

    void stop();

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_missing;
};

// Skips the test when the daemon or its tools are not installed, and fails it
// when the daemon never listens.
#define START_PULSE(pulse)                                                                               \
    if (!(pulse).missing().isEmpty()) GTEST_SKIP() << (pulse).missing().toStdString();                   \
    if (QStandardPaths::findExecutable("pactl").isEmpty())                                               \
        GTEST_SKIP() << "pactl is not installed (Debian package \"pulseaudio-utils\"; scripts/deps.sh)"; \
    ASSERT_TRUE((pulse).waitUntilListening()) << "the private pulseaudio never listened"
