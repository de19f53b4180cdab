#include "platform/desktop/SystemZone.h"

#include <gtest/gtest.h>

// TZ is set once from the system's zone: its name where the zone database
// knows it, else the zone's file; a TZ the user set, even empty, stays.
TEST(SystemZone, TheSystemsZoneIsNamedOnceUnlessTZIsSet) {
    const struct {
        const char* name;
        bool tzIsSet;
        QByteArray systemZone;
        QByteArray pinned;
    } cases[] = {
        {"a known zone", false, "Europe/Berlin", "Europe/Berlin"},
        {"no name found", false, "", ":/etc/localtime"},
        {"a name the database lacks", false, "Mars/Olympus_Mons", ":/etc/localtime"},
        {"set by the user", true, "Europe/Berlin", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemZone::pinned(c.tzIsSet, c.systemZone), c.pinned) << c.name;
}
