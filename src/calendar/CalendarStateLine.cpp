/*
 * Copies the calendar's present state into a JSON line, reading the model and the stored settings
 * and changing neither. `describe` fills the agenda array first, then the single values, then the
 * nested calendar object. The two helpers turn a missing text or date into JSON null, so a reader
 * finds the same keys whatever the state.
 */
#include "calendar/CalendarStateLine.h"

#include "base/EnumText.h"
#include "calendar/CalendarScopes.h"
#include "model/IslandModel.h"

#include <QJsonArray>

namespace CalendarStateLine {

namespace {

QJsonValue text(const std::optional<QString>& value) { return value ? QJsonValue(*value) : QJsonValue(); }

// An invalid date would print as an empty string, hence the null. Qt::ISODate drops the
// milliseconds.
QJsonValue date(const QDateTime& t) { return t.isValid() ? QJsonValue(t.toString(Qt::ISODate)) : QJsonValue(); }

}  // namespace

void describe(const IslandModel& model, const UserDefaults& defaults, QJsonObject& line) {
    QJsonArray agenda;
    for (const auto& event : model.agenda())
        agenda.append(QJsonObject{{"id", event.id},
                                  {"title", event.title},
                                  {"start", date(event.start)},
                                  {"allDay", event.isAllDay},
                                  {"join", event.join ? QJsonValue(event.join->toString()) : QJsonValue()}});
    line["agenda"] = agenda;
    line["eventPopup"] = text(model.eventPopup());
    line["joinedEvent"] = text(model.joinedEvent());
    const auto imminent = model.imminent();
    line["imminent"] = imminent ? QJsonValue(imminent->id) : QJsonValue();
    const auto& days = model.calendarDays();
    QJsonObject calendar;
    calendar["scope"] = enumText(CalendarScopes::stored(defaults));
    calendar["days"] = int(days.size());
    // `first()` and `last()` need a non-empty list, so emptiness is tested before each.
    calendar["first"] = days.isEmpty() ? QJsonValue() : date(days.first().date);
    calendar["last"] = days.isEmpty() ? QJsonValue() : date(days.last().date);
    calendar["selected"] = model.selectedDay() ? date(model.selectedDay()->date) : QJsonValue();
    line["calendar"] = calendar;
}

}  // namespace CalendarStateLine
