/*
 * Writes to Qt's clipboard directly and through the pasteboard, then compares the change count,
 * the types and the text that come back. All steps share one clipboard, so each expected count
 * builds on the writes before it.
 */
#include "platform/desktop/workspace/QtPasteboard.h"
#include "support/TestHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

// The desktop's clipboard through Qt (in-process on the offscreen platform).

TEST(QtPasteboard, CountsChangesAndReadsAPasswordManagersSecretAsConcealed) {
    TestHost env;
    QtPasteboard pasteboard;
    // Later counts are measured from here, so the test relies on no particular starting number.
    const qint64 start = pasteboard.changeCount();

    // setMimeData takes ownership of this object, so it must not be deleted here.
    auto* secret = new QMimeData;
    secret->setText(QStringLiteral("hunter2"));
    secret->setData(QtPasteboard::passwordHint(), "secret");
    QGuiApplication::clipboard()->setMimeData(secret);
    EXPECT_EQ(pasteboard.changeCount(), start + 1);
    EXPECT_TRUE(pasteboard.types().contains(Pasteboard::concealedType()));

    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    EXPECT_FALSE(pasteboard.types().contains(Pasteboard::concealedType()));
    EXPECT_EQ(pasteboard.string(), "plain");

    EXPECT_TRUE(pasteboard.setString(QStringLiteral("back")));
    EXPECT_EQ(pasteboard.changeCount(), start + 3) << "our own write counts once";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "back");
}
