#pragma once

#include "base/Formatters.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// Dates formatted in en_US and Berlin time for the test's length; the host
// gives the user's locale and zone back afterwards.
class FixedLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Formatters::setLocale("en_US");
        Formatters::setTimeZone("Europe/Berlin");
    }

    TestHost env;
};
