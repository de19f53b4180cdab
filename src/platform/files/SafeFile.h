#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Reading and replacing the program's own files so that odd files and a full
// disk cannot hang it or cost it data. A FIFO, a device or a file that never
// ends is refused instead of read; a write that did not fully reach the disk
// leaves the old file as it was and says so.
namespace SafeFile {

struct Read {
    enum class Status { Missing, Read, Unreadable };
    Status status = Status::Missing;
    QByteArray bytes;  // the whole file when read
    QString problem;   // why it was unreadable
};

// The file at `path` when it is a regular file of at most `maxBytes`; never
// blocks on a FIFO or device (opened without waiting, then refused).
// Missing: there is no file (or no folder). Unreadable: anything else.
Read read(const QString& path, qint64 maxBytes);
// As read(), for a path someone else named (a player's cover): the file must
// also belong to this user, so no link leads out of the user's own files.
Read readOwn(const QString& path, qint64 maxBytes);

// Replaces the file at `path` with `bytes` through a temporary file beside
// it, made with `mode` from the start: every byte is written and the file
// closed without error before the rename (not synced to the disk), or the
// temporary file is removed and the old file stays untouched. False, with the reason in `problem`, when the file was
// not replaced. Makes the missing folder first.
bool replace(const QString& path, const QByteArray& bytes, QString* problem = nullptr, mode_t mode = 0600);

}  // namespace SafeFile
