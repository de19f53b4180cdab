/*
 * Runs dbus-daemon as a child process and points this process's DBUS_SESSION_BUS_ADDRESS at it.
 * The constructor starts the daemon, reads the address from its standard output and only then
 * swaps the variable, so a failure before that leaves the environment as it was. stop() takes a
 * non-empty m_address as the sign that there is a variable to restore.
 */
#include "support/DbusSession.h"

#include <QFile>
#include <QStandardPaths>

namespace {
// A session bus that looks for services in one folder only.
QByteArray configWithServices(const QString& folder) {
    // The folder is escaped because a path with an ampersand or angle bracket would break the XML.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:tmpdir=/tmp</listen>\n"
           "  <servicedir>" +
           folder.toHtmlEscaped().toUtf8() +
           "</servicedir>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}
}  // namespace

DbusSession::DbusSession(const QString& serviceFolder, const QMap<QString, QString>& environment) {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) {
        m_error = "dbus-daemon is not installed (Debian package \"dbus\"; scripts/deps.sh installs it)";
        return;
    }
    QStringList arguments{"--session", "--nofork", "--nopidfile", "--print-address=1"};
    if (!serviceFolder.isEmpty()) {
        m_config = std::make_unique<QTemporaryDir>();
        QFile config(m_config->filePath("session.conf"));
        if (!m_config->isValid() || !config.open(QIODevice::WriteOnly) ||
            config.write(configWithServices(serviceFolder)) < 0) {
            m_error = "the bus's configuration could not be written";
            return;
        }
        // The configuration names the bus type itself, so it replaces --session. Leaving this
        // block closes the file, which flushes it before the daemon reads it.
        arguments = QStringList{"--config-file=" + config.fileName(), "--nofork", "--nopidfile", "--print-address=1"};
    }
    // Keeps warnings on standard error out of the line read as the address.
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment services = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) services.insert(it.key(), it.value());
    m_daemon.setProcessEnvironment(services);
    m_daemon.start(daemon, arguments);
    if (!m_daemon.waitForStarted(10000)) {
        m_error = "dbus-daemon did not start: " + m_daemon.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running)
        if (!m_daemon.waitForReadyRead(10000)) break;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = "dbus-daemon gave no address: " + QString::fromUtf8(m_daemon.readAllStandardError()).trimmed();
        // m_address is empty here, so this ends the daemon without touching the environment.
        stop();
        return;
    }
    // Kept apart from the value, since qgetenv gives an empty array for an unset variable as well
    // as an empty one.
    m_hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

DbusSession::~DbusSession() { stop(); }

void DbusSession::stop() {
    if (!m_address.isEmpty()) {
        if (m_hadAddress)
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Cleared so that a second stop(), such as the destructor's, does not restore the variable
        // again.
        m_address.clear();
    }
    if (m_daemon.state() == QProcess::NotRunning) return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(-1);
    }
}
