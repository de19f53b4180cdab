#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One word's timing as the source gave it, in seconds from the start of the
// track. Stored as the keyed record {"text", "start", "end"}.
struct TimedWord {
    QString text;
    double start = 0;
    double end = 0;

    bool operator==(const TimedWord&) const = default;

    QJsonObject toJson() const;
    // Reads the keyed record: "text" must be text and "start" and "end"
    // numbers; other keys are ignored. A missing or wrong-typed key gives none
    // and says which in `error`: a silent 0 would pass for a real timing.
    static std::optional<TimedWord> fromJson(const QJsonValue& value, QString* error = nullptr);
};
