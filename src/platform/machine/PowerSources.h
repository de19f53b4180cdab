#pragma once

#include <QList>
#include <QObject>
#include <QVariantMap>

// The machine's power sources, each described by the target desktop's keys:
// "Type" ("InternalBattery" for a built-in battery), "Current Capacity" and
// "Max Capacity" (integers), "Is Charging" (Boolean), "Power Source State"
// ("AC Power" or "Battery Power"), "Time to Full Charge" and "Time to Empty"
// (integer minutes). Main thread only.
class PowerSources : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop reports its power sources at all; without the
    // service, sources() is empty and changed never comes.
    virtual bool isAvailable() const = 0;
    // The sources in the system's order; empty when there is no information.
    virtual QList<QVariantMap> sources() const = 0;

signals:
    // Something about the power sources changed (any key of any source).
    void changed();
};
