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
#include <cerrno>
#include <mutex>
#include <optional>

namespace {

std::timed_mutex g_lock;  // serialises the roll-over and the append
std::mutex g_pathLock;    // guards the lazily made path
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

namespace {

QByteArray lineFor(const QString& text) {
    return (nowForLog().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + ' ' + text + '\n').toUtf8();
}

// Called with the lock held.
void append(const QString& file, const QByteArray& line) {
    rollOverIfBig(file);
    // Append-or-create: a file that fails to open is never replaced, and a
    // new one is readable by the user alone. Without waiting: a FIFO in its
    // place must not stop the caller (often the main thread).
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);  // a FIFO or a device: the line is dropped
        return;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += n;
    }
    // A line cut short (a full disk) would be glued to the next one: take the
    // part back, so each line is whole or absent.
    if (written != line.size() && written > 0) {
        [[maybe_unused]] const int undone = ::ftruncate(fd, info.st_size);  // a failure leaves what there is
    }
    ::close(fd);
}

}  // namespace

void write(const QString& text) {
    const QByteArray line = lineFor(text);
    const QString file = logPath();
    std::lock_guard lock(g_lock);
    append(file, line);
}

std::unique_lock<std::timed_mutex> hold() { return std::unique_lock(g_lock); }

bool writeWithin(const QString& text, std::chrono::milliseconds wait) {
    const QByteArray line = lineFor(text);
    const QString file = logPath();
    std::unique_lock lock(g_lock, std::defer_lock);
    if (!lock.try_lock_for(wait)) return false;
    append(file, line);
    return true;
}

}  // namespace ScanLog
