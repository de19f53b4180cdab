/*
 * Checks the typed keys of the settings table and the table itself. A key reads its value from a
 * UserDefaults store and treats a value of another type as absent, so the tests often store
 * through the raw d.set() with the key's text, which gets past the typed write(). The last test
 * compares the table with the key declarations in the header's source text, so it needs the source
 * tree when it runs.
 */
#include "base/SettingsKeys.h"
#include "support/TestHost.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

enum class Shade { light, dark };

}  // namespace

// Stands outside the unnamed namespace because a specialization must be declared in a scope that
// encloses its template. The pairs link each case to its stored text, which choice() and
// writeChoice() go by.
template <>
struct EnumTexts<Shade> {
    static constexpr std::array names{std::pair{Shade::light, "light"}, std::pair{Shade::dark, "dark"}};
};

TEST(SettingsKeys, TrueWhenUnsetReadsTheStoredBooleanOnly) {
    TestHost env;
    auto& d = env.defaults();
    EXPECT_TRUE(Settings::showLyrics.read(d, true));
    Settings::showLyrics.write(d, false);
    EXPECT_FALSE(Settings::showLyrics.read(d, true));
    d.set(Settings::showLyrics.text(), QString("no"));
    EXPECT_TRUE(Settings::showLyrics.read(d, true)) << "a value of another type reads as absent";
}

TEST(SettingsKeys, EachTypeRoundTripsThroughTheStore) {
    // The store is kept in a file here, so that a second one can be opened on the same path.
    TestHost env({.defaultsInFile = true});
    auto& d = env.defaults();
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'767'000'000'000);
    EXPECT_TRUE(Settings::onboardingPage.write(d, 2));
    EXPECT_TRUE(Settings::lyricsOffset.write(d, -0.25));
    EXPECT_TRUE(Settings::islandScreens.write(d, {"Built-in Display", "LG"}));
    EXPECT_TRUE(Settings::notificationsClearedAt.write(d, when));
    EXPECT_TRUE(Settings::timerPresets.write(d, {1.0, 5.0}));

    // Reads back only what reached the file; asking `d` again could be answered from memory. Whole
    // milliseconds and binary fractions such as -0.25 make exact comparison possible.
    UserDefaults reloaded(env.defaultsPath());
    EXPECT_EQ(Settings::onboardingPage.value(reloaded), 2);
    EXPECT_EQ(Settings::lyricsOffset.value(reloaded), -0.25);
    EXPECT_EQ(Settings::islandScreens.value(reloaded), (QStringList{"Built-in Display", "LG"}));
    EXPECT_EQ(Settings::notificationsClearedAt.value(reloaded), when);
    EXPECT_EQ(Settings::timerPresets.value(reloaded), (QVariantList{1.0, 5.0}));
}

TEST(SettingsKeys, AStringListWithAnythingButStringsReadsAsAbsent) {
    TestHost env;
    env.defaults().set(Settings::islandScreens.text(), QVariantList{QString("LG"), 3});
    // One wrong element voids the whole list: the result is no value, not a list with just "LG".
    EXPECT_FALSE(Settings::islandScreens.value(env.defaults()));
}

TEST(SettingsKeys, AChoiceNamingNoCaseReadsAsTheReadersDefault) {
    TestHost env;
    auto& d = env.defaults();
    // islandStyle is merely a text key lent to Shade here. Case counts, so "Dark" gives the
    // default, as do an empty text and the number 1, which is not taken as the index of a case.
    const struct {
        std::optional<QVariant> stored;
        Shade expected;
    } cases[] = {
        {std::nullopt, Shade::light},
        {QVariant(QString("dark")), Shade::dark},
        {QVariant(QString("Dark")), Shade::light},
        {QVariant(QString("")), Shade::light},
        {QVariant(1), Shade::light},
    };
    for (const auto& c : cases) {
        if (c.stored)
            d.set(Settings::islandStyle.text(), *c.stored);
        else
            Settings::islandStyle.remove(d);
        EXPECT_EQ(Settings::islandStyle.choice(d, Shade::light), c.expected)
            << (c.stored ? c.stored->toString().toStdString() : "missing");
    }
    Settings::islandStyle.writeChoice(d, Shade::dark);
    // The choice is stored as its text and not as the enum's number.
    EXPECT_EQ(Settings::islandStyle.value(d), QString("dark"));
}

