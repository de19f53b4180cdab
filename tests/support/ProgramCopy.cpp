/*
 * Runs the program named by BRIMVALE_BINARY as a child process and follows it through the files it
 * writes. The two waiting methods work alike: read the whole file, then let wait() pause briefly
 * and collect error output, until a line matches, the time is up or the program has ended.
 */
#include "support/ProgramCopy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>

QProcessEnvironment ProgramCopy::environmentFor(const QString& home, const Options& options) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Values from the test's own surroundings must not reach the program. The caller's variables
    // go in last, so they win over everything set here, HOME included.
    environment.remove("BRIMVALE_SCENARIO");
    environment.remove("BRIMVALE_OUT");
    environment.remove("BRIMVALE_CLOCK");
    if (!options.scenario.isEmpty()) environment.insert("BRIMVALE_SCENARIO", options.scenario);
    if (!options.out.isEmpty()) environment.insert("BRIMVALE_OUT", options.out);
    for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

ProgramCopy::ProgramCopy(const QString& home, const Options& options) : m_home(home), m_out(options.out) {
    m_process.setProcessEnvironment(environmentFor(home, options));
    m_process.start(qEnvironmentVariable("BRIMVALE_BINARY"), options.arguments);
    m_process.waitForStarted(30000);
}

ProgramCopy::~ProgramCopy() {
    if (m_process.state() == QProcess::NotRunning) return;
    // Waits after the kill, so that the program is normally gone before the test goes on.
    m_process.kill();
    m_process.waitForFinished(30000);
}

QStringList ProgramCopy::log() const {
    QFile file(m_home + "/Library/Logs/Brimvale/scan.log");
    // No file yet counts as an empty log, so a wait can begin before the program has written
    // anything.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool ProgramCopy::wait() {
    // When the program ends during the pause below, this call still returns true, so the caller
    // reads the file once more before it gives up.
    if (m_process.state() == QProcess::NotRunning) return false;
    // Wakes at the program's own output, or a moment later.
    m_process.waitForReadyRead(100);
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    m_process.readAllStandardOutput();
    return true;
}

QString ProgramCopy::waitForLog(const QString& text, double seconds) {
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    for (;;) {
        for (const QString& line : log())
            if (line.contains(text)) return line;
        // Checked after the search, so even a wait of 0 seconds looks once.
        if (deadline.hasExpired() || !wait()) return {};
    }
}

QJsonObject ProgramCopy::waitForState(const std::function<bool(const QJsonObject&)>& matches, double seconds) {
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    for (;;) {
        QFile file(m_out + "/state.jsonl");
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n')) {
                // A line still being written does not parse and gives an empty object; it is
                // skipped and read again next time round.
                const QJsonObject state = QJsonDocument::fromJson(line).object();
                if (!state.isEmpty() && matches(state)) return state;
            }
        if (deadline.hasExpired() || !wait()) return {};
    }
}

int ProgramCopy::finish(double seconds) {
    const bool ended = m_process.waitForFinished(int(seconds * 1000));
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    if (!ended || m_process.exitStatus() != QProcess::NormalExit) return -1;
    return m_process.exitCode();
}
