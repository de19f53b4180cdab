#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QRectF>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <thread>

TEST(UserDefaults, ValuesKeepTheirTypesAcrossAReload) {
    TestHost env({.defaultsInFile = true});
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'767'000'000'123);
    auto& d = env.defaults();
    d.set("flag", true);
    d.set("count", 42);
    d.set("ratio", 0.25);
    d.set("name", QString("week"));
    d.set("blob", QByteArray("\x00\x01\xff", 3));
    d.set("when", when);
    d.set("list", QVariantList{QByteArray("a"), QByteArray("b")});
    d.set("table", QVariantMap{{"spotify", 0.5}});

    UserDefaults reloaded(env.defaultsPath());
    EXPECT_EQ(reloaded.boolValue("flag"), true);
    EXPECT_EQ(reloaded.integerValue("count"), 42);
    EXPECT_EQ(reloaded.doubleValue("ratio"), 0.25);
    EXPECT_EQ(reloaded.stringValue("name"), QString("week"));
    EXPECT_EQ(reloaded.dataValue("blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reloaded.dateValue("when"), when);
    EXPECT_EQ(reloaded.listValue("list"), (QVariantList{QByteArray("a"), QByteArray("b")}));
    EXPECT_EQ(reloaded.dictionaryValue("table"), (QVariantMap{{"spotify", 0.5}}));
}

TEST(UserDefaults, AValueOfAnotherTypeCountsAsAbsent) {
    TestHost env;
    auto& d = env.defaults();
    d.set(Settings::showLyrics.text(), QString("yes"));
    d.set("count", 3.5);
    d.set("whole", 7);
    EXPECT_FALSE(d.boolValue(Settings::showLyrics.text()));
    EXPECT_TRUE(d.boolean(Settings::showLyrics.text(), true));
    EXPECT_FALSE(d.integerValue("count")) << "a double is not an integer";
    EXPECT_EQ(d.number("whole", 0), 7.0) << "an integer reads as a number";
    EXPECT_FALSE(d.stringValue("whole"));
}

TEST(UserDefaults, ACorruptFileIsSetAsideNotOverwritten) {
    TestHost env;
    QDir().mkpath(QFileInfo(env.defaultsPath()).absolutePath());
    {
        QFile file(env.defaultsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ this is not json");
    }
    QStringList reports;
    UserDefaults d(env.defaultsPath(), [&](const QString& text) { reports.append(text); });
    EXPECT_TRUE(d.hadCorruptFile());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("settings: couldn't read")) << reports[0].toStdString();

    d.set("flag", true);
    const auto aside =
        QDir(QFileInfo(env.defaultsPath()).absolutePath()).entryList({"com.halvane.app.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(env.defaultsPath()).absolutePath() + "/" + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{ this is not json"));
    EXPECT_EQ(UserDefaults(env.defaultsPath()).boolValue("flag"), true);
}

TEST(UserDefaults, RefusesValuesItCannotKeep) {
    TestHost env;
    QStringList reports;
    UserDefaults d({}, [&](const QString& text) { reports.append(text); });
    EXPECT_FALSE(d.set("rect", QRectF(0, 0, 1, 1)));
    EXPECT_FALSE(d.set("nested", QVariantList{QVariant(QPointF())}));
    EXPECT_FALSE(d.set("ratio", std::numeric_limits<double>::quiet_NaN())) << "the file can't keep NaN";
    EXPECT_FALSE(d.set("list", QVariantList{std::numeric_limits<double>::infinity()}));
    EXPECT_FALSE(d.contains("rect"));
    EXPECT_FALSE(d.contains("ratio"));
    EXPECT_EQ(reports.size(), 4);
}

TEST(UserDefaults, AFailedSaveIsReportedNotTakenForSuccess) {
    TestHost env;
    QFile blocker(env.home() + "/not-a-folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList reports;
    UserDefaults d(env.home() + "/not-a-folder/prefs.json", [&](const QString& text) { reports.append(text); });
    EXPECT_FALSE(d.set(Settings::watchdogRelaunchedAt.text(), 1.0e9));
    EXPECT_EQ(d.doubleValue(Settings::watchdogRelaunchedAt.text()), 1.0e9) << "kept for this run";
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("settings: couldn't save")) << reports[0].toStdString();
}

TEST(UserDefaults, TellsObserversOfRealChangesOnly) {
    TestHost env;
    auto& d = env.defaults();
    QSignalSpy spy(&d, &UserDefaults::changed);
    d.set("flag", true);
    d.set("flag", true);
    d.set("flag", 1);  // same number, other type: a change
    d.remove("flag");
    d.remove("flag");
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toString(), "flag");
}

TEST(UserDefaults, ManyThreadsWriteSafely) {
    TestHost env({.defaultsInFile = true});
    auto& d = env.defaults();
    std::thread a([&] {
        for (int i = 0; i < 200; ++i) d.set("a", i);
    });
    std::thread b([&] {
        for (int i = 0; i < 200; ++i) d.set("b", i);
    });
    a.join();
    b.join();
    UserDefaults reloaded(env.defaultsPath());
    EXPECT_EQ(reloaded.integerValue("a"), 199);
    EXPECT_EQ(reloaded.integerValue("b"), 199);
}
