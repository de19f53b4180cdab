/*
 * Runs a throwaway pulseaudio as a child process and talks to it through the pactl and pacat
 * tools, over one unix socket in the session's temporary folder. The constructor starts the
 * process or leaves a reason in m_missing; the daemon loads its modules after that, so
 * waitUntilListening has to succeed before pactl or play can be relied on.
 */
#include "support/PulseSession.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

PulseSession::PulseSession(const QStringList& sinks) {
    const QString daemon = QStandardPaths::findExecutable("pulseaudio");
    if (daemon.isEmpty()) {
        m_missing = "pulseaudio is not installed (Debian package \"pulseaudio\"; scripts/deps.sh installs it)";
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_folder.path());
    environment.insert("XDG_RUNTIME_DIR", m_folder.path());
    environment.insert("XDG_CONFIG_HOME", m_folder.path() + "/config");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    m_daemon.setProcessEnvironment(environment);
    // The daemon logs to stderr; merging the channels puts that text on standard output, the
    // channel waitForReadyRead watches in waitUntilListening.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{"-n",
                          "--daemonize=no",
                          "--exit-idle-time=-1",
                          "--use-pid-file=no",
                          "--disable-shm=yes",
                          "--log-target=stderr",
                          "-L",
                          "module-native-protocol-unix auth-anonymous=1 socket=" + socket()};
    for (const QString& sink : sinks)
        arguments << "-L"
                  << "module-null-sink " + sink;
    m_daemon.start(daemon, arguments);
    if (!m_daemon.waitForStarted(10000)) m_missing = "pulseaudio did not start: " + m_daemon.errorString();
}

PulseSession::~PulseSession() { stop(); }

bool PulseSession::waitUntilListening() {
    // Up to 200 tries with pauses of at most 50 ms, so 10 s of pauses at the longest. Log output
    // cuts a pause short, and a daemon that has exited ends the loop.
    for (int i = 0; i < 200 && m_daemon.state() == QProcess::Running; ++i) {
        if (pactl({"info"})) return true;
        m_daemon.waitForReadyRead(50);
    }
    return false;
}

bool PulseSession::pactl(const QStringList& arguments) const {
    const QString tool = QStandardPaths::findExecutable("pactl");
    if (tool.isEmpty()) return false;
    QProcess run;
    run.start(tool, QStringList{"-s", server()} + arguments);
    return run.waitForFinished(10000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

std::unique_ptr<QProcess> PulseSession::play(const QString& sink, const QByteArray& samples, int rate) const {
    const QString tool = QStandardPaths::findExecutable("pacat");
    if (tool.isEmpty()) return nullptr;
    auto player = std::make_unique<QProcess>();
    player->start(tool, {"--playback", "-s", server(), "-d", sink, "--raw", "--format=float32le", "--channels=2",
                         "--latency-msec=50", "--rate=" + QString::number(rate)});
    if (!player->waitForStarted(10000)) return nullptr;
    player->write(samples);
    // Takes effect once the samples are written out; pacat then meets the end of its input and can
    // finish by itself.
    player->closeWriteChannel();
    return player;
}

void PulseSession::stop() {
    if (m_daemon.state() == QProcess::NotRunning) return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(-1);
    }
}
