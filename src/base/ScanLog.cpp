#include "base/ScanLog.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace {

std::mutex g_lock;      // serialises the roll-over and the append
std::mutex g_pathLock;  // guards the lazily made path
std::optional<QString> g_path;

QString logPath() {
    std::lock_guard lock(g_pathLock);
    if (!g_path) {
        const QString folder = QDir::homePath() + "/Library/Logs/Brimvale";
        QDir().mkpath(folder);  // a failure only means lines are lost
        g_path = folder + "/scan.log";
    }
    return *g_path;
}

void rollOverIfBig(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
    if (st.st_size < ScanLog::kRollOverBytes) return;
    const QString previous = path + ".1";
    QFile::remove(previous);
    QFile::rename(path, previous);
}

std::atomic<const Clock*> g_clock{nullptr};

QDateTime nowForLog() {
    if (const Clock* clock = g_clock.load()) return clock->now();
    return QDateTime::currentDateTime();
}

}  // namespace

namespace ScanLog {

QString path() { return logPath(); }

void useClock(const Clock* clock) { g_clock.store(clock); }

void reset() {
    std::lock_guard lock(g_pathLock);
    g_path.reset();
}

void write(const QString& text) {
    const QByteArray line =
        (nowForLog().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + ' ' + text + '\n').toUtf8();
    const QString file = logPath();
    const QByteArray encoded = QFile::encodeName(file);

    std::lock_guard lock(g_lock);
    rollOverIfBig(file);
    // Append-or-create: a file that fails to open is never replaced, and a
    // new one is readable by the user alone.
    const int fd = ::open(encoded.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n <= 0) break;
        written += n;
    }
    ::close(fd);
}

}  // namespace ScanLog