TEST(SettingsKeys, TheTableNamesEachKeyOnceWithItsType) {
    QSet<QString> names;
    for (const auto& key : Settings::all()) {
        EXPECT_FALSE(names.contains(key.text())) << key.name;
        names.insert(key.text());
    }
    EXPECT_EQ(Settings::find("clipboardHistory")->type, Settings::Type::boolean);
    EXPECT_EQ(Settings::find("timerPresets")->type, Settings::Type::list);
    EXPECT_FALSE(Settings::find("noSuchKey"));
}

TEST(SettingsKeys, FitsAcceptsOnlyValuesOfTheKeysType) {
    using Settings::Type;
    // A Boolean and the integer 1 are kept apart. Integers pass as numbers, but 3.5 does not pass
    // as an integer, and an invalid QVariant is not an empty string.
    EXPECT_TRUE(Settings::fits(Type::boolean, true));
    EXPECT_FALSE(Settings::fits(Type::boolean, 1));
    EXPECT_TRUE(Settings::fits(Type::number, 3)) << "an integer is a number";
    EXPECT_FALSE(Settings::fits(Type::integer, 3.5));
    EXPECT_TRUE(Settings::fits(Type::stringList, QVariantList{QString("a")}));
    EXPECT_FALSE(Settings::fits(Type::stringList, QVariantList{QString("a"), 2}));
    EXPECT_FALSE(Settings::fits(Type::string, QVariant()));
}

TEST(SettingsKeys, ChangedSignalsAreMatchedByKey) {
    TestHost env;
    QSignalSpy spy(&env.defaults(), &UserDefaults::changed);
    Settings::clipboardHistory.write(env.defaults(), true);
    // Must hold before the lookup below, which takes the first argument of the first signal: the
    // text of the changed key.
    ASSERT_EQ(spy.count(), 1);
    const QString key = spy.at(0).at(0).toString();
    EXPECT_TRUE(Settings::clipboardHistory.is(key));
    EXPECT_FALSE(Settings::showCalendar.is(key));
}

// The reset of all settings walks the table, so a key declared in the header
// but missing from the table would survive a reset. Read the declarations as
// written and find each one in the table, with the type it is declared with.
TEST(SettingsKeys, TheTableHoldsEveryDeclaredKey) {
    // With the variable unset the path starts at /src, the file doesn't open and the test stops
    // with the message below.
    QFile header(qEnvironmentVariable("BRIMVALE_SOURCE_DIR") + "/src/base/SettingsKeys.h");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << "the header is read from BRIMVALE_SOURCE_DIR";
    const QString text = QString::fromUtf8(header.readAll());
    // Links the type as spelled in the header to the table's type. A key declared with a type not
    // listed here stops the test.
    const QMap<QString, Settings::Type> types{
        {"bool", Settings::Type::boolean},           {"qint64", Settings::Type::integer},
        {"double", Settings::Type::number},          {"QString", Settings::Type::string},
        {"QStringList", Settings::Type::stringList}, {"QVariantList", Settings::Type::list},
        {"QVariantMap", Settings::Type::dictionary}, {"QDateTime", Settings::Type::date},
    };
    // Captures the type and the stored text: Key<bool> with "showLyrics" gives those two. The raw
    // string needs its `re` delimiter because the pattern itself contains a parenthesis followed
    // by a quote. A declaration in another form isn't matched, and the count at the end then
    // differs.
    static const QRegularExpression declaration(R"re(constexpr\s+Key<(\w+)>\s+\w+\s*\{\s*"([^"]+)"\s*\})re");
    int declared = 0;
    for (auto match = declaration.globalMatch(text); match.hasNext();) {
        const auto key = match.next();
        ++declared;
        const auto entry = Settings::find(key.captured(2));
        ASSERT_TRUE(entry) << key.captured(2).toStdString() << " is declared but not in the table";
        ASSERT_TRUE(types.contains(key.captured(1))) << key.captured(1).toStdString();
        EXPECT_EQ(entry->type, types[key.captured(1)]) << key.captured(2).toStdString();
    }
    // Each declaration was found in the table; equal counts mean that the table holds nothing
    // beyond them.
    EXPECT_EQ(declared, int(Settings::all().size())) << "every key in the table is declared once";
}
