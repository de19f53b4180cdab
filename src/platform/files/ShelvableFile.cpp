/*
 * Tests a URL in steps, each ruling out more: local, existing, regular file or folder, readable.
 */
#include "platform/files/ShelvableFile.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace ShelvableFile {

bool at(const QUrl& url) {
    if (!url.isLocalFile()) return false;
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    if (path.isEmpty()) return false;
    struct stat info {};
    // stat() follows links, so the target's type is what counts.
    if (::stat(path.constData(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return false;
    return ::access(path.constData(), R_OK) == 0;
}

}  // namespace ShelvableFile
