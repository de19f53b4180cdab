#pragma once

#include "platform/stores/CalendarStoreEvent.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Whether the program may read the user's calendars. Only fullAccess allows
// reading; writeOnly does not.
enum class CalendarAuthorization { notDetermined, restricted, denied, fullAccess, writeOnly };

// The user's calendar store: its events from all calendars, the permission
// to read them and a signal when they change. Called on the main thread.
class CalendarStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The request for full access is answered later, on the main thread:
    // granted, or not; a request that failed carries the error's description
    // (and is not granted).
    using AccessAnswer = std::function<void(bool granted, const std::optional<QString>& error)>;

    virtual CalendarAuthorization authorizationStatus() const = 0;
    virtual void requestFullAccess(AccessAnswer answer) = 0;
    // Every event of every calendar that overlaps [start, end), in the
    // store's order. Without full access: none.
    virtual QList<CalendarStoreEvent> events(const QDateTime& start, const QDateTime& end) const = 0;
    // Asks the store to bring its accounts up to date when it thinks they are
    // stale; a change, if any, arrives later through changed().
    virtual void refreshSourcesIfNecessary() = 0;

signals:
    // The store's events or calendars changed.
    void changed();
};
