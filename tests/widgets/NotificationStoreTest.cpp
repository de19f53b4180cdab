/*
 * Checks when the notification widget counts as enabled, and where its database is looked for and
 * when it counts as readable. Both tests work in the settings and home directory of a TestHost.
 */
#include "base/SettingsKeys.h"
#include "support/TestHost.h"
#include "widgets/NotificationStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(NotificationStore, IsEnabledUnlessSwitchedOffWithABoolean) {
    const struct {
        QVariant stored;
        bool expected;
    } cases[] = {{{}, true}, {true, true}, {false, false}, {QString("false"), true}, {0, true}};
    for (const auto& c : cases) {
        TestHost env;
        // An empty QVariant leaves the key unset. The text "false" and the number 0 are not
        // booleans, so they do not switch the widget off.
        if (c.stored.isValid()) env.defaults().set(Settings::notificationsWidget.text(), c.stored);
        EXPECT_EQ(NotificationStore::isEnabled(env.defaults()), c.expected) << c.stored.toString().toStdString();
    }
}

TEST(NotificationStore, PathLiesInTheUsersGroupContainer) {
    TestHost env;
    EXPECT_EQ(NotificationStore::path(), env.home() + "/Library/Group Containers/group.com.apple.usernoted/db2/db");
    EXPECT_FALSE(NotificationStore::isReadable()) << "no such file";

    // Opening a file for writing does not create its directories. An empty file is enough for
    // isReadable().
    QDir().mkpath(QFileInfo(NotificationStore::path()).path());
    QFile file(NotificationStore::path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(NotificationStore::isReadable());
}
