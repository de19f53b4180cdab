#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/stores/OnDemandCalendarStore.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// Without the calendar module (a broken install) nothing crashes: the store
// says once why, as a desktop without the calendar service does; access is
// restricted, asked for it answers later that it is not granted, and there
// are no events.
TEST(OnDemandCalendarStore, WithoutItsModuleAccessIsRestrictedWithOneLine) {
    TestHost env;
    const QString missing = env.home() + "/lib/brimvale/brimvale_calendarstack.so";
    QStringList reports;
    OnDemandCalendarStore store(ProgramModule::calendarStack(missing), env.clock(),
                                [&reports](const QString& line) { reports.append(line); });
    store.start();
    EXPECT_TRUE(reports.isEmpty()) << "nothing is opened before the first question";
    EXPECT_EQ(store.authorizationStatus(), CalendarAuthorization::restricted);
    std::optional<bool> granted;
    store.requestFullAccess([&granted](bool answer, const std::optional<QString>&) { granted = answer; });
    EXPECT_FALSE(granted.has_value()) << "answered later, never inside the call";
    env.clock().advance(0.1);
    EXPECT_EQ(granted, std::optional<bool>(false));
    const QDateTime now = env.clock().now();
    EXPECT_TRUE(store.events(now, now.addDays(7)).isEmpty());
    store.refreshSourcesIfNecessary();
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].startsWith("calendar: no calendar service here (the calendar module won't open: "))
        << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains(missing)) << reports[0].toStdString();
}
