/*
 * Checks how the greeting picks its name: the trimmed setting first, then the first word of the
 * full name, then the literal "there". The rows of a table share one TestHost, so each row stores
 * or removes the setting before it reads. The last test covers the length limit on the stored
 * name.
 */
#include "base/GreetingName.h"
#include "base/SettingsKeys.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

TEST(GreetingName, TheFieldOffersTheFullNamesFirstWord) {
    const struct {
        const char* fullName;
        const char* field;
    } cases[] = {
        {"Jean-Luc Picard", "Jean-Luc"}, {"", ""}, {"   ", ""}, {"  Mia  Rossi ", "Mia"}, {"Ana", "Ana"},
    };
    // With no word to take, the field stays empty; "there" belongs to the greeting alone.
    for (const auto& c : cases) EXPECT_EQ(GreetingName::fieldDefault(c.fullName), c.field) << c.fullName;
}

TEST(GreetingName, TheGreetingTakesTheTrimmedSettingThenTheFirstWordThenThere) {
    TestHost env;
    auto& d = env.defaults();
    const struct {
        std::optional<QVariant> stored;
        const char* fullName;
        const char* greeting;
    } cases[] = {
        {QVariant(QString("  Ana\t")), "Mia Rossi", "Ana"},
        {QVariant(QString("")), "Mia Rossi", "Mia"},
        {QVariant(QString(" \t\n")), "Mia Rossi", "Mia"},
        {std::nullopt, "", "there"},
        {std::nullopt, "  ", "there"},
        {std::nullopt, "Jean-Luc Picard", "Jean-Luc"},
        {QVariant(7), "Mia Rossi", "Mia"},  // not text: as if missing
        {QVariant(QString("Dr Who")), "", "Dr Who"},
    };
    for (const auto& c : cases) {
        // A row without a stored value has to clear the key, or it would read what an earlier row
        // left in the shared store.
        if (c.stored)
            ASSERT_TRUE(d.set(Settings::greetingName.text(), *c.stored));
        else
            Settings::greetingName.remove(d);
        EXPECT_EQ(GreetingName::greeting(d, c.fullName), c.greeting)
            << (c.stored ? c.stored->toString().toStdString() : "missing") << " / " << c.fullName;
    }
}

// The settings file can hold a name of any length: the greeting keeps the
// first hundred characters, never half of a character, trimmed again.
TEST(GreetingName, ALongStoredNameIsCutWhereItIsRead) {
    TestHost env;
    const QString emoji = QStringLiteral("😀");  // two UTF-16 units
    // Lengths count UTF-16 units. In the second row 99 letters and the emoji make 101, so a cut at
    // 100 would split the pair; the whole emoji goes and 99 letters stay. In the third row the
    // hundredth unit is a blank, which the second trim removes.
    const struct {
        const char* name;
        QString stored;
        QString greeting;
    } cases[] = {
        {"ten million characters", QString(10'000'000, u'a'), QString(GreetingName::kMostChars, u'a')},
        {"a pair across the cut", QString(GreetingName::kMostChars - 1, u'b') + emoji,
         QString(GreetingName::kMostChars - 1, u'b')},
        {"a blank at the cut", QString(GreetingName::kMostChars - 1, u'c') + "  Smith", QString(99, u'c')},
        {"exactly the most", QString(GreetingName::kMostChars, u'd'), QString(GreetingName::kMostChars, u'd')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(env.defaults().set(Settings::greetingName.text(), c.stored));
        EXPECT_EQ(GreetingName::greeting(env.defaults(), "Mia Rossi"), c.greeting) << c.name;
    }
}
