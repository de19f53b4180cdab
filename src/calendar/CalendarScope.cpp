#include "calendar/CalendarScope.h"

#include "platform/Host.h"
#include "platform/UserDefaults.h"

namespace CalendarScopes {

QString text(CalendarScope scope) {
    switch (scope) {
    case CalendarScope::week: return QStringLiteral("week");
    case CalendarScope::month: return QStringLiteral("month");
    case CalendarScope::year: return QStringLiteral("year");
    }
    return QStringLiteral("week");
}

CalendarScope current() {
    const QString stored = Host::current().defaults().string(QStringLiteral("calendarScope"));
    if (stored == "month") return CalendarScope::month;
    if (stored == "year") return CalendarScope::year;
    return CalendarScope::week;
}

void setCurrent(CalendarScope scope) { Host::current().defaults().set(QStringLiteral("calendarScope"), text(scope)); }

}  // namespace CalendarScopes
