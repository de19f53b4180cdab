#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private D-Bus session bus for one test: its own dbus-daemon, with
// DBUS_SESSION_BUS_ADDRESS pointing at it while it runs, so code that speaks
// to the session bus talks to test services and never to the user's desktop.
// Stopping ends the daemon and waits for it; the destructor stops too.
class DbusSession {
public:
    // With `serviceFolder`, the bus starts the services whose .service files
    // are there when a call asks for one (and none of the machine's);
    // without, it is the machine's usual session bus. The services it
    // starts run with `environment` set on top of this process's (a test's
    // own home and settings folders, say, where dconf keeps its database).
    explicit DbusSession(const QString& serviceFolder = {}, const QMap<QString, QString>& environment = {});
    ~DbusSession();
    DbusSession(const DbusSession&) = delete;
    DbusSession& operator=(const DbusSession&) = delete;

    // False when the daemon could not start (error() says why: not
    // installed, or it gave no address).
    bool isRunning() const { return m_daemon.state() == QProcess::Running && !m_address.isEmpty(); }
    QString error() const { return m_error; }
    // The bus's address, for QDBusConnection::connectToBus.
    QString address() const { return m_address; }
    qint64 processId() const { return m_daemon.processId(); }

    void stop();

private:
    std::unique_ptr<QTemporaryDir> m_config;  // the bus's configuration, with a service folder
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QByteArray m_previousAddress;
    bool m_hadAddress = false;
};
