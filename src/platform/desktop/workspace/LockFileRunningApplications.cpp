/*
 * Finds out whether another copy runs by trying for an exclusive lock on one file, without
 * waiting. The first question about the own identifier registers this copy and settles the state
 * that later answers rest on: lock held (our own process), file open but locked elsewhere (the
 * process named in it), or no descriptor (nobody). A renewal clears that state and registers
 * again. m_mutex guards all of it; questions about other identifiers go to the base class without
 * taking it.
 */
#include "platform/desktop/workspace/LockFileRunningApplications.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

LockFileRunningApplications::LockFileRunningApplications(QString directory, QString ownBundleIdentifier,
                                                         Reporter report)
    : m_directory(std::move(directory)),
      m_bundleIdentifier(std::move(ownBundleIdentifier)),
      m_report(std::move(report)) {}

// Closing gives up the lock but leaves the file, so a later reader may find the identifier of an
// ended process in it.
LockFileRunningApplications::~LockFileRunningApplications() {
    if (m_fd >= 0) ::close(m_fd);
}

QString LockFileRunningApplications::lockPath() const { return m_directory + "/" + m_bundleIdentifier + ".pid"; }

QList<qint64> LockFileRunningApplications::processIdentifiers(const QString& bundleIdentifier) {
    if (bundleIdentifier != m_bundleIdentifier) return SimRunningApplications::processIdentifiers(bundleIdentifier);
    std::lock_guard lock(m_mutex);
    registerOwnCopy();
    if (m_holdsLock) return {QCoreApplication::applicationPid()};
    if (m_fd < 0) return {};  // the file could not be had: nothing is known to run
    // This can wait up to a second with m_mutex held, so other callers asking about the own
    // identifier wait too.
    return {holderProcess()};
}

// The caller holds m_mutex. m_tried lets this run once, failed attempts included, until
// renewOwnRegistration() clears it.
void LockFileRunningApplications::registerOwnCopy() {
    if (m_tried) return;
    m_tried = true;
    QDir().mkpath(m_directory);
    const QByteArray path = QFile::encodeName(lockPath());
    // Close-on-exec: a child (a relaunching shell) must not inherit the lock.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        if (m_report)
            m_report(QStringLiteral("launch: couldn't open %1 (%2) — other copies can't be seen")
                         .arg(lockPath(), QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_holdsLock = true;
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        // Truncating first matters when the new identifier is shorter: "789" written over "123456"
        // would leave "789", a line break and "56", which does not parse. If the write fails the
        // lock is still held, so this copy still counts as running.
        if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, pid.constData(), size_t(pid.size()), 0) != pid.size()) {
            if (m_report)
                m_report(QStringLiteral("launch: couldn't write the process identifier to %1").arg(lockPath()));
        }
        return;
    }
    if (errno != EWOULDBLOCK && m_report)
        m_report(QStringLiteral("launch: couldn't lock %1 (%2) — other copies can't be seen")
                     .arg(lockPath(), QString::fromLocal8Bit(std::strerror(errno))));
    if (errno != EWOULDBLOCK) {
        ::close(m_fd);
        m_fd = -1;
    }
}

qint64 LockFileRunningApplications::holderProcess() const {
    // The holder writes its identifier right after taking the lock; until
    // then the file is empty or still names a copy that has died. Give it a
    // moment (a second at most) to write.
    qint64 pid = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        char buffer[32] = {};
        // Reading at offset 0 sees the file afresh on each attempt, whatever was read before.
        const ssize_t n = ::pread(m_fd, buffer, sizeof buffer - 1, 0);
        bool ok = false;
        pid = n > 0 ? QByteArray(buffer, int(n)).trimmed().toLongLong(&ok) : 0;
        // Signal 0 sends nothing and only tests that the process exists; EPERM means it exists but
        // may not be signalled by us.
        if (ok && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // After 200 tries the last reading is returned as it is: 0 when no number could be read, or a
    // number no live process answered to.
    return pid;
}

void LockFileRunningApplications::renewOwnRegistration() {
    std::lock_guard lock(m_mutex);
    if (!m_holdsLock) return;
    struct stat held {};
    struct stat named {};
    // The lock belongs to the open file, not to its path, so device and inode are compared. A
    // deleted file makes stat() fail and counts as different.
    const bool same = ::fstat(m_fd, &held) == 0 && ::stat(QFile::encodeName(lockPath()).constData(), &named) == 0 &&
                      held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    if (same) return;
    ::close(m_fd);
    m_fd = -1;
    m_holdsLock = false;
    // Without this registerOwnCopy() would return at once and leave the copy unregistered.
    m_tried = false;
    registerOwnCopy();
    if (m_report)
        m_report(
            m_holdsLock
                ? QStringLiteral("launch: %1 was removed or replaced — locked it again").arg(lockPath())
                : QStringLiteral("launch: %1 was removed or replaced and another copy holds it now").arg(lockPath()));
}
