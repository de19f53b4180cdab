#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

SafeFile::Read readChecked(const QString& path, qint64 maxBytes, bool ownOnly) {
    using SafeFile::Read;
    Read result;
    // Without waiting: a FIFO would block the open until a writer came.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.status = Read::Status::Unreadable;
        result.problem = systemError(errno);
        return result;
    }
    result.status = Read::Status::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.problem = systemError(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = QStringLiteral("not a regular file");
    } else if (ownOnly && info.st_uid != ::geteuid()) {
        result.problem = QStringLiteral("not owned by this user");
    } else if (info.st_size > maxBytes) {
        result.problem = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    } else {
        // Read no more than the limit even if the file grows meanwhile.
        QByteArray bytes(qsizetype(info.st_size) + 1, '\0');
        qint64 total = 0;
        for (;;) {
            if (total == bytes.size()) {
                if (total > maxBytes) break;
                bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, total * 2 + 4096)));
            }
            const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.problem = systemError(errno);
                break;
            }
            if (n == 0) break;
            total += n;
        }
        if (result.problem.isEmpty() && total > maxBytes)
            result.problem = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        if (result.problem.isEmpty()) {
            bytes.truncate(qsizetype(total));
            result.bytes = std::move(bytes);
            result.status = Read::Status::Read;
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

namespace SafeFile {

Read read(const QString& path, qint64 maxBytes) { return readChecked(path, maxBytes, false); }

Read readOwn(const QString& path, qint64 maxBytes) { return readChecked(path, maxBytes, true); }

bool replace(const QString& path, const QByteArray& bytes, QString* problem, mode_t mode) {
    const auto fail = [problem](const QString& why) {
        if (problem) *problem = why;
        return false;
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray temporary = QFile::encodeName(path) + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail(systemError(errno));
    const auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(systemError(error));
    };
    // Private from the first byte, whatever the umask.
    if (::fchmod(fd, mode) != 0) return discard(errno);
    // Unbuffered, each write checked: a full disk or a file-size limit shows
    // as a short write here, before anything replaces the old file.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return discard(n < 0 ? errno : ENOSPC);
        written += n;
    }
    // No fsync: the settings are written on every change, and a flush to the
    // platter each time would stall the caller; close() still reports the
    // errors a network file system saves for last.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return fail(systemError(error));
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return fail(systemError(error));
    }
    return true;
}

}  // namespace SafeFile
