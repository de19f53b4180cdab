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
        if (c.stored)
            ASSERT_TRUE(d.set(Settings::greetingName.text(), *c.stored));
        else
            Settings::greetingName.remove(d);
        EXPECT_EQ(GreetingName::greeting(d, c.fullName), c.greeting)
            << (c.stored ? c.stored->toString().toStdString() : "missing") << " / " << c.fullName;
    }
}
