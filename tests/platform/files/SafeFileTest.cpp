/*
 * Makes one file of each kind in a temporary directory and asks readOwn for each with a limit of
 * 10 bytes. Status, problem text and bytes must all match, so a refusal for the wrong reason fails
 * too.
 */
#include "platform/files/SafeFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

TEST(SafeFile, ReadOwnTakesOnlyTheUsersOwnRegularFilesWithinTheLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = dir.filePath("cover.png");
    ASSERT_TRUE(write(own, "image"));
    // Eleven bytes is one over the limit passed below, the smallest size that must be refused.
    const QString big = dir.filePath("big.png");
    ASSERT_TRUE(write(big, QByteArray(11, 'x')));
    // No writer ever comes to this pipe: a plain blocking open for reading would hang the test.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linked = dir.filePath("linked.png");
    ASSERT_TRUE(QFile::link(own, linked));
    // Someone else's file: made so where this runs with the right to give it
    // away, else one of the system's.
    QString others = dir.filePath("others.png");
    ASSERT_TRUE(write(others, "image"));
    // The chown is tried only as root; otherwise the first half of the condition already picks the
    // system's file.
    if (::geteuid() != 0 || ::chown(QFile::encodeName(others).constData(), 65534, 65534) != 0)
        others = QStringLiteral("/etc/passwd");
    // The link is this user's but its target is not: the target's owner decides.
    const QString linkedOut = dir.filePath("linked-out.png");
    ASSERT_TRUE(QFile::link(others, linkedOut));

    using Status = SafeFile::Read::Status;
    const struct {
        QString path;
        Status status;
        const char* problem;
    } cases[] = {
        {own, Status::Read, ""},
        {linked, Status::Read, ""},
        {dir.filePath("missing.png"), Status::Missing, ""},
        {big, Status::Unreadable, "larger than 10 bytes"},
        {fifo, Status::Unreadable, "not a regular file"},
        {dir.path(), Status::Unreadable, "not a regular file"},
        {others, Status::Unreadable, "not owned by this user"},
        {linkedOut, Status::Unreadable, "not owned by this user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const SafeFile::Read read = SafeFile::readOwn(c.path, 10);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.problem, c.problem);
        if (c.status == Status::Read) {
            EXPECT_EQ(read.bytes, "image");
        }
    }
    // The limit is 1 MiB here, so size does not get in the way of the owner check.
    EXPECT_EQ(SafeFile::read(others, 1 << 20).status, Status::Read) << "the program's own reads take any owner";
}
