/*
 * Turns a timed word into a JSON object and back, refusing input that does not have the expected
 * shape.
 */
#include "model/lyrics/TimedWord.h"

#include <QJsonValue>

QJsonObject TimedWord::toJson() const {
    return QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}};
}

std::optional<TimedWord> TimedWord::fromJson(const QJsonValue& value, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<TimedWord> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!value.isObject()) return fail(QStringLiteral("a timed word must be an object"));
    const QJsonObject o = value.toObject();
    // A missing key reads as an undefined value, so the type tests below catch it like a wrong
    // type; the first to fail is the one reported.
    const QJsonValue text = o.value(QLatin1StringView("text"));
    const QJsonValue start = o.value(QLatin1StringView("start"));
    const QJsonValue end = o.value(QLatin1StringView("end"));
    if (!text.isString()) return fail(QStringLiteral("a timed word needs \"text\" as text"));
    if (!start.isDouble()) return fail(QStringLiteral("a timed word needs \"start\" as a number"));
    if (!end.isDouble()) return fail(QStringLiteral("a timed word needs \"end\" as a number"));
    // The order of start and end is not checked here; Lyrics::make repairs an end that is not
    // after its start.
    return TimedWord{text.toString(), start.toDouble(), end.toDouble()};
}
